// The DirectX error table: a short text for each status our layers produce.
#pragma once

#include <windows.h>

// The text for hr; "n/a" for a code outside the table. The text is static and never freed.
const char* DXGetErrorDescription9(HRESULT hr);
