/*
 * Names the program's folder under the user's application data; an empty string means that a step
 * failed.
 */
#include "settings/user_folder.h"

#include <shlobj.h>
#include <shlwapi.h>

std::string UserSettingsFolder(bool create)
{
    char path[MAX_PATH];
    const int folder = CSIDL_APPDATA | (create ? CSIDL_FLAG_CREATE : 0);
    if (SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    if (!PathAppendA(path, "sparkdrift"))
        return {};
    // A folder that already exists counts as success.
    if (create && !CreateDirectoryA(path, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    return path;
}
