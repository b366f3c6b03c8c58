#include "settings/settings_save.h"

#include "settings/settings_copy_edit.h"

#include <shlwapi.h>

namespace {

constexpr char kLockSuffix[] = ".lock";
constexpr char kCopySuffix[] = ".saving";
constexpr int kCopyNameAttempts = 100;
constexpr int kRenameAttempts = 50;
constexpr DWORD kRenamePauseMilliseconds = 20;

// The exclusive lock of every process's saves of `target`; released when the handle closes.
class CSaveLock {
public:
    explicit CSaveLock(const std::string& target)
        : m_file(CreateFileA((target + kLockSuffix).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN, nullptr))
    {
        OVERLAPPED whole{};
        if (m_file == INVALID_HANDLE_VALUE)
            m_error = GetLastError();
        else if (!LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
            m_error = GetLastError();
    }
    ~CSaveLock()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    CSaveLock(const CSaveLock&) = delete;
    CSaveLock& operator=(const CSaveLock&) = delete;

    DWORD Error() const { return m_error; }

private:
    HANDLE m_file;
    DWORD m_error = ERROR_SUCCESS;
};

std::string FolderPartOf(const std::string& path)
{
    return path.substr(0, static_cast<size_t>(PathFindFileNameA(path.c_str()) - path.c_str()));
}

// Copies that saves killed before their rename left behind. Only called under the lock, when no other
// save has a copy.
void RemoveLeftoverCopies(const std::string& target)
{
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((target + kCopySuffix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::string folder = FolderPartOf(target);
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A copy of `target` beside it under a name no other file has; empty (error set) when none can be made.
std::string CopyUnderNewName(const std::string& target)
{
    static unsigned attempt = 0;
    const std::string stem = target + kCopySuffix + "-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int tries = 0; tries < kCopyNameAttempts; ++tries) {
        const std::string copy = stem + std::to_string(attempt++);
        if (CopyFileA(target.c_str(), copy.c_str(), TRUE))
            return copy;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

// Renames the copy over the file. On Windows a file that another process has open without sharing its
// deletion (a program reading it with the profile functions, for a moment) cannot be replaced: the
// rename is tried again for up to a second.
DWORD ReplaceWithCopy(const std::string& copy, const std::string& target)
{
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == kRenameAttempts)
            return error;
        Sleep(kRenamePauseMilliseconds);
    }
}

} // namespace

DWORD SaveSettingsFile(const std::string& target, const std::vector<SettingsKey>& keys)
{
    const CSaveLock lock(target);
    if (lock.Error() != ERROR_SUCCESS)
        return lock.Error();
    RemoveLeftoverCopies(target);
    const std::string copy = CopyUnderNewName(target);
    if (copy.empty())
        return GetLastError();
    DWORD error = WriteKeysIntoCopy(copy, keys);
    if (error == ERROR_SUCCESS)
        error = ReplaceWithCopy(copy, target);
    if (error != ERROR_SUCCESS)
        DeleteFileA(copy.c_str());
    return error;
}
