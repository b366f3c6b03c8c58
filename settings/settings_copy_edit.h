// Writing the settings' keys into the save's copy of the file, with the profile functions' own text
// rules: the copy ends as the same WritePrivateProfileStringA calls would leave it, flushed to disk.
// One implementation per system (linux/, windows/).
#pragma once

#include "settings/settings_save.h"

// ERROR_SUCCESS, or the Win32 error of the step that failed.
DWORD WriteKeysIntoCopy(const std::string& copy, const std::vector<SettingsKey>& keys);
