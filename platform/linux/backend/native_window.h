// What the Win32 window functions hand the display backend, and get back, for one of our windows.
#pragma once

#include "win32/window_class_registry.h"

#include <windows.h>

#include <string>

namespace backend {

// A window CreateWindowExA is making: its client rectangle (a default position when not
// `positioned`), class, kind and parent (the owner of a top-level window).
struct NativeWindowRequest {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    bool positioned = false;
    const win32::WindowClass* windowClass = nullptr;
    bool isChild = false;
    HWND parent = nullptr;
    std::string title;
};

// A window's client area in screen coordinates, and the frame (or border) around it.
struct NativeGeometry {
    int rootX = 0;
    int rootY = 0;
    unsigned width = 0;
    unsigned height = 0;
    RECT frame{0, 0, 0, 0};
};

// The cursor over a window: none, the arrow, or the one of what lies below (its parent's).
enum class CursorLook { Hidden, Arrow, Inherited };

} // namespace backend
