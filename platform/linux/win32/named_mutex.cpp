// Named mutexes between processes: an exclusive flock on a lock file named after the mutex and the X
// display, in the first folder of the user's that takes it. A named mutex belongs to one session (one desktop), so each X display has its own: copies on
// two displays never see each other. The lock belongs to the open file, so it dies with the process and
// a killed program never blocks the next.
#include "win32/kernel_handles.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "host:number" of $DISPLAY without the screen (":1.0" and ":1" are one desktop), '/' made harmless;
// empty without a display.
std::string DesktopName()
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        return "";
    std::string name = display;
    const size_t colon = name.rfind(':');
    if (const size_t dot = name.find('.', colon == std::string::npos ? 0 : colon); dot != std::string::npos)
        name.erase(dot);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "@" + name;
}

// Where the lock file may be, in the order tried: $XDG_RUNTIME_DIR, private to the user, then the
// temp folder ($TMPDIR, else /tmp), shared, with the user id in the file name. Every copy of one user
// thus agrees on the first folder that works.
std::vector<std::string> LockFileCandidates(const std::string& name)
{
    std::string safeName;
    for (char c : name)
        safeName += (c == '/' || c == '\\') ? '_' : c;
    safeName += DesktopName();
    std::vector<std::string> candidates;
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        candidates.push_back(std::string(runtime) + "/sparkdrift-mutex-" + safeName + ".lock");
    const std::string shared = "/sparkdrift-mutex-" + safeName + "-" + std::to_string(getuid()) + ".lock";
    if (const char* temp = getenv("TMPDIR"); temp && *temp && std::string(temp) != "/tmp")
        candidates.push_back(temp + shared);
    candidates.push_back("/tmp" + shared);
    return candidates;
}

// The lock file in the first folder where it can be opened; -1 (errno set) when in none.
int OpenLockFile(const std::string& name)
{
    for (const std::string& path : LockFileCandidates(name)) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return fd;
    }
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
// ERROR_ALREADY_EXISTS as the last error. An unnamed mutex is a handle with no lock file.
HANDLE CreateMutexA(LPVOID, BOOL, LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_SUCCESS);
        return win32::AddKernelObject(std::make_unique<CNamedMutex>(-1));
    }
    const int fd = OpenLockFile(name);
    if (fd < 0) {
        SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    const bool alreadyHeld = flock(fd, LOCK_EX | LOCK_NB) != 0;
    HANDLE handle = win32::AddKernelObject(std::make_unique<CNamedMutex>(fd));
    SetLastError(alreadyHeld ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}
