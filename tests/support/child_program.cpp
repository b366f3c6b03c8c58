/*
 * Starts programs with fork and exec, waits for them by polling, and reads their processor time
 * from /proc. The id returned by StartProgram is what the other two functions take. A program's
 * exit status can be collected only once, so after WaitForProgram has returned a code, the id must
 * not be used again.
 */
#include "child_program.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

void Redirect(const std::string& path, int flags, int target)
{
    const int fd = open(path.c_str(), flags, 0644);
    // If open already returned the target's number, closing it would undo the redirection.
    if (fd >= 0 && fd != target) {
        dup2(fd, target);
        close(fd);
    }
}

} // namespace

int StartProgram(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    const int pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid > 0) {
        // Parent and child both set the group, so it exists whichever runs first: before the
        // caller can signal it, and before the new program starts.
        if (options.ownProcessGroup)
            setpgid(pid, pid);
        return pid;
    }
    if (options.ownProcessGroup)
        setpgid(0, 0);
    for (const auto& [name, value] : options.environment)
        setenv(name.c_str(), value.c_str(), 1);
    Redirect("/dev/null", O_RDONLY, STDIN_FILENO);
    Redirect(options.output, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    // One shared descriptor keeps a single file position. Opening the same file twice would let
    // the two streams overwrite each other.
    if (options.errors == options.output)
        dup2(STDOUT_FILENO, STDERR_FILENO);
    else
        Redirect(options.errors, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    // The pointers refer to the strings in arguments, which stay alive until exec replaces the
    // process.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec failed. _exit skips the exit handlers and buffered output copied from
    // the parent; 127 is the shell's code for a command not found.
    _exit(127);
}

std::optional<int> WaitForProgram(int pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs. The check comes before the deadline test, so
        // even a zero timeout notices a child that has ended.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) // no such child (any more)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

double ProcessCpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty())
        return 0.0;
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    // The text after the parenthesis starts at field 3; fields 14 and 15 are user and system time
    // in clock ticks. With 100 ticks a second, 150 and 50 give 2.0 seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stoull(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace testsupport
