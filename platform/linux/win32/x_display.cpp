#include "win32/x_display.h"

#include <X11/extensions/Xrandr.h>

namespace xwin {

namespace {

int g_lastXError = 0;

int RecordXError(Display*, XErrorEvent* event)
{
    g_lastXError = event->error_code;
    return 0;
}

Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display)
        XSetErrorHandler(RecordXError);
    return display;
}

} // namespace

Display* XDisplay()
{
    static Display* const display = OpenDisplay();
    return display;
}

int LastXError() { return g_lastXError; }
void ClearXError() { g_lastXError = 0; }

RECT PrimaryOutputRect()
{
    Display* display = XDisplay();
    if (!display)
        return RECT{0, 0, 0, 0};
    const int screen = DefaultScreen(display);
    RECT whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const ::Window root = RootWindow(display, screen);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return whole;
    RROutput output = XRRGetOutputPrimary(display, root);
    if (output == None && resources->noutput > 0)
        output = resources->outputs[0];
    RECT result = whole;
    if (XRROutputInfo* info = output != None ? XRRGetOutputInfo(display, resources, output) : nullptr) {
        if (info->crtc != None) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
                if (crtc->width > 0 && crtc->height > 0)
                    result = RECT{crtc->x, crtc->y, static_cast<LONG>(crtc->x + crtc->width),
                                  static_cast<LONG>(crtc->y + crtc->height)};
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    return result;
}

} // namespace xwin
