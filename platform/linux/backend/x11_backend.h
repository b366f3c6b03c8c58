// The display backend on an X server (see backend/display_backend.h); the X code itself lives in
// win32/x_*.cpp and the window functions.
#pragma once

#include "backend/display_backend.h"

namespace backend {

// Carries out the display operations on X without data members of its own: the connection and the
// output layout are reached through free functions, so constructing the object opens nothing.
// TheBackend() holds the instance and hands it out also when no display was found, which is why
// methods have to cope with a null connection.
class X11Backend final : public DisplayBackend {
public:
    bool Connected() override;
    void EndProcessWhenLost() override;
    std::string LockName() override;
    int EventFd() override;
    // Call it before sleeping on EventFd(): events Xlib has already queued don't make the
    // descriptor readable.
    bool EventsWaiting() override;
    void TranslatePendingEvents() override;
    HWND DesktopWindow() override;
    unsigned long CreateNativeWindow(const NativeWindowRequest& request) override;
    void PrepareNativeWindow(win32::WindowState& state, const NativeWindowRequest& request) override;
    void DestroyNativeWindow(HWND window) override;
    void ShowNativeWindow(win32::WindowState& state, int command) override;
    void SetNativeTitle(const win32::WindowState& state) override;
    bool PlaceNativeWindow(win32::WindowState& state, HWND insertAfter, int x, int y, unsigned width, unsigned height,
                           UINT flags) override;
    bool QueryNativeGeometry(HWND window, NativeGeometry& geometry, bool withFrame) override;
    bool TranslateNativePoint(HWND from, HWND to, POINT& point) override;
    bool NativeWindowVisible(HWND window) override;
    void ApplyNativeCursor(HWND window, CursorLook look) override;
    RECT PrimaryOutputRect() override;
    std::vector<OutputMode> PrimaryOutputModes() override;
    // Fails only without a connection; without an active CRTC it reports the screen's size with
    // rate 0.
    bool CurrentPrimaryOutputMode(OutputMode* mode) override;
    unsigned EglPlatform() override;
    void* EglNativeDisplay() override;
    bool WindowExists(HWND window) override;
    // Costs a round trip to the server; on false both outputs are left as they were.
    bool WindowSize(HWND window, int* width, int* height) override;
    bool NativeVisual(HWND window, unsigned long* visual) override;
    // The pointer is to storage of the calling thread, overwritten by that thread's next call.
    void* EglNativeWindow(HWND window) override;
    bool BeforeSwap(HWND window) override;
    void AfterSwap(HWND window) override;
    bool PacesPresents() override;
    std::unique_ptr<FullScreenSurface> FullScreen(HWND window) override;
    std::unique_ptr<WindowImage> SharedMemoryImage(HWND window) override;
};

} // namespace backend
