#include "settings/settings_location.h"

#include "settings/saver_settings.h"
#include "settings/user_folder.h"

#include <shlwapi.h>

#include <cstring>

namespace {

constexpr char kProbeSuffix[] = ".probe";

HANDLE CreateProbe(const std::string& probe)
{
    return CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// Whether files can be made beside `path`: a probe file that goes again when its handle closes. One
// that is there already is another copy's probe, or one a copy killed while probing left behind (the
// Linux layer deletes it when the handle closes, not when the process dies): it is removed once, and
// if it still stands, it belongs to a copy probing now.
bool CanWriteBeside(const std::string& path)
{
    const std::string probe = path + kProbeSuffix;
    HANDLE file = CreateProbe(probe);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileA(probe.c_str()))
        file = CreateProbe(probe);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The user's copy of the settings file beside `path`; its folders are made when `create` is set.
// Empty when the folder cannot be had.
std::string UserSettingsFile(const std::string& besidePath, bool create)
{
    const std::string folder = UserSettingsFolder(create);
    if (folder.empty() || folder.size() >= MAX_PATH)
        return {};
    char path[MAX_PATH];
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    if (!PathAppendA(path, PathFindFileNameA(besidePath.c_str())))
        return {};
    return path;
}

} // namespace

std::string SettingsFileToRead()
{
    const std::string beside = GetSettingsFilePath();
    if (beside.empty() || CanWriteBeside(beside))
        return beside;
    const std::string user = UserSettingsFile(beside, false);
    return !user.empty() && Exists(user) ? user : beside;
}

std::string SettingsFileToWrite()
{
    const std::string beside = GetSettingsFilePath();
    if (beside.empty() || CanWriteBeside(beside))
        return beside;
    const std::string user = UserSettingsFile(beside, true);
    if (!user.empty() && !Exists(user) && Exists(beside))
        CopyFileA(beside.c_str(), user.c_str(), TRUE);
    return user;
}
