// The windows this process created: their X window, class, procedure and Win32 state.
#pragma once

#include "win32/window_class_registry.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace win32 {

struct WindowState {
    ::Window xid = None;
    WindowClass windowClass;
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool isChild = false;
    HWND parent = nullptr;       // the parent of a child window, the owner of a top-level one
    ::Window transientFor = None; // WM_TRANSIENT_FOR set on a top-level window, if any
    bool enabled = true;
    bool destroying = false;
    bool needsPaint = false;
    bool activateWhenMapped = false; // shown with a command that activates it
    std::string title;
    LONG clientWidth = 0; // as last reported by WM_SIZE
    LONG clientHeight = 0;
    POINT position{0, 0}; // as last reported by WM_MOVE
};

WindowState* FindOurWindow(HWND window);
WindowState* FindOurWindow(::Window window);
WindowState& AddOurWindow(std::unique_ptr<WindowState> state);
// Removes the window and everything that refers to it (focus, capture, pointer confinement).
void ForgetOurWindow(HWND window);
// A copy, so callers may create or destroy windows while going through it.
std::vector<HWND> OurWindows();

} // namespace win32
