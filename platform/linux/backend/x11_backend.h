// The display backend on an X server (see backend/display_backend.h); the X code itself lives in
// win32/x_*.cpp and the window functions.
#pragma once

#include "backend/display_backend.h"

namespace backend {

class X11Backend final : public DisplayBackend {
public:
    bool Connected() override;
    void ReportMissingDisplay() override;
    void EndProcessWhenLost() override;
    std::string LockName() override;
    int EventFd() override;
    bool EventsWaiting() override;
    void TranslatePendingEvents() override;
    RECT PrimaryOutputRect() override;
    std::vector<OutputMode> PrimaryOutputModes() override;
    bool CurrentPrimaryOutputMode(OutputMode* mode) override;
    unsigned EglPlatform() override;
    void* EglNativeDisplay() override;
    bool WindowExists(HWND window) override;
    bool WindowSize(HWND window, int* width, int* height) override;
    bool NativeVisual(HWND window, unsigned long* visual) override;
    void* EglNativeWindow(HWND window) override;
    bool BeforeSwap(HWND window) override;
    void AfterSwap(HWND window) override;
    bool PacesPresents() override;
    std::unique_ptr<FullScreenSurface> FullScreen(HWND window) override;
};

} // namespace backend
