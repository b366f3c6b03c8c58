// MessageBoxA: the caption and text on standard error, and, with a display, a small window of our own
// with the wrapped text and an OK button that runs its own modal loop until Return, Escape, a click
// on OK or the window manager's close request ends it.
#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMargin = 16;
constexpr int kMaxTextWidth = 480;
constexpr int kMinTextWidth = 200;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kPollMilliseconds = 50;

int TextWidth(XFontStruct* font, const std::string& text)
{
    // Without a font each byte counts as 6 pixels, so wrapping and centring still have a measure.
    return font ? XTextWidth(font, text.data(), static_cast<int>(text.size())) : static_cast<int>(text.size()) * 6;
}

// Lines of at most kMaxTextWidth pixels: paragraphs at line breaks, then words; a word wider than a line
// is cut wherever it has to be.
std::vector<std::string> WrapText(XFontStruct* font, const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // With `<=` an empty text still gives one empty line, and "a\n" gives "a" and an empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string paragraph = text.substr(start, end - start);
        // Keeps "\r\n" a single break with no stray character to draw.
        std::erase(paragraph, '\r');
        std::string line;
        for (char c : paragraph) {
            std::string longer = line + c;
            if (TextWidth(font, longer) <= kMaxTextWidth) {
                line = std::move(longer);
                continue;
            }
            // The line is full. If it holds a blank, it breaks at the last one and the unfinished
            // word moves down: "one two" plus "x" becomes "one" and "twox". A blank that overflows
            // is swallowed by the break, and a word without a blank before it is cut in front of
            // `c`.
            const size_t blank = line.rfind(' ');
            if (c == ' ' || blank == std::string::npos) {
                lines.push_back(line);
                line = c == ' ' ? "" : std::string(1, c);
            } else {
                lines.push_back(line.substr(0, blank));
                line = line.substr(blank + 1) + c;
            }
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Lives for one MessageBoxA call: the constructor lays out, creates and maps the window, RunModal
// handles its events and the destructor frees the X resources. m_window is None when there is no
// window to use, which RunModal and the destructor both test.
class CMessageBoxWindow {
public:
    CMessageBoxWindow(Display* display, HWND owner, const std::string& caption, const std::string& text);
    ~CMessageBoxWindow();
    void RunModal();

private:
    void Draw();
    bool HandleEvent(XEvent& event); // false once the box is closed
    bool InButton(int x, int y) const;

    Display* m_display;
    // Must stay declared before m_lines: members are initialized in declaration order, and
    // WrapText measures with this font.
    XFontStruct* m_font;
    std::vector<std::string> m_lines;
    int m_lineHeight;
    int m_width;
    int m_height;
    XRectangle m_button{};
    ::Window m_window = None;
    GC m_gc = nullptr;
    bool m_buttonPressed = false;
};

CMessageBoxWindow::CMessageBoxWindow(Display* display, HWND owner, const std::string& caption, const std::string& text)
    : m_display(display), m_font(XLoadQueryFont(display, "fixed")), m_lines(WrapText(m_font, text))
{
    m_lineHeight = m_font ? m_font->ascent + m_font->descent + 2 : 14;
    int textWidth = kMinTextWidth;
    for (const std::string& line : m_lines)
        textWidth = std::max(textWidth, TextWidth(m_font, line));
    // Example: one short line in a font 13 pixels high gives a width of 200 + 32 = 232, a line
    // height of 15 and a height of 16 + 15 + 16 + 28 + 16 = 91. The button then starts at x 76, y
    // 47.
    m_width = textWidth + 2 * kMargin;
    const int textHeight = static_cast<int>(m_lines.size()) * m_lineHeight;
    m_height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    m_button = XRectangle{static_cast<short>((m_width - kButtonWidth) / 2),
                          static_cast<short>(m_height - kMargin - kButtonHeight), kButtonWidth, kButtonHeight};
    const RECT output = xwin::PrimaryOutputRect();
    // The output's own left and top are added because the primary output need not start at the
    // root window's origin.
    const int x = output.left + (output.right - output.left - m_width) / 2;
    const int y = output.top + (output.bottom - output.top - m_height) / 2;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    // One trap covers the whole setup, tested once after the window is mapped. The owner's X
    // window is among the things that can raise an error.
    xwin::XErrorTrap trap;
    m_window = XCreateWindow(display, xwin::RootXWindow(), x, y, static_cast<unsigned>(m_width),
                             static_cast<unsigned>(m_height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, m_window, caption.c_str());
    XChangeProperty(display, m_window, xwin::XAtom("_NET_WM_NAME"), xwin::XAtom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.c_str()), static_cast<int>(caption.size()));
    Atom deleteWindow = xwin::XAtom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, m_window, &deleteWindow, 1);
    const Atom dialogType = xwin::XAtom("_NET_WM_WINDOW_TYPE_DIALOG");
    // Xlib takes format 32 data as an array of long, which is the size of Atom, so the atom's
    // address can be passed as it is.
    XChangeProperty(display, m_window, xwin::XAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    // Written before mapping, when the window manager reads the initial state from this property;
    // for a mapped window it expects a client message instead.
    const Atom above = xwin::XAtom("_NET_WM_STATE_ABOVE");
    XChangeProperty(display, m_window, xwin::XAtom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum sizes ask the window manager not to resize the box, so the layout
    // is computed just once.
    hints.min_width = hints.max_width = m_width;
    hints.min_height = hints.max_height = m_height;
    XSetWMNormalHints(display, m_window, &hints);
    if (owner)
        XSetTransientForHint(display, m_window, xwin::XWindowOf(owner));
    m_gc = XCreateGC(display, m_window, 0, nullptr);
    XSetForeground(display, m_gc, BlackPixel(display, screen));
    if (m_font)
        XSetFont(display, m_gc, m_font->fid);
    XMapRaised(display, m_window);
    // With m_window set to None RunModal returns at once, and the destructor does not destroy the
    // window a second time.
    if (trap.Failed() && m_window != None) {
        XDestroyWindow(display, m_window);
        m_window = None;
    }
}

CMessageBoxWindow::~CMessageBoxWindow()
{
    xwin::XErrorTrap trap;
    if (m_gc)
        XFreeGC(m_display, m_gc);
    if (m_window != None)
        XDestroyWindow(m_display, m_window);
    if (m_font)
        XFreeFont(m_display, m_font);
    trap.Failed();
}

bool CMessageBoxWindow::InButton(int x, int y) const
{
    // The left and top edges belong to the button, the right and bottom do not: x 76 with width 80
    // covers 76 to 155.
    return x >= m_button.x && x < m_button.x + m_button.width && y >= m_button.y && y < m_button.y + m_button.height;
}

void CMessageBoxWindow::Draw()
{
    const int ascent = m_font ? m_font->ascent : 10;
    // XDrawString takes the baseline, so the ascent is added to the top of each line.
    for (size_t i = 0; i < m_lines.size(); ++i)
        XDrawString(m_display, m_window, m_gc, kMargin, kMargin + static_cast<int>(i) * m_lineHeight + ascent,
                    m_lines[i].data(), static_cast<int>(m_lines[i].size()));
    // XDrawRectangle covers one pixel more than the size it is given, so 79 by 27 outlines the 80
    // by 28 button exactly.
    XDrawRectangle(m_display, m_window, m_gc, m_button.x, m_button.y, m_button.width - 1, m_button.height - 1);
    const std::string label = "OK";
    const int labelX = m_button.x + (m_button.width - TextWidth(m_font, label)) / 2;
    // Centres the label by its ascent: with 11 pixels the baseline lies (28 + 11) / 2 - 1 = 18
    // below the button's top.
    const int labelY = m_button.y + (m_button.height + ascent) / 2 - 1;
    XDrawString(m_display, m_window, m_gc, labelX, labelY, label.data(), static_cast<int>(label.size()));
}

bool CMessageBoxWindow::HandleEvent(XEvent& event)
{
    switch (event.type) {
    case Expose:
        // `count` tells how many Expose events still follow, so the box is drawn once, at the last
        // of a run.
        if (event.xexpose.count == 0)
            Draw();
        return true;
    case MapNotify: {
        xwin::XErrorTrap trap;
        // Setting the focus on a window that is not viewable is an X error, so this waits for
        // MapNotify. The trap covers a window that has been hidden again since.
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        trap.Failed();
        return true;
    }
    case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        return key != XK_Return && key != XK_KP_Enter && key != XK_Escape;
    }
    case ButtonPress:
        // Assigned on every press, so a press elsewhere or with another button also clears an
        // earlier one. The box closes only if the release hits OK as well; dragging off the button
        // cancels the click.
        m_buttonPressed = event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y);
        return true;
    case ButtonRelease:
        return !(m_buttonPressed && event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y));
    case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) != xwin::XAtom("WM_DELETE_WINDOW");
    case DestroyNotify:
        // The window no longer exists, so the destructor must not destroy it again.
        m_window = None;
        return false;
    default:
        return true;
    }
}

// Takes only the box's own events off the connection; everything else waits for the message queue.
void CMessageBoxWindow::RunModal()
{
    if (m_window == None)
        return;
    // Xlib calls this while it searches its queue, so it must not call Xlib itself. The window is
    // passed by address because XPointer is a plain pointer.
    const auto isBoxEvent = [](Display*, XEvent* event, XPointer window) {
        return event->xany.window == *reinterpret_cast<::Window*>(window) ? True : False;
    };
    ::Window window = m_window;
    for (;;) {
        XEvent event;
        while (XCheckIfEvent(m_display, &event, isBoxEvent, reinterpret_cast<XPointer>(&window))) {
            if (!HandleEvent(event))
                return;
        }
        XFlush(m_display);
        // poll sees only what is still on the socket, not events Xlib has already read, so the 50
        // ms limit bounds how long one of those can wait. XEventsQueued then moves new arrivals to
        // Xlib's queue for the next XCheckIfEvent.
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        poll(&connection, 1, kPollMilliseconds);
        XEventsQueued(m_display, QueuedAfterReading);
    }
}

} // namespace

// Always returns IDOK: the only button is OK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT)
{
    const std::string title = caption ? caption : "Error";
    const std::string body = text ? text : "";
    // Written and flushed before the box opens, so the text is out while the modal loop still
    // runs, or when there is no display.
    fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    fflush(stderr);
    if (Display* display = xwin::XDisplay()) {
        CMessageBoxWindow box(display, owner, title, body);
        box.RunModal();
    }
    return IDOK;
}
