// Files and folders by name: attributes, folder creation, copies, moves and deletion.
#include "win32/atomic_file.h"
#include "win32/posix_errors.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, in a form that can be opened: "a" gives ".", "/a" gives "/" and
// "/x/y" gives "/x". The root needs its own case because cutting at slash 0 would leave an empty
// string.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder's own entries, where a rename is recorded; flushing the renamed file would
// not cover its name. Nothing is reported to the caller, as the rename has already happened by
// then.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

// Links are followed, so the answer describes the target. A folder is reported as such without a
// look at its write permission; for anything else, read-only means that this process may not write
// to it.
DWORD GetFileAttributesA(LPCSTR fileName)
{
    struct stat status {};
    if (!fileName || stat(fileName, &status) != 0) {
        // A null name never reaches stat, so errno is consulted only when stat has just set it.
        SetLastError(fileName ? win32::FileErrorFromErrno(errno, fileName) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(status.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return access(fileName, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// The mode 0777 is reduced by the umask. An existing entry of any kind gives ERROR_ALREADY_EXISTS,
// unlike CopyFileA, which reports ERROR_FILE_EXISTS.
BOOL CreateDirectoryA(LPCSTR pathName, LPVOID)
{
    if (!pathName || mkdir(pathName, 0777) != 0) {
        SetLastError(pathName ? (errno == EEXIST ? ERROR_ALREADY_EXISTS : win32::FileErrorFromErrno(errno, pathName))
                              : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Holds the whole source in memory before the target is touched, so a source that cannot be read
// leaves the target as it was.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    if (!existingFileName || !newFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto contents = win32::ReadRegularFile(existingFileName);
    if (!contents) {
        SetLastError(win32::FileErrorFromErrno(errno, existingFileName));
        return FALSE;
    }
    // The copy has the original's permission bits, as Windows gives it the original's attributes.
    const int error = failIfExists ? win32::CreateFileAtomically(newFileName, contents->bytes, contents->mode)
                                   : win32::ReplaceFileAtomically(newFileName, contents->bytes, nullptr, contents->mode);
    if (error == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // Both writers return the error number instead of leaving it in errno, so `error` is what gets
    // translated, together with the target's name.
    if (error) {
        SetLastError(win32::FileErrorFromErrno(error, newFileName));
        return FALSE;
    }
    return TRUE;
}

// A rename: atomic, and on one file system only (MOVEFILE_COPY_ALLOWED is not supported).
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    if (!existingFileName || !newFileName ||
        (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    // RENAME_NOREPLACE makes the test for an existing target and the rename one step in the
    // kernel; a separate test beforehand would let a file that appears in between be overwritten.
    const int result = replace ? rename(existingFileName, newFileName)
                               : renameat2(AT_FDCWD, existingFileName, AT_FDCWD, newFileName, RENAME_NOREPLACE);
    if (result != 0) {
        // Saved first, because the access call below can overwrite errno.
        const int error = errno;
        // ENOTEMPTY arises when a folder is renamed over one that still has entries. ENOENT can
        // mean a missing source or a missing target folder, so the source is probed to decide
        // which path the error is about.
        if (error == EEXIST || error == ENOTEMPTY)
            SetLastError(ERROR_ALREADY_EXISTS);
        else if (error == ENOENT && access(existingFileName, F_OK) != 0)
            SetLastError(win32::FileErrorFromErrno(error, existingFileName));
        else
            SetLastError(win32::FileErrorFromErrno(error, newFileName));
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH)
        SyncFolder(FolderOf(newFileName));
    return TRUE;
}

// Removes the name only: a symbolic link goes and its target stays, and a file that is still open
// lives on until its last descriptor closes.
BOOL DeleteFileA(LPCSTR fileName)
{
    if (!fileName || unlink(fileName) != 0) {
        SetLastError(fileName ? win32::FileErrorFromErrno(errno, fileName) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
