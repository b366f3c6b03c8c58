// Shell folders: the per-user application-data folder, which is $XDG_CONFIG_HOME (default
// ~/.config) on Linux.
#pragma once
#include <windows.h>

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FLAG_CREATE = 0x8000; // create the folder (and its parents) when missing
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Only CSIDL_APPDATA, with or without CSIDL_FLAG_CREATE; no token. `path` receives at most MAX_PATH
// characters. E_INVALIDARG for another folder, S_FALSE (path empty) when the folder does not exist,
// E_FAIL when it cannot be made or its path is too long.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
