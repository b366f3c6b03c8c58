// Registered window classes. Class names match without regard to case, as on Windows.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// The registered class of that name, or null.
const WindowClass* FindWindowClass(LPCSTR name);

} // namespace win32
