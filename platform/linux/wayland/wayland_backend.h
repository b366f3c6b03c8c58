// The display backend on a Wayland compositor (see backend/display_backend.h).
#pragma once

#include "backend/display_backend.h"

namespace wl {

// Adapts the display backend interface to the free functions of this namespace. It has no fields
// of its own: the connection, outputs and surfaces are reached through those functions, so
// instances would share them. An event loop waits on EventFd, asks EventsWaiting and then calls
// TranslatePendingEvents, which dispatches what has arrived before turning input and surface
// changes into messages. Without a connection, EventFd gives -1, EglNativeDisplay gives null and
// TranslatePendingEvents does nothing.
class WaylandBackend final : public backend::DisplayBackend {
public:
    bool Connected() override;
    void EndProcessWhenLost() override;
    std::string LockName() override;
    int EventFd() override;
    bool EventsWaiting() override;
    void TranslatePendingEvents() override;
    HWND DesktopWindow() override;
    unsigned long CreateNativeWindow(const backend::NativeWindowRequest& request) override;
    void PrepareNativeWindow(win32::WindowState& state, const backend::NativeWindowRequest& request) override;
    void DestroyNativeWindow(HWND window) override;
    void ShowNativeWindow(win32::WindowState& state, int command) override;
    void SetNativeTitle(const win32::WindowState& state) override;
    bool PlaceNativeWindow(win32::WindowState& state, HWND insertAfter, int x, int y, unsigned width, unsigned height,
                           UINT flags) override;
    bool QueryNativeGeometry(HWND window, backend::NativeGeometry& geometry, bool withFrame) override;
    bool TranslateNativePoint(HWND from, HWND to, POINT& point) override;
    bool NativeWindowVisible(HWND window) override;
    void ApplyNativeCursor(HWND window, backend::CursorLook look) override;
    RECT PrimaryOutputRect() override;
    std::vector<backend::OutputMode> PrimaryOutputModes() override;
    bool CurrentPrimaryOutputMode(backend::OutputMode* mode) override;
    unsigned EglPlatform() override;
    void* EglNativeDisplay() override;
    bool WindowExists(HWND window) override;
    bool WindowSize(HWND window, int* width, int* height) override;
    bool NativeVisual(HWND window, unsigned long* visual) override;
    void* EglNativeWindow(HWND window) override;
    // Brackets the buffer swap together with AfterSwap: this one prepares the window's frame and
    // reports the result, the other waits for the frame once the swap is done.
    bool BeforeSwap(HWND window) override;
    void AfterSwap(HWND window) override;
    bool PacesPresents() override;
    std::unique_ptr<backend::FullScreenSurface> FullScreen(HWND window) override;
    std::unique_ptr<backend::WindowImage> SharedMemoryImage(HWND window) override;
};

} // namespace wl
