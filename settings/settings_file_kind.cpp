#include "settings/settings_file_kind.h"

#include "settings/settings_messages.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// Four settings take a few dozen bytes; a file this large was never written by this program.
constexpr int64_t kMaxSettingsFileSize = 1 << 20;

constexpr DWORD kPathBufferSize = 1024;

// The open file's own path (links resolved); on Windows without the "\\?\" that marks a path beyond the usual limits.
std::string FinalPathOf(HANDLE file, const std::string& fallback)
{
    char path[kPathBufferSize];
    const DWORD length = GetFinalPathNameByHandleA(file, path, kPathBufferSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= kPathBufferSize)
        return fallback;
    constexpr char kLongPathMark[] = "\\\\?\\";
    constexpr size_t kMarkLength = sizeof kLongPathMark - 1;
    const bool markedDrivePath = std::strncmp(path, kLongPathMark, kMarkLength) == 0 && length >= kMarkLength + 2 &&
                                 path[kMarkLength + 1] == ':';
    const std::string final = markedDrivePath ? std::string(path + kMarkLength) : std::string(path);
    // A name with no ANSI form comes back with '?' in its place, which no real path holds: the given
    // path (perhaps a short 8.3 one) still opens the file.
    return final.find('?') == std::string::npos ? final : fallback;
}

SettingsFile Foreign(const std::string& path, const char* reason, DWORD error = ERROR_SUCCESS)
{
    return SettingsFile{SettingsFileKind::Foreign, path, reason, false, error};
}

} // namespace

SettingsFile ExamineSettingsFile(const std::string& path, bool createMissing)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, createMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return SettingsFile{SettingsFileKind::Missing, path, "", false, error};
        return Foreign(path, "it cannot be opened", error);
    }
    const bool created = createMissing && GetLastError() != ERROR_ALREADY_EXISTS;
    SettingsFile result{SettingsFileKind::Ours, FinalPathOf(file, path), "", created};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK)
        result = Foreign(path, "it is not a regular file");
    else if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxSettingsFileSize)
        result = Foreign(path, "it is larger than 1 MiB");
    CloseHandle(file);
    return result;
}

void ReportForeignSettingsFile(const SettingsFile& file)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    WarnAboutSettings(file.path + " is not a settings file of this program (" + file.reason +
                      "): the built-in settings are used and the file is left as it is.");
}
