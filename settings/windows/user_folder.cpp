// The folder is found with the wide-character shell function, since a user name outside the ANSI code
// page has no ANSI form: such a path is handed on in its short (8.3) form, which the ANSI functions
// open like the long one.
#include "settings/user_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <string>

namespace {

// The path in the ANSI code page; empty when a character of it has no ANSI form. (With UTF-8 as the
// ANSI code page every character has one, and the conversion takes no flags.)
std::string AnsiFormOf(const std::wstring& path)
{
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(CP_ACP, flags, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string ansi(static_cast<size_t>(size), '\0');
    BOOL lossy = FALSE;
    if (WideCharToMultiByte(CP_ACP, flags, path.c_str(), -1, ansi.data(), size, nullptr, utf8 ? nullptr : &lossy) <=
            0 ||
        lossy)
        return {};
    ansi.resize(static_cast<size_t>(size - 1));
    return ansi;
}

std::wstring ShortFormOf(const std::wstring& path)
{
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (length == 0 || length >= size)
        return {};
    shortPath.resize(length);
    return shortPath;
}

} // namespace

std::string UserSettingsFolder(bool create)
{
    wchar_t appData[MAX_PATH];
    const int folder = CSIDL_APPDATA | (create ? CSIDL_FLAG_CREATE : 0);
    if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK)
        return {};
    const std::wstring path = std::wstring(appData) + L"\\Sparkdrift";
    if (create && !CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    if (std::string ansi = AnsiFormOf(path); !ansi.empty())
        return ansi;
    const std::wstring shortPath = ShortFormOf(path);
    return shortPath.empty() ? std::string() : AnsiFormOf(shortPath);
}
