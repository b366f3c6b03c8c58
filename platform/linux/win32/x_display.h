// The process's one X connection, shared by the Win32 and the Direct3D layers.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <functional>
#include <vector>

namespace xwin {

// Opened on first use (from $DISPLAY); null when no X server can be reached. X errors on it are
// trapped and recorded (LastXError), never fatal: a foreign window may vanish at any time.
Display* XDisplay();
// Says on standard error, once, that no window can be made because no X display could be opened,
// which display that was ($DISPLAY, or that it is not set) and what to do.
void ReportMissingDisplay();

// From now on the process ends at once when its X display goes away, with one line on standard error
// and backend::kDisplayLostExitCode, whatever the program or the GL driver is doing then (a thread watches the
// connection; Xlib's own fatal-error path leads to the same end). For the program's main(): a test
// program's server goes away at the program's end.
void EndProcessWhenDisplayIsLost();
int LastXError();
void ClearXError();

inline ::Window XWindowOf(HWND window) { return static_cast<::Window>(reinterpret_cast<uintptr_t>(window)); }
inline HWND HwndOf(::Window window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// Calls `use` with the screen's resources and the primary output (else the first one); false when
// there is no X server or no output.
bool WithPrimaryOutput(const std::function<void(XRRScreenResources*, XRROutputInfo*)>& use);
// Calls `use` with the screen's resources and the CRTC the primary output is shown on; false when
// the output is off or there is none.
bool WithPrimaryCrtc(const std::function<void(XRRScreenResources*, XRRCrtcInfo*)>& use);
// The primary output's rectangle in root-window coordinates (XRandR), or the whole screen.
RECT PrimaryOutputRect();
// Every active output's rectangle (XRandR; Xinerama's heads when RandR knows none), as the desktop
// has them now; the whole screen when neither extension tells.
std::vector<RECT> OutputRects();
// Grows by one whenever the server reports a change of screen size or output layout (a mode switch,
// an output added or moved); the events arrive with the other X events.
unsigned long OutputLayoutGeneration();
// Takes the event when it reports such a change (Xlib's idea of the screen size follows); true then.
bool TakeOutputLayoutEvent(XEvent& event);

// The root window of the default screen (None without a display).
::Window RootXWindow();

// The interned atom of `name` (cached).
Atom XAtom(const char* name);

// Collects the X errors of the requests made during its lifetime: the constructor syncs away older
// requests' errors, Failed() syncs and tells whether any request since then failed. Traps may nest.
class XErrorTrap {
public:
    XErrorTrap();
    bool Failed();

private:
    Display* m_display;
    unsigned long m_errorsBefore = 0;
};

// Whether `window` names an existing X window (checked with trapped errors).
bool XWindowExists(::Window window);
// Whether it names an existing window that can be drawn into (InputOutput, not InputOnly).
bool XDrawableWindowExists(::Window window);

// Holds the X server for this connection alone while it lives: no other client's request (a foreign
// window destroyed, say) runs in between this process's requests.
class XServerGrab {
public:
    XServerGrab();
    ~XServerGrab();
    XServerGrab(const XServerGrab&) = delete;
    XServerGrab& operator=(const XServerGrab&) = delete;

private:
    Display* m_display;
};

} // namespace xwin
