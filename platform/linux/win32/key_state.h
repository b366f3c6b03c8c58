// The state of keys and mouse buttons as this program's messages have seen it.
#pragma once

#include <windows.h>

namespace win32 {

// Records a key or button going down or up; the generic modifier codes follow their sided keys.
void SetKeyDown(UINT virtualKey, bool down);
bool IsKeyDown(UINT virtualKey);

} // namespace win32
