// On Windows the system's own profile functions write the keys into the copy, so that a save gives the
// bytes they give, whatever the system's version.
#include "settings/settings_copy_edit.h"

#include "settings/saver_settings.h"

DWORD WriteKeysIntoCopy(const std::string& copy, const std::vector<SettingsKey>& keys)
{
    for (const SettingsKey& key : keys) {
        if (!WriteIniInt(key.section, key.key, key.value, copy.c_str()))
            return GetLastError();
    }
    // Ends the profile functions' caching of the copy: its text is in the file from here on.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.c_str());
    const HANDLE file = CreateFileA(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    const DWORD error = FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    return error;
}
