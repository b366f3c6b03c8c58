// Shell path helpers: plain string operations on '/'- or '\\'-separated paths.
#pragma once
#include <windows.h>

// Removes the extension of the last path component (from its last '.'), if any.
void PathRemoveExtensionA(LPSTR path);
// Appends `extension` (for example ".ini") when the last path component has none. The buffer must
// hold 1024 bytes; false when the result would not fit.
BOOL PathAddExtensionA(LPSTR path, LPCSTR extension);
