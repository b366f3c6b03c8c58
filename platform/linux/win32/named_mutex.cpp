// Named mutexes between processes: an exclusive flock on a lock file named after the mutex and the X
// display, in a folder only this user can create files in (win32/private_folder.h), so no other
// local user can hold the lock or plant a file in its place. A named mutex belongs to one session
// (one desktop), so each X display has its own: copies on two displays never see each other. The
// lock belongs to the open file, so it dies with the process and a killed program never blocks the
// next.
#include "backend/display_backend.h"
#include "win32/kernel_handles.h"
#include "win32/private_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "name@display", '/' made harmless; the display as the backend names it (win32/display_identity.h
// for X, "wayland:SOCKET" on Wayland).
std::string LockFileName(const std::string& name)
{
    std::string file = "sparkdrift-mutex-" + name;
    if (const std::string display = backend::TheBackend().LockName(); !display.empty())
        file += "@" + display;
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    return file + ".lock";
}

// Said once a process: named mutexes then tell no processes apart.
void ReportUntrustedFolder(const win32::PrivateFolder& folder)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "Sparkdrift: no private folder for the one-copy lock (%s: %s); running without it\n",
                 folder.path.c_str(), folder.problem.c_str());
}

// The lock file, a regular file of this user's in the private folder; -1 when there is none to trust.
int OpenLockFile(const std::string& name)
{
    win32::PrivateFolder folder = win32::OpenPrivateFolder();
    if (folder.fd < 0) {
        ReportUntrustedFolder(folder);
        return -1;
    }
    const std::string file = LockFileName(name);
    const int fd = openat(folder.fd, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int openError = errno;
    close(folder.fd);
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid())
        return fd;
    folder.path += "/" + file;
    folder.problem = fd < 0 ? std::strerror(openError) : "not a file of this user's";
    if (fd >= 0)
        close(fd);
    ReportUntrustedFolder(folder);
    return -1;
}

class CNamedMutex : public win32::CKernelObject {
public:
    explicit CNamedMutex(int fd) : m_fd(fd) {}
    ~CNamedMutex() override
    {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    int m_fd;
};

} // namespace

// The lock is taken whatever `initialOwner` says: the mutex only tells processes apart. When another
// process (or another handle of this one) holds it, the handle is still returned, with
// ERROR_ALREADY_EXISTS as the last error. Without a lock file that can be trusted there is no handle
// (ERROR_ACCESS_DENIED), as when another user's object holds the name. An unnamed mutex is a handle
// with no lock file.
HANDLE CreateMutexA(LPVOID, BOOL, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_SUCCESS);
        return win32::AddKernelObject(std::make_unique<CNamedMutex>(-1));
    }
    const int fd = OpenLockFile(name);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool alreadyHeld = flock(fd, LOCK_EX | LOCK_NB) != 0;
    HANDLE handle = win32::AddKernelObject(std::make_unique<CNamedMutex>(fd));
    SetLastError(alreadyHeld ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}
