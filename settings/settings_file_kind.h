// What stands where the settings file should be, and whether it is ours to read and replace: a
// regular file of at most 1 MiB. Anything else (a FIFO, a device, a folder, a file too large to hold
// four settings, one that cannot be opened) is left alone: Load gives the defaults and Save writes
// nothing, and the program says so once on standard error and the debugger output.
#pragma once

#include <windows.h>

#include <string>

enum class SettingsFileKind { Missing, Ours, Foreign };

struct SettingsFile {
    SettingsFileKind kind = SettingsFileKind::Missing;
    std::string path;           // the file itself, every link resolved; the given path when missing
    const char* reason = "";    // why a foreign file is not ours
    bool createdEmpty = false;  // made by this examination (see ExamineSettingsFile)
    DWORD error = 0;            // why a missing file could not be made, or a foreign one opened
};

// Looks at `path` without blocking and without reading it. With `createMissing` a missing file is
// made empty (where a link to nothing points, too), so that a save has its final path.
SettingsFile ExamineSettingsFile(const std::string& path, bool createMissing);

// One warning about a foreign file, the first time only.
void ReportForeignSettingsFile(const SettingsFile& file);
