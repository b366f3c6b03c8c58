/*
 * Keeps the process's window classes in one map whose keys are lower-cased names. RegisterClassA
 * fills an entry, and FindWindowClass hands out a pointer into the map. Nothing here removes or
 * refills an entry, and std::map does not move its nodes, so that pointer stays valid while more
 * classes are registered.
 */
#include "win32/window_class_registry.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string FoldedName(LPCSTR name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::map<std::string, win32::WindowClass>& Classes()
{
    static std::map<std::string, win32::WindowClass> classes;
    return classes;
}

// Atoms count up from the first value Windows gives to registered classes.
ATOM g_nextAtom = 0xC000;

} // namespace

namespace win32 {

const WindowClass* FindWindowClass(LPCSTR name)
{
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    const auto found = Classes().find(FoldedName(name));
    return found == Classes().end() ? nullptr : &found->second;
}

} // namespace win32

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The insert doubles as the duplicate check: with "Viewer" registered, "VIEWER" folds to the
    // same key, so the call fails and leaves the first class as it was.
    const auto [entry, added] = Classes().try_emplace(FoldedName(windowClass->lpszClassName));
    if (!added) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    entry->second = win32::WindowClass{windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                                       windowClass->hInstance, windowClass->hCursor, windowClass->hbrBackground};
    return g_nextAtom++;
}
