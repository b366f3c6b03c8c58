/*
 * Runs openbox as a child process for the lifetime of an object. The constructor forks, then polls
 * for up to ten seconds until a window manager has both set its property on the root window and
 * mapped a probe window; only then does m_running become true. The destructor ends the child. The
 * parent's X calls go over the shared connection of xwin::XDisplay().
 */
#include "window_manager_process.h"

#include "x_test_window.h"

#include "win32/x_display.h"

#include <X11/Xatom.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace d3d9test {

namespace {

bool WindowManagerAnnounced()
{
    Display* display = xwin::XDisplay();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The call also succeeds when the property is missing, with a count of 0, so the count
    // decides.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return found;
}

// Openbox announces itself before it manages new windows: it is ready once it maps a window of ours.
bool WindowManagerMapsWindows()
{
    Display* display = xwin::XDisplay();
    const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the map request, or the MapNotify could be missed.
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    const bool mapped = WaitForMapNotify(display, probe, std::chrono::milliseconds(200));
    XDestroyWindow(display, probe);
    XSync(display, False);
    return mapped;
}

} // namespace

WindowManagerProcess::WindowManagerProcess()
{
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives a test program that is killed
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers inherited from the test
        // program.
        _exit(127);
    }
    if (m_pid < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
        m_running = WindowManagerAnnounced() && WindowManagerMapsWindows();
        if (!m_running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManagerProcess::~WindowManagerProcess()
{
    // A failed fork leaves -1, and kill(-1) would signal every process we may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Reaps the child, so no zombie stays behind.
    waitpid(m_pid, nullptr, 0);
}

} // namespace d3d9test
