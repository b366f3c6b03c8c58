#include "settings/real_text.h"
#include "settings/saver_settings.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kPathBufferSize = 1024;
constexpr DWORD kValueBufferSize = 1024;
constexpr char kSettingsExtension[] = ".ini";

} // namespace

std::string GetSettingsFilePath()
{
    char modulePath[kPathBufferSize];
    const DWORD moduleLength = GetModuleFileNameA(nullptr, modulePath, kPathBufferSize);
    if (moduleLength == 0 || moduleLength >= kPathBufferSize)
        return {};
    char path[kPathBufferSize];
    const DWORD longLength = GetLongPathNameA(modulePath, path, kPathBufferSize);
    if (longLength == 0 || longLength >= kPathBufferSize)
        std::memcpy(path, modulePath, moduleLength + 1);
    PathRemoveExtensionA(path);
    // The shell refuses when the name still has an extension (a.b.scr gives a.b) or the path is
    // longer than MAX_PATH; the extension is then appended here, so the result always ends in ".ini".
    if (!PathAddExtensionA(path, kSettingsExtension)) {
        const size_t length = std::strlen(path);
        if (length + sizeof kSettingsExtension > kPathBufferSize)
            return {};
        std::memcpy(path + length, kSettingsExtension, sizeof kSettingsExtension);
    }
    return path;
}

BOOL WriteIniInt(LPCSTR section, LPCSTR key, int32_t value, LPCSTR path)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, path);
}

double ReadIniReal(LPCSTR section, LPCSTR key, double defaultValue, LPCSTR path)
{
    char defaultText[kValueBufferSize];
    if (!FormatRealText(defaultValue, defaultText, sizeof defaultText))
        defaultText[0] = '\0';
    char text[kValueBufferSize];
    GetPrivateProfileStringA(section, key, defaultText, text, kValueBufferSize, path);
    return ParseRealText(text);
}
