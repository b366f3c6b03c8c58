/*
 * Holds the process's single X connection and what is asked of it: output rectangles, atoms, and
 * whether windows exist. The first XDisplay call opens the connection and installs the error
 * handler; its result, null included, is kept for good. Protocol errors are counted instead of
 * ending the process, and XErrorTrap compares that count before and after a group of requests.
 * Ending the process on a lost connection is off until EndProcessWhenDisplayIsLost is called,
 * which may come before or after the opening.
 */
#include "win32/x_display.h"

#include "backend/backend_choice.h"
#include "backend/connection_loss.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace xwin {

namespace {

int g_lastXError = 0;
unsigned long g_errorCount = 0; // only grows, so that traps can nest

// Replaces Xlib's default handler, which would end the process at the first protocol error. Xlib
// ignores the returned value.
int RecordXError(Display*, XErrorEvent* event)
{
    g_lastXError = event->error_code;
    ++g_errorCount;
    return 0;
}

// The number of RandR's first event, or -1 while there is no RandR, in which case
// TakeOutputLayoutEvent takes no event.
int g_randrEventBase = -1;
unsigned long g_outputLayoutGeneration = 0;

// Screen and CRTC changes come as events on the root window.
void WatchOutputLayout(Display* display)
{
    int errorBase = 0;
    if (!XRRQueryExtension(display, &g_randrEventBase, &errorBase)) {
        g_randrEventBase = -1;
        return;
    }
    XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask);
}

// What $DISPLAY named when the display was opened; empty when it was not set.
std::string& RequestedDisplayName()
{
    static std::string name;
    return name;
}

std::atomic<bool> g_endWhenLost{false};
// Lets EndProcessWhenDisplayIsLost see whether a display is open without opening one, as a call of
// XDisplay would.
Display* g_openedDisplay = nullptr;

std::string LossLine()
{
    return std::string(program_invocation_short_name) + ": the connection to the X display \"" +
           RequestedDisplayName() + "\" was lost (its X server ended or the session closed); "
           "start the program again once the display is back\n";
}

// Xlib does not carry on after a fatal I/O error: if this handler returned, Xlib would exit the
// process by itself.
int OnFatalIoError(Display*)
{
    backend::EndForLostConnection(LossLine());
}

// Xlib calls the handler only when it uses the connection itself, so a process busy elsewhere
// would not hear of the loss. The socket is therefore handed to a watch as well.
void ArmDisplayLoss(Display* display)
{
    XSetIOErrorHandler(OnFatalIoError);
    backend::WatchConnectionForLoss(ConnectionNumber(display), LossLine);
}

// None when the process runs on Wayland: every X path then finds no display.
Display* OpenDisplay()
{
    if (backend::OnWayland())
        return nullptr;
    const char* name = getenv("DISPLAY");
    RequestedDisplayName() = name ? name : "";
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        XSetErrorHandler(RecordXError);
        WatchOutputLayout(display);
        g_openedDisplay = display;
        if (g_endWhenLost)
            ArmDisplayLoss(display);
    }
    return display;
}

// Right and bottom lie just outside the output: 1280 by 1024 at 1920, 0 gives the rectangle 1920,
// 0, 3200, 1024.
RECT RectOf(int x, int y, unsigned width, unsigned height)
{
    return RECT{x, y, static_cast<LONG>(x + static_cast<int>(width)), static_cast<LONG>(y + static_cast<int>(height))};
}

// One rectangle for each CRTC that shows a mode, so two CRTCs mirroring the same area give two
// equal rectangles. Empty when RandR gives no resources.
std::vector<RECT> RandrOutputRects(Display* display)
{
    std::vector<RECT> rects;
    // The "Current" call returns what the server already knows; the plain one makes it probe the
    // outputs again, which can take noticeably long.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return rects;
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!crtc)
            continue;
        if (crtc->mode != None && crtc->width > 0 && crtc->height > 0)
            rects.push_back(RectOf(crtc->x, crtc->y, crtc->width, crtc->height));
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return rects;
}

std::vector<RECT> XineramaOutputRects(Display* display)
{
    std::vector<RECT> rects;
    int count = 0;
    // Without active Xinerama the count stays 0, so the loop below never touches the null pointer.
    XineramaScreenInfo* heads = XineramaIsActive(display) ? XineramaQueryScreens(display, &count) : nullptr;
    for (int i = 0; i < count; ++i)
        rects.push_back(RectOf(heads[i].x_org, heads[i].y_org, static_cast<unsigned>(heads[i].width),
                               static_cast<unsigned>(heads[i].height)));
    if (heads)
        XFree(heads);
    return rects;
}

} // namespace

Display* XDisplay()
{
    static Display* const display = OpenDisplay();
    return display;
}

void ReportMissingDisplay()
{
    static bool reported = false;
    // XDisplay has to run before the name is read below, because opening the display is what
    // records it.
    if (reported || XDisplay())
        return;
    reported = true;
    const std::string& name = RequestedDisplayName();
    if (name.empty())
        std::fprintf(stderr,
                     "%s: no X display: DISPLAY is not set; start it from a desktop session or set DISPLAY "
                     "(for example DISPLAY=:0), or WAYLAND_DISPLAY for a Wayland compositor\n",
                     program_invocation_short_name);
    else
        std::fprintf(stderr,
                     "%s: no X display: the X display \"%s\" could not be opened; check that its X server "
                     "runs and that DISPLAY names it\n",
                     program_invocation_short_name, name.c_str());
    std::fflush(stderr);
}

// A display opened already is watched from now on; one opened later, as it opens.
void EndProcessWhenDisplayIsLost()
{
    // Only the first call goes on, so the display is not armed twice. If none is open yet,
    // OpenDisplay finds the flag set and arms it then.
    if (g_endWhenLost.exchange(true))
        return;
    if (g_openedDisplay)
        ArmDisplayLoss(g_openedDisplay);
}

int LastXError() { return g_lastXError; }
void ClearXError() { g_lastXError = 0; }

// Calls `use` at most once and returns whether it did. Both structures are freed right afterwards,
// so `use` must copy what it wants to keep.
bool WithPrimaryOutput(const std::function<void(XRRScreenResources*, XRROutputInfo*)>& use)
{
    Display* display = XDisplay();
    if (!display)
        return false;
    const ::Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return false;
    RROutput output = XRRGetOutputPrimary(display, root);
    // Many setups name no primary output; the first one listed stands in for it.
    if (output == None && resources->noutput > 0)
        output = resources->outputs[0];
    XRROutputInfo* info = output != None ? XRRGetOutputInfo(display, resources, output) : nullptr;
    if (info) {
        use(resources, info);
        XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    return info != nullptr;
}

bool WithPrimaryCrtc(const std::function<void(XRRScreenResources*, XRRCrtcInfo*)>& use)
{
    bool shown = false;
    WithPrimaryOutput([&](XRRScreenResources* resources, XRROutputInfo* output) {
        // An output without a CRTC shows no picture. The result stays false then, although the
        // output itself was found.
        if (output->crtc == None)
            return;
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(XDisplay(), resources, output->crtc)) {
            use(resources, crtc);
            XRRFreeCrtcInfo(crtc);
            shown = true;
        }
    });
    return shown;
}

RECT PrimaryOutputRect()
{
    Display* display = XDisplay();
    if (!display)
        return RECT{0, 0, 0, 0};
    const int screen = DefaultScreen(display);
    // The whole X screen is the answer unless the primary output has a CRTC with a real size,
    // which then replaces it.
    RECT result{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    WithPrimaryCrtc([&](XRRScreenResources*, XRRCrtcInfo* crtc) {
        if (crtc->width > 0 && crtc->height > 0)
            result = RECT{crtc->x, crtc->y, static_cast<LONG>(crtc->x + crtc->width),
                          static_cast<LONG>(crtc->y + crtc->height)};
    });
    return result;
}

// Asks RandR, then Xinerama, then takes the whole screen as one output. The list is therefore
// empty only when there is no display.
std::vector<RECT> OutputRects()
{
    Display* display = XDisplay();
    if (!display)
        return {};
    std::vector<RECT> rects = RandrOutputRects(display);
    if (rects.empty())
        rects = XineramaOutputRects(display);
    if (rects.empty()) {
        const int screen = DefaultScreen(display);
        rects.push_back(RectOf(0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                               static_cast<unsigned>(DisplayHeight(display, screen))));
    }
    return rects;
}

// A caller that remembers this number can tell from a different one that the outputs may have
// changed since.
unsigned long OutputLayoutGeneration() { return g_outputLayoutGeneration; }

bool TakeOutputLayoutEvent(XEvent& event)
{
    if (g_randrEventBase < 0 ||
        (event.type != g_randrEventBase + RRScreenChangeNotify && event.type != g_randrEventBase + RRNotify))
        return false;
    // Xlib keeps its own copy of the screen size and updates it only through this call; without it
    // DisplayWidth and DisplayHeight would go on giving the old size.
    XRRUpdateConfiguration(&event);
    ++g_outputLayoutGeneration;
    return true;
}

::Window RootXWindow()
{
    Display* display = XDisplay();
    return display ? DefaultRootWindow(display) : None;
}

Atom XAtom(const char* name)
{
    // An atom keeps its value as long as the X server runs, so entries never go stale, and each
    // name costs one round trip only. Without a display nothing is stored.
    static std::unordered_map<std::string, Atom> cache;
    Display* display = XDisplay();
    if (!display)
        return None;
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    const Atom atom = XInternAtom(display, name, False);
    cache.emplace(name, atom);
    return atom;
}

// Errors arrive some time after the request that caused them. The sync brings in those of earlier
// requests first, so they are not blamed on this trap.
XErrorTrap::XErrorTrap() : m_display(XDisplay())
{
    if (m_display)
        XSync(m_display, False);
    m_errorsBefore = g_errorCount;
}

// Waits until the server has handled all requests so far, then compares. If the count was 5 at the
// start and one request failed, it is now 6 and the result is true, also for a trap around this
// one. Without a display it is true as well.
bool XErrorTrap::Failed()
{
    if (!m_display)
        return true;
    XSync(m_display, False);
    return g_errorCount != m_errorsBefore;
}

namespace {

// The window's class (InputOutput, InputOnly), or 0 when `window` names no window.
int WindowClassOf(::Window window)
{
    Display* display = XDisplay();
    if (!display || window == None)
        return 0;
    // The window may be gone or belong to another client, and asking about a missing one raises a
    // protocol error, which the trap turns into the answer 0.
    XErrorTrap trap;
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display, window, &attributes);
    return !trap.Failed() && status != 0 ? attributes.c_class : 0;
}

} // namespace

bool XWindowExists(::Window window)
{
    return WindowClassOf(window) != 0;
}

// InputOnly windows exist but cannot be drawn into, so they do not count here.
bool XDrawableWindowExists(::Window window)
{
    return WindowClassOf(window) == InputOutput;
}

// While this object lives the server handles no other client's requests, so its scope should be
// kept short.
XServerGrab::XServerGrab() : m_display(XDisplay())
{
    if (m_display)
        XGrabServer(m_display);
}

XServerGrab::~XServerGrab()
{
    if (m_display) {
        XUngrabServer(m_display);
        // The ungrab would otherwise wait in Xlib's output buffer, and the other clients would
        // stay blocked until something else sent it.
        XFlush(m_display);
    }
}

} // namespace xwin
