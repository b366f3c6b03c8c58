// One save of the settings file as a whole: the file is copied beside itself under a name of its own,
// the keys are written into the copy, which is flushed and renamed over the file. Saves of every
// process serialise on an exclusive lock of a file beside the settings file ("name.lock"), held from
// before the file is read until it is replaced; so two saves at once leave the later one whole, with
// every other line the file held. A copy that a save killed half-way left behind (any "name.saving*")
// is removed by the next save.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct SettingsKey {
    const char* section;
    const char* key;
    int32_t value; // written as "%d"
};

// ERROR_SUCCESS, or the Win32 error of the step that failed; `target` is then as it was.
DWORD SaveSettingsFile(const std::string& target, const std::vector<SettingsKey>& keys);
