// Files and folders: open files as kernel-object handles, attributes, folder creation and copies.
#include "win32/atomic_file.h"
#include "win32/kernel_handles.h"
#include "win32/posix_errors.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class COpenFile : public win32::CKernelObject {
public:
    COpenFile(int fd, std::string deleteOnClose) : m_fd(fd), m_deleteOnClose(std::move(deleteOnClose)) {}
    ~COpenFile() override
    {
        if (!m_deleteOnClose.empty())
            unlink(m_deleteOnClose.c_str());
        close(m_fd);
    }

private:
    int m_fd;
    std::string m_deleteOnClose;
};

int OpenFlags(DWORD access, DWORD creationDisposition)
{
    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    default:
        return flags;
    }
}

bool FolderOfExists(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    struct stat status {};
    return stat(path.substr(0, slash).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// As Windows tells a missing file from a missing folder on the way to it.
DWORD FileError(int error, const std::string& path)
{
    if (error == EEXIST)
        return ERROR_FILE_EXISTS;
    if (error == ENOENT && !FolderOfExists(path))
        return ERROR_PATH_NOT_FOUND;
    return win32::Win32ErrorFromErrno(error);
}

} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPVOID, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    if (!fileName || creationDisposition < CREATE_NEW || creationDisposition > OPEN_ALWAYS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = open(fileName, OpenFlags(access, creationDisposition), 0666);
    if (fd < 0) {
        SetLastError(FileError(errno, fileName));
        return INVALID_HANDLE_VALUE;
    }
    const bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    SetLastError(ERROR_SUCCESS);
    return win32::AddKernelObject(std::make_unique<COpenFile>(fd, deleteOnClose ? fileName : ""));
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    struct stat status {};
    if (!fileName || stat(fileName, &status) != 0) {
        SetLastError(fileName ? FileError(errno, fileName) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(status.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return access(fileName, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPVOID)
{
    if (!pathName || mkdir(pathName, 0777) != 0) {
        SetLastError(pathName ? (errno == EEXIST ? ERROR_ALREADY_EXISTS : FileError(errno, pathName))
                              : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    if (!existingFileName || !newFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto contents = win32::ReadRegularFile(existingFileName);
    if (!contents) {
        SetLastError(FileError(errno, existingFileName));
        return FALSE;
    }
    struct stat status {};
    if (failIfExists && lstat(newFileName, &status) == 0) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // The copy has the original's permission bits, as Windows gives it the original's attributes.
    if (const int error = win32::ReplaceFileAtomically(newFileName, contents->bytes, nullptr, contents->mode)) {
        SetLastError(FileError(error, newFileName));
        return FALSE;
    }
    return TRUE;
}
