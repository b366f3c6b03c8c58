/*
 * Runs an X server as a child process and learns its display from a pipe. The constructor forks,
 * the child executes the server with the pipe's write end, and the parent blocks in
 * ReadDisplayNumber until a full line has come. EndProcess stops and reaps the child, both in the
 * destructor and when the start fails.
 */
#include "x_server_process.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string ReadDisplayNumber(int fd, int startSeconds)
{
    std::string number;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, startSeconds * 1000) <= 0)
            throw std::runtime_error("the X server did not report its display in time");
        char c;
        const ssize_t n = read(fd, &c, 1);
        // 0 means that no write end is open any more: the server exited or could not be executed.
        if (n <= 0)
            throw std::runtime_error("the X server ended before reporting its display");
        if (c == '\n')
            return number;
        number += c;
    }
}

void EndProcess(int pid)
{
    kill(pid, SIGTERM);
    // 200 waits of 10 ms give the server two seconds to end by itself; waitpid also reaps it, so
    // no zombie remains.
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

XServerProcess::XServerProcess(const std::string& program, const std::vector<std::string>& arguments,
                               int startSeconds)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    // The child inherits the descriptor under the same number, so the text stays valid after fork
    // and exec.
    std::vector<std::string> words{program, "-displayfd", std::to_string(pipeFds[1])};
    words.insert(words.end(), arguments.begin(), arguments.end());
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives a test program that is killed
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the test program.
        _exit(127);
    }
    // While the parent held this end open, read would never report the end of the pipe if the
    // server died.
    close(pipeFds[1]);
    if (m_pid < 0) {
        close(pipeFds[0]);
        throw std::runtime_error("fork failed");
    }
    try {
        m_display = ":" + ReadDisplayNumber(pipeFds[0], startSeconds);
    } catch (...) {
        close(pipeFds[0]);
        // The destructor does not run when a constructor throws, so the child must be ended here.
        EndProcess(m_pid);
        throw;
    }
    close(pipeFds[0]);
}

XServerProcess::~XServerProcess()
{
    if (m_pid > 0)
        EndProcess(m_pid);
}

} // namespace testsupport
