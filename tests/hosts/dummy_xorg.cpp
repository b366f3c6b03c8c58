/*
 * Starts an Xorg server as a child process, learns its display number through a pipe, and then
 * lights a second monitor with xrandr. The constructor returns only after both steps, so Display()
 * can be used at once. The server's configuration and log lie in the object's temporary folder,
 * and the destructor stops the server before that folder member is destroyed.
 */
#include "dummy_xorg.h"

#include "host_process.h"

#include <csignal>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hosts {

namespace {

// The virtual screen of 1280 x 480 has room for exactly two monitors of 640 x 480 side by side.
constexpr char kConfig[] = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 1280 480
  EndSubSection
EndSection
)";

// Waits up to 20 seconds for each byte. If the server exits first, the pipe reaches its end, read
// returns 0 and this throws.
std::string ReadLine(int fd)
{
    std::string line;
    for (char c = 0; c != '\n';) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0 || read(fd, &c, 1) != 1)
            throw std::runtime_error("Xorg did not report its display");
        if (c != '\n')
            line += c;
    }
    return line;
}

} // namespace

DummyXorg::DummyXorg()
{
    const std::string config = m_folder.File("xorg.conf");
    std::ofstream(config) << kConfig;
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // With -displayfd the server picks a free display itself and writes its number to this
        // descriptor: "1" and a newline become ":1".
        const std::string fd = std::to_string(fds[1]);
        const std::string log = m_folder.File("xorg.log");
        execlp("Xorg", "Xorg", "-displayfd", fd.c_str(), "-config", config.c_str(), "-configdir", m_folder.Path().c_str(),
               "-logfile", log.c_str(), "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts",
               static_cast<char*>(nullptr));
        // Reached only when Xorg could not be executed; _exit skips the cleanup that belongs to
        // the parent process.
        _exit(127);
    }
    // While the parent held the writing end open, the pipe would never report its end after the
    // server's death.
    close(fds[1]);
    try {
        m_display = ":" + ReadLine(fds[0]);
    } catch (...) {
        close(fds[0]);
        // The destructor does not run for a constructor that throws, so the server is killed and
        // reaped here.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw;
    }
    close(fds[0]);
    TurnOnSecondMonitor();
}

DummyXorg::~DummyXorg()
{
    kill(m_pid, SIGTERM);
    // Allows 300 waits of 10 ms, about 3 seconds, for an orderly end before SIGKILL.
    for (int waited = 0; waited < 300; ++waited) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

// The dummy driver starts with one output lit; the second gets the same mode, to the right.
void DummyXorg::TurnOnSecondMonitor()
{
    const Environment environment{{"DISPLAY", m_display}};
    const std::string mode = std::to_string(kMonitorWidth) + "x" + std::to_string(kMonitorHeight);
    if (RunHostCommand({"xrandr", "--addmode", "DUMMY1", mode}, environment) != 0 ||
        RunHostCommand({"xrandr", "--output", "DUMMY1", "--mode", mode, "--right-of", "DUMMY0"}, environment) != 0)
        throw std::runtime_error("xrandr could not turn on the second monitor");
}

} // namespace hosts
