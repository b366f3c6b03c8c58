// Folder searches by name pattern: FindFirstFileA, FindNextFileA, FindClose.
#include "win32/kernel_handles.h"
#include "win32/posix_errors.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' matches any run of characters, '?' any one; other characters match without regard to ASCII case.
bool Matches(const char* pattern, const char* name)
{
    if (*pattern == '\0')
        return *name == '\0';
    // The star first stands for nothing, then takes one more character of the name. For "*.txt"
    // and "a.txt", ".txt" fails against "a.txt", the star takes the "a", and ".txt" then matches
    // the rest.
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
    // The name has run out while the pattern still wants a character, so "a?" does not match "a".
    if (*name == '\0')
        return false;
    return (*pattern == '?' || AsciiLower(*pattern) == AsciiLower(*name)) && Matches(pattern + 1, name + 1);
}

struct FoundEntry {
    std::string name;
    DWORD attributes;
    uint64_t size;
};

// A search over a list that was gathered in full when it began: files created or deleted later do
// not change what it returns. `m_next` only moves forward, so a finished search stays finished.
class CFolderSearch : public win32::CKernelObject {
public:
    explicit CFolderSearch(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}
    // Fills `data` with the next entry; false after the last.
    bool Next(WIN32_FIND_DATAA* data)
    {
        if (m_next == m_entries.size())
            return false;
        const FoundEntry& entry = m_entries[m_next++];
        *data = {};
        data->dwFileAttributes = entry.attributes;
        // The 64-bit size is split in two: 5 GiB (5368709120) gives high 1 and low 1073741824.
        data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(entry.size);
        // Copies the terminator too. This relies on MatchingEntries keeping only names shorter
        // than MAX_PATH.
        std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
        return true;
    }

private:
    std::vector<FoundEntry> m_entries;
    size_t m_next = 0;
};

// Entries come in the order the folder yields them, unsorted, and "." and ".." are included when
// the pattern matches them.
std::vector<FoundEntry> MatchingEntries(const std::string& folder, const char* pattern)
{
    std::vector<FoundEntry> entries;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return entries;
    while (const dirent* entry = readdir(directory)) {
        if (!Matches(pattern, entry->d_name) || std::strlen(entry->d_name) >= MAX_PATH)
            continue;
        struct stat status {};
        // Looked up relative to the open folder, and with flags 0 links are followed, so a link to
        // a folder counts as a folder and the size is the target's.
        if (fstatat(dirfd(directory), entry->d_name, &status, 0) != 0)
            continue; // gone since, or a link to nothing
        const DWORD attributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        entries.push_back(FoundEntry{entry->d_name, attributes, static_cast<uint64_t>(status.st_size)});
    }
    closedir(directory);
    return entries;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData)
{
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = fileName;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Without a slash, `slash` is npos, and adding 1 wraps it to 0, so the whole name is the
    // pattern.
    auto search = std::make_unique<CFolderSearch>(MatchingEntries(folder, fileName + (slash + 1)));
    if (!search->Next(findData)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return win32::AddKernelObject(std::move(search));
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData)
{
    // The cast also yields null for a handle to another kind of kernel object, such as an open
    // file, so that is reported as an invalid handle.
    auto* search = dynamic_cast<CFolderSearch*>(win32::FindKernelObject(find));
    if (!search || !findData) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->Next(findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

// Checks the kind of object first, so that a file's handle passed here by mistake is refused and
// not closed.
BOOL FindClose(HANDLE find)
{
    if (!dynamic_cast<CFolderSearch*>(win32::FindKernelObject(find))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(find);
}
