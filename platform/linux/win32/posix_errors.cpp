/*
 * Maps errno values to Win32 error codes. The general mapping looks at the number alone; the one
 * for files first settles the cases that need the path or a more exact code, then falls back to
 * it.
 */
#include "win32/posix_errors.h"

#include <cerrno>

#include <sys/stat.h>

namespace win32 {

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG:
        return ERROR_INSUFFICIENT_BUFFER;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace win32

namespace {

// A bare name or a path directly under the root has no folder that could be missing, so it counts
// as existing.
bool FolderOfExists(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    struct stat status {};
    return stat(path.substr(0, slash).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

namespace win32 {

DWORD FileErrorFromErrno(int error, const std::string& path)
{
    if (error == EEXIST)
        return ERROR_FILE_EXISTS;
    // POSIX reports ENOENT for both cases: for "a/b.ini" the path error is given only when "a" is
    // not a folder.
    if (error == ENOENT && !FolderOfExists(path))
        return ERROR_PATH_NOT_FOUND;
    return Win32ErrorFromErrno(error);
}

} // namespace win32
