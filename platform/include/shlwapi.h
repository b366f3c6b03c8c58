// Shell path helpers: plain string operations on '/'- or '\\'-separated paths, in buffers of MAX_PATH
// characters as on Windows.
#pragma once
#include <windows.h>

// The last component of the path (after its last separator); the path itself when it has none.
LPSTR PathFindFileNameA(LPCSTR path);
// Removes the extension of the last path component (from its last '.'), if any. A '.' in a folder
// name, or one followed by a blank, starts no extension.
void PathRemoveExtensionA(LPSTR path);
// Appends `extension` (for example ".ini"; null means ".exe") when the last component has no extension
// yet and the result fits in MAX_PATH characters; false (nothing appended) otherwise.
BOOL PathAddExtensionA(LPSTR path, LPCSTR extension);
// Joins `more` to `path` with one separator ('/' here, '\\' on Windows); false when the result would
// not fit in MAX_PATH characters.
BOOL PathAppendA(LPSTR path, LPCSTR more);
