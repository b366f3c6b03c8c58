// Open files as kernel-object handles: opening and creating, and what an open file tells.
#include "win32/kernel_handles.h"
#include "win32/open_file.h"
#include "win32/posix_errors.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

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
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
    std::string m_deleteOnClose;
};

// Opening never waits: a FIFO without a writer opens at once (reads then block, as on a pipe).
int AccessFlags(DWORD access)
{
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        return flags | O_RDWR;
    if (access & GENERIC_WRITE)
        return flags | O_WRONLY;
    return flags | O_RDONLY;
}

struct OpenResult {
    int fd;
    bool existed;
};

// Opens by the creation disposition; `existed` tells whether the file was there already.
OpenResult OpenByDisposition(const char* name, int flags, DWORD creationDisposition)
{
    switch (creationDisposition) {
    case CREATE_NEW:
        return {open(name, flags | O_CREAT | O_EXCL, 0666), false};
    case OPEN_EXISTING:
        return {open(name, flags), true};
    default:
        break;
    }
    const int truncate = creationDisposition == CREATE_ALWAYS ? O_TRUNC : 0;
    int fd = open(name, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST)
        return {fd, false};
    fd = open(name, flags | truncate);
    if (fd >= 0 || errno != ENOENT)
        return {fd, true};
    // A symbolic link to nothing: the file it names is created.
    return {open(name, flags | O_CREAT | truncate, 0666), false};
}

// The name the open file `fd` goes by, from what /proc/self/fd tells (`named`). When the file was
// renamed over or deleted while open, the kernel gives the name it had and " (deleted)"; Windows never
// lets a file that is open be replaced, and keeps a deleted one under its name until its last handle
// closes, so that name is the file's own. A real name that ends so names the open file itself.
std::string NameOfOpenFile(int fd, std::string named)
{
    constexpr std::string_view kRemovedMark = " (deleted)";
    struct stat opened {}, found {};
    if (!named.ends_with(kRemovedMark) || fstat(fd, &opened) != 0)
        return named;
    if (stat(named.c_str(), &found) == 0 && found.st_dev == opened.st_dev && found.st_ino == opened.st_ino)
        return named;
    named.resize(named.size() - kRemovedMark.size());
    return named;
}

} // namespace

namespace win32 {

int DescriptorOf(HANDLE file)
{
    const auto* open = dynamic_cast<COpenFile*>(FindKernelObject(file));
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return open->Descriptor();
}

} // namespace win32

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPVOID, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    if (!fileName || creationDisposition < CREATE_NEW || creationDisposition > OPEN_ALWAYS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const OpenResult opened = OpenByDisposition(fileName, AccessFlags(access), creationDisposition);
    if (opened.fd < 0) {
        SetLastError(win32::FileErrorFromErrno(errno, fileName));
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    if (fstat(opened.fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(opened.fd); // a folder opens only for backup programs
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(opened.fd, F_SETFL, fcntl(opened.fd, F_GETFL) & ~O_NONBLOCK);
    const bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    const bool reportExisting = creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS;
    SetLastError(reportExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return win32::AddKernelObject(std::make_unique<COpenFile>(opened.fd, deleteOnClose ? fileName : ""));
}

DWORD GetFileType(HANDLE file)
{
    const int fd = win32::DescriptorOf(file);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0)
        return FILE_TYPE_UNKNOWN;
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
        return FILE_TYPE_DISK;
    if (S_ISCHR(status.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    const int fd = win32::DescriptorOf(file);
    struct stat status {};
    if (fd < 0)
        return FALSE;
    if (!size || fstat(fd, &status) != 0) {
        SetLastError(size ? win32::Win32ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size->QuadPart = status.st_size;
    return TRUE;
}

// The path of the file itself, every link on the way resolved (what the process's descriptor names).
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags)
{
    const int fd = win32::DescriptorOf(file);
    if (fd < 0)
        return 0;
    if (flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char target[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(self.c_str(), target, sizeof target);
    if (length < 0 || length == static_cast<ssize_t>(sizeof target)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const std::string name = NameOfOpenFile(fd, std::string(target, static_cast<size_t>(length)));
    if (!path || name.size() >= size)
        return static_cast<DWORD>(name.size()) + 1; // the size needed, terminator included
    std::memcpy(path, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}
