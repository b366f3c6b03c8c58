// Reading, writing, flushing and locking open files. Locks are open-file-description locks (fcntl
// F_OFD_SETLK*): like Windows' they belong to the handle, not the process, and end when it closes.
#include "win32/open_file.h"
#include "win32/posix_errors.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool RefuseOverlapped(LPOVERLAPPED overlapped)
{
    if (!overlapped)
        return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

BOOL FailWithErrno()
{
    SetLastError(win32::Win32ErrorFromErrno(errno));
    return FALSE;
}

// A length of 0 covers no bytes on Windows but the whole rest of the file for fcntl: such a range is
// refused. A range beyond the largest offset (the whole file: MAXDWORD, MAXDWORD) reaches to the end of
// every offset there can be, which is fcntl's length 0.
bool LockRange(DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped, struct flock* range)
{
    const uint64_t length = (static_cast<uint64_t>(bytesHigh) << 32) | bytesLow;
    const uint64_t start = overlapped ? (static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset : 0;
    constexpr uint64_t kLargestOffset = static_cast<uint64_t>(INT64_MAX);
    if (!overlapped || length == 0 || start > kLargestOffset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *range = {};
    range->l_whence = SEEK_SET;
    range->l_start = static_cast<off_t>(start);
    range->l_len = length > kLargestOffset - start ? 0 : static_cast<off_t>(length);
    return true;
}

} // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    const int fd = win32::DescriptorOf(file);
    if (fd < 0 || RefuseOverlapped(overlapped))
        return FALSE;
    ssize_t n;
    do
        n = read(fd, buffer, bytesToRead);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return FailWithErrno();
    if (bytesRead)
        *bytesRead = static_cast<DWORD>(n);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    const int fd = win32::DescriptorOf(file);
    if (fd < 0 || RefuseOverlapped(overlapped))
        return FALSE;
    // Windows writes the whole buffer to a file or fails.
    DWORD written = 0;
    while (written < bytesToWrite) {
        const ssize_t n = write(fd, static_cast<const char*>(buffer) + written, bytesToWrite - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (bytesWritten)
                *bytesWritten = written;
            return FailWithErrno();
        }
        written += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = written;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    const int fd = win32::DescriptorOf(file);
    if (fd < 0)
        return FALSE;
    return fsync(fd) == 0 ? TRUE : FailWithErrno();
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped)
{
    const int fd = win32::DescriptorOf(file);
    struct flock range {};
    if (fd < 0 || !LockRange(bytesLow, bytesHigh, overlapped, &range))
        return FALSE;
    range.l_type = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK;
    const int command = (flags & LOCKFILE_FAIL_IMMEDIATELY) ? F_OFD_SETLK : F_OFD_SETLKW;
    while (fcntl(fd, command, &range) != 0) {
        if (errno == EINTR)
            continue;
        SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : win32::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL UnlockFileEx(HANDLE file, DWORD, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped)
{
    const int fd = win32::DescriptorOf(file);
    struct flock range {};
    if (fd < 0 || !LockRange(bytesLow, bytesHigh, overlapped, &range))
        return FALSE;
    range.l_type = F_UNLCK;
    return fcntl(fd, F_OFD_SETLK, &range) == 0 ? TRUE : FailWithErrno();
}
