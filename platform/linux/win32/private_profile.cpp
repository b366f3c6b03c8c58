// Private-profile (INI) functions over the profile file's document. Every write replaces the whole
// file atomically.
#include "win32/posix_errors.h"
#include "win32/profile_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies at most size - 1 characters and a terminator; returns the number copied.
DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    const size_t count = std::min<size_t>(text.size(), size - 1);
    memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

// Names, each with its terminator, and a final terminator. When they do not fit, the list is cut to
// size - 2 characters and ends with two terminators; the result is then size - 2.
DWORD CopyNameList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& name : names)
        list += name + '\0';
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 > size) {
        memcpy(buffer, list.data(), size - 2);
        buffer[size - 2] = '\0';
        buffer[size - 1] = '\0';
        return size - 2;
    }
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
}

std::string DefaultText(LPCSTR defaultText)
{
    std::string text = defaultText ? defaultText : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The integer reading of a value: leading blanks (kept by quotes) skipped, an optional sign, then
// decimal digits (or hexadecimal digits after "0x"), up to the first other character; no digits give 0.
// Wraps modulo 2^32.
UINT ProfileInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    UINT value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return CopyText(DefaultText(defaultText), buffer, size);
    }
    const ini::CIniDocument& document = win32::ReadProfile(fileName);
    if (!section)
        return CopyNameList(document.SectionNames(), buffer, size);
    if (!key) {
        const auto names = document.KeyNames(section);
        return CopyNameList(names ? *names : std::vector<std::string>(), buffer, size);
    }
    const auto value = document.Value(section, key);
    if (!value)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(value ? *value : DefaultText(defaultText), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!section || !key || !fileName)
        return static_cast<UINT>(defaultValue);
    const auto value = win32::ReadProfile(fileName).Value(section, key);
    return value ? ProfileInteger(*value) : static_cast<UINT>(defaultValue);
}

// A null key removes the whole section, a null text removes the key. All three null only flushes,
// which has nothing to do here since nothing is cached.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    if (!section && !key && !text)
        return TRUE;
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int error = win32::EditProfile(fileName, [&](ini::CIniDocument& document) {
        if (!key)
            return document.RemoveSection(section);
        if (!text)
            return document.RemoveKey(section, key);
        document.SetValue(section, key, text);
        return true;
    });
    if (error) {
        SetLastError(win32::Win32ErrorFromErrno(error));
        return FALSE;
    }
    return TRUE;
}
