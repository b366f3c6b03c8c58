#include "settings/settings_replacement.h"

#include <windows.h>

namespace {

constexpr char kCopySuffix[] = ".saving";

} // namespace

bool ReplaceSettingsFile(const std::string& target, const std::function<bool(const char* copy)>& writeKeys)
{
    const std::string copy = target + kCopySuffix;
    DeleteFileA(copy.c_str()); // what a save cut short left behind
    if (!CopyFileA(target.c_str(), copy.c_str(), FALSE))
        return false;
    const bool written = writeKeys(copy.c_str());
    // Flushes the profile functions' cache of the copy, where they keep one.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.c_str());
    if (written && MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(copy.c_str());
    return false;
}
