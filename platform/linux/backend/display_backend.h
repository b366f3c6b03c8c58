// The one seam between the Linux layer and the display system it runs on (X11 or Wayland): the
// connection, its events, the outputs, our windows as the Win32 window functions make and change
// them, and what the Direct3D device needs of a window to draw in it.
#pragma once

#include "backend/backend_choice.h"
#include "backend/window_image.h"
#include "backend/native_window.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace win32 {
struct WindowState;
}

namespace backend {

// A device window made to fill the primary output (and the others covered in black), and given back.
class FullScreenSurface {
public:
    virtual ~FullScreenSurface() = default;
    virtual void Enter() = 0;
    // The outputs changed since the window was laid out on them.
    virtual bool LayoutChanged() const = 0;
    virtual void Leave() = 0;
};

struct OutputMode {
    UINT width = 0;
    UINT height = 0;
    double refreshHz = 0.0; // 0 when not known
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // The connection, opened on first use; false when the display cannot be reached.
    virtual bool Connected() = 0;
    // From now on the process ends with one line and code 11 when the display goes away.
    virtual void EndProcessWhenLost() = 0;
    // The display's name for locks of one session (the same text for every spelling of it).
    virtual std::string LockName() = 0;

    // A descriptor that becomes readable when events may be waiting (-1 without a connection).
    virtual int EventFd() = 0;
    // Sends what is buffered; true when events are waiting to be translated.
    virtual bool EventsWaiting() = 0;
    // Turns every waiting event into messages of our windows.
    virtual void TranslatePendingEvents() = 0;

    // The desktop's own window; null when there is none to draw in (standard error says why).
    virtual HWND DesktopWindow() = 0;
    // The native window of a new window of ours: its id, or 0 with the last error set (a missing
    // display, a parent that is no window).
    virtual unsigned long CreateNativeWindow(const NativeWindowRequest& request) = 0;
    // What the new window needs once its record exists (title, protocols, hints), before its
    // creation messages.
    virtual void PrepareNativeWindow(win32::WindowState& state, const NativeWindowRequest& request) = 0;
    virtual void DestroyNativeWindow(HWND window) = 0;
    // Shows the window (SW_HIDE hides it) as the command asks.
    virtual void ShowNativeWindow(win32::WindowState& state, int command) = 0;
    virtual void SetNativeTitle(const win32::WindowState& state) = 0;
    // Moves, sizes and stacks the window as SetWindowPos asks (its flags); false when that failed.
    virtual bool PlaceNativeWindow(win32::WindowState& state, HWND insertAfter, int x, int y, unsigned width,
                                   unsigned height, UINT flags) = 0;
    // Any window's geometry (ours or, where the system has them, another program's), its frame only
    // when `withFrame` (asking for it may cost the system another request); false when there is no
    // such window.
    virtual bool QueryNativeGeometry(HWND window, NativeGeometry& geometry, bool withFrame) = 0;
    // A point from one window's client coordinates to another's (null: the screen).
    virtual bool TranslateNativePoint(HWND from, HWND to, POINT& point) = 0;
    // Shown on the screen (mapped, with every ancestor).
    virtual bool NativeWindowVisible(HWND window) = 0;
    virtual void ApplyNativeCursor(HWND window, CursorLook look) = 0;

    virtual RECT PrimaryOutputRect() = 0;
    // The primary output's modes (sorted and distinct are the caller's business) and its current one.
    virtual std::vector<OutputMode> PrimaryOutputModes() = 0;
    virtual bool CurrentPrimaryOutputMode(OutputMode* mode) = 0;

    // EGL: the platform (EGL_PLATFORM_*) and native display of window surfaces; 0 and null for none.
    virtual unsigned EglPlatform() = 0;
    virtual void* EglNativeDisplay() = 0;
    virtual bool WindowExists(HWND window) = 0;
    // The window's drawable size in pixels; false when it is not there.
    virtual bool WindowSize(HWND window, int* width, int* height) = 0;
    // The native visual the window's config must have (0: any); false when the window cannot be asked.
    virtual bool NativeVisual(HWND window, unsigned long* visual) = 0;
    // What eglCreatePlatformWindowSurface takes for the window; null when it cannot be drawn in.
    virtual void* EglNativeWindow(HWND window) = 0;
    // Before a swap: false when the window shows nothing yet (the swap is skipped).
    virtual bool BeforeSwap(HWND window) = 0;
    // After a swap: waits, as long as the display system asks, before the next frame is drawn.
    virtual void AfterSwap(HWND window) = 0;
    // True when AfterSwap paces presents itself: EGL's swap interval then stays 0 (a driver waiting
    // for the compositor inside the swap would freeze on a hidden surface).
    virtual bool PacesPresents() = 0;
    virtual std::unique_ptr<FullScreenSurface> FullScreen(HWND window) = 0;
    // A shared-memory picture of the window for presents that send only what changed; null where the
    // system or the window offers none (then the swap sends the frame).
    virtual std::unique_ptr<WindowImage> SharedMemoryImage(HWND window) = 0;
};

// The chosen backend (X11 also when no display is there: it tells which one could not be opened).
DisplayBackend& TheBackend();

} // namespace backend
