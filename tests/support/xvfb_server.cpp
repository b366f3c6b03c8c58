#include "xvfb_server.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string ReadDisplayNumber(int fd)
{
    std::string number;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            throw std::runtime_error("Xvfb did not report its display within 20 s");
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            throw std::runtime_error("Xvfb ended before reporting its display");
        if (c == '\n')
            return number;
        number += c;
    }
}

} // namespace

XvfbServer::XvfbServer(int width, int height)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fdText = std::to_string(pipeFds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", "+extension", "RANDR", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (m_pid < 0) {
        close(pipeFds[0]);
        throw std::runtime_error("fork failed");
    }
    try {
        m_display = ":" + ReadDisplayNumber(pipeFds[0]);
    } catch (...) {
        close(pipeFds[0]);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw;
    }
    close(pipeFds[0]);
}

// Asks the server to end, and ends it by force when it has not gone within two seconds.
XvfbServer::~XvfbServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testsupport
