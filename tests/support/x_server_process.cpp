/*
 * Starts an X server with the write end of a pipe and builds the display name from the number it
 * writes there. The constructor returns only once that line is complete, so Display() is usable
 * from the start.
 */
#include "x_server_process.h"

#include <chrono>
#include <stdexcept>

#include <poll.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string ReadDisplayNumber(int fd, int startSeconds)
{
    std::string number;
    for (;;) {
        // The limit applies to each byte, not to the whole number, as poll starts afresh on every
        // turn.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, startSeconds * 1000) <= 0)
            throw std::runtime_error("the X server did not report its display in time");
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            throw std::runtime_error("the X server ended before reporting its display");
        // The newline ends the number: "97" and a newline become the display ":97".
        if (c == '\n')
            return number;
        number += c;
    }
}

} // namespace

XServerProcess::XServerProcess(const std::string& program, const std::vector<std::string>& arguments,
                               int startSeconds)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> words{program, "-displayfd", std::to_string(pipeFds[1])};
    words.insert(words.end(), arguments.begin(), arguments.end());
    try {
        m_server = std::make_unique<ChildProcess>(words, ChildOptions{{}, "/dev/null", "/dev/null"});
        close(pipeFds[1]); // the server's alone now: the read ends when it dies
        // Marks the end as closed, so the handler below does not close the same descriptor twice.
        pipeFds[1] = -1;
        m_display = ":" + ReadDisplayNumber(pipeFds[0], startSeconds);
    } catch (...) {
        close(pipeFds[0]);
        if (pipeFds[1] >= 0)
            close(pipeFds[1]);
        throw; // the server, if any, ends with m_server
    }
    close(pipeFds[0]);
}

XServerProcess::~XServerProcess()
{
    m_server->Stop(std::chrono::seconds(2));
}

} // namespace testsupport
