// On Linux the keys are written into the copy in memory, with the INI text rules the profile functions
// of our Linux layer are built on: the copy is read once and written once.
#include "settings/settings_copy_edit.h"

#include "ini/ini_document.h"
#include "ini/profile_encoding.h"

#include <string>

namespace {

constexpr DWORD kChunkSize = 65536;

DWORD ReadWhole(const std::string& path, std::string* bytes)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    std::string chunk(kChunkSize, '\0');
    DWORD error = ERROR_SUCCESS;
    for (DWORD read = 0;; bytes->append(chunk.data(), read)) {
        if (!ReadFile(file, chunk.data(), kChunkSize, &read, nullptr)) {
            error = GetLastError();
            break;
        }
        if (read == 0)
            break;
    }
    CloseHandle(file);
    return error;
}

// Truncates the file to `bytes` and flushes it.
DWORD WriteWhole(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = ERROR_SUCCESS;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, nullptr) || !FlushFileBuffers(file))
        error = GetLastError();
    CloseHandle(file);
    return error;
}

} // namespace

DWORD WriteKeysIntoCopy(const std::string& copy, const std::vector<SettingsKey>& keys)
{
    std::string bytes;
    if (const DWORD error = ReadWhole(copy, &bytes))
        return error;
    ini::ProfileText text = ini::DecodeProfileText(bytes);
    ini::CIniDocument document(text.text);
    for (const SettingsKey& key : keys)
        document.SetValue(key.section, key.key, std::to_string(key.value));
    text.text = document.Text();
    return WriteWhole(copy, ini::EncodeProfileText(text));
}
