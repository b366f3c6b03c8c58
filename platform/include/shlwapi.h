// Shell path helpers: plain string operations on '/'- or '\\'-separated paths.
#pragma once
#include <windows.h>

// Removes the extension of the last path component (from its last '.'), if any. A '.' in a folder
// name, or one followed by a blank, starts no extension.
void PathRemoveExtensionA(LPSTR path);
// Appends `extension` (for example ".ini"; null means ".exe"). Unlike the Windows function it also
// appends when the last component still has an extension, so that a.b.scr, with its extension removed,
// becomes a.b.ini: the result always ends in `extension`. The buffer must hold 1024 bytes; false
// (nothing appended) when the result would not fit.
BOOL PathAddExtensionA(LPSTR path, LPCSTR extension);
