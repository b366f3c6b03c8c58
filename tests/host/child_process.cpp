/*
 * Runs a function in a forked child and gathers its standard output and standard error through two
 * pipes. The parent reads only in Pump, which WaitForErr and Finish call in slices of 20 ms until
 * their deadline; the text collects in m_result, and a descriptor of -1 marks a pipe that has
 * closed. Finish reaps the child and fills in how it ended, while the destructor kills and reaps a
 * child that was not finished. Record is the writing side for scenarios, and OutLines splits what
 * arrived into lines again.
 */
#include "child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<std::string> ChildResult::OutLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void Record(const std::string& line)
{
    const std::string text = line + "\n";
    size_t written = 0;
    // write may accept only part of the text, so the loop goes on from where it stopped; an error
    // drops the rest silently.
    while (written < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}

ChildProcess::ChildProcess(const std::function<int()>& body)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        std::abort();
    // Buffered output would otherwise be copied by fork and written by both processes.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        const int code = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the test program. It
        // does not flush stdio either, hence the fflush before it.
        _exit(code);
    }
    // The parent must give up its write ends, or reading would never reach the end of the output
    // after the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0)
        close(m_outFd);
    if (m_errFd >= 0)
        close(m_errFd);
}

bool ChildProcess::Pump(std::chrono::milliseconds wait)
{
    pollfd fds[2];
    int count = 0;
    if (m_outFd >= 0)
        fds[count++] = {m_outFd, POLLIN, 0};
    if (m_errFd >= 0)
        fds[count++] = {m_errFd, POLLIN, 0};
    if (count == 0)
        return false;
    // Nothing to read yet is no sign of the end, so the caller may try again.
    if (poll(fds, count, static_cast<int>(wait.count())) <= 0)
        return true;
    for (int i = 0; i < count; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[4096];
        // One read per pipe and call; longer output stays in the pipe for the next call. After a
        // hang-up the remaining data still comes first, and only then does read return 0.
        const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
        const bool isOut = fds[i].fd == m_outFd;
        if (n > 0) {
            (isOut ? m_result.out : m_result.err).append(chunk, static_cast<size_t>(n));
        } else {
            close(fds[i].fd);
            (isOut ? m_outFd : m_errFd) = -1;
        }
    }
    return true;
}

bool ChildProcess::WaitForErr(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches all the text so far, so a match split over two reads, or one that arrived before
    // this call, is found.
    while (m_result.err.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !Pump(std::chrono::milliseconds(20)))
            return m_result.err.find(text) != std::string::npos;
    }
    return true;
}

ChildResult ChildProcess::Finish(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && Pump(std::chrono::milliseconds(20))) {
    }
    // A pipe still open after the loop means the deadline passed, not that the output ended.
    if (m_outFd >= 0 || m_errFd >= 0) {
        m_result.timedOut = true;
        kill(m_pid, SIGKILL);
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    // Keeps the destructor from signalling a process id that has already been reaped.
    m_pid = -1;
    m_result.exited = !m_result.timedOut && WIFEXITED(status);
    m_result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_result;
}
