#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// A file the child's output goes into: no pipe that fills when nobody reads it.
std::FILE* CaptureFile()
{
    std::FILE* file = std::tmpfile();
    if (!file)
        throw std::runtime_error("no temporary file for a child's output");
    fcntl(fileno(file), F_SETFD, FD_CLOEXEC); // the child has it as standard output or error only
    return file;
}

std::string Contents(std::FILE* file)
{
    if (!file)
        return {};
    const int fd = fileno(file);
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return {};
    std::string text(static_cast<size_t>(status.st_size), '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), 0); // leaves the child's offset alone
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// In the child: the capture file, or else the file at `path` (truncated), becomes `target`.
void Redirect(std::FILE* capture, const std::string& path, int target)
{
    const int fd = capture ? fileno(capture) : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && fd != target)
        dup2(fd, target);
}

// This process's environment with `changes` applied, as "NAME=value" words.
std::vector<std::string> MergedEnvironment(const Environment& changes)
{
    Environment merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string word = *entry;
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            merged[word.substr(0, equals)] = word.substr(equals + 1);
    }
    for (const auto& [name, value] : changes)
        merged[name] = value;
    std::vector<std::string> words;
    for (const auto& [name, value] : merged)
        words.push_back(name + "=" + value);
    return words;
}

std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildOptions& options)
{
    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = MergedEnvironment(options.environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    Start([&] {
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }, options);
}

ChildProcess::ChildProcess(const std::function<int()>& body, const ChildOptions& options)
{
    Start([&] {
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }, options);
}

void ChildProcess::Start(const std::function<void()>& inChild, const ChildOptions& options)
{
    m_ownGroup = options.ownProcessGroup;
    if (options.output.empty())
        m_output = CaptureFile();
    if (options.errors.empty())
        m_errors = CaptureFile();
    const pid_t parent = getpid();
    std::fflush(nullptr); // nothing buffered here is written twice
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid > 0) {
        if (m_ownGroup)
            setpgid(m_pid, m_pid); // also here, so that a signal sent at once reaches the group
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM); // servers then still remove their lock files
    if (getppid() != parent) // the parent died before the line above
        _exit(126);
    if (options.ownProcessGroup)
        setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0 && devNull != STDIN_FILENO)
        dup2(devNull, STDIN_FILENO);
    Redirect(m_output, options.output, STDOUT_FILENO);
    if (!options.errors.empty() && options.errors == options.output)
        dup2(STDOUT_FILENO, STDERR_FILENO);
    else
        Redirect(m_errors, options.errors, STDERR_FILENO);
    inChild();
    _exit(127);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_status) {
        Signal(SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_ownGroup && m_pid > 0)
        kill(-m_pid, SIGKILL); // whatever of the group is left
    if (m_output)
        std::fclose(m_output);
    if (m_errors)
        std::fclose(m_errors);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            m_status = status;
        else if (done < 0 || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
}

void ChildProcess::Signal(int signal)
{
    if (m_pid > 0 && !m_status) // once it has been waited for, its id may be another process's
        kill(m_ownGroup ? -m_pid : m_pid, signal);
}

void ChildProcess::Stop(std::chrono::milliseconds grace)
{
    Signal(SIGTERM);
    if (!WaitForExit(grace))
        Signal(SIGKILL);
    WaitForExit(std::chrono::seconds(10));
}

ChildResult ChildProcess::Finish(std::chrono::milliseconds timeout)
{
    ChildResult result;
    if (!WaitForExit(timeout)) {
        result.timedOut = true;
        Signal(SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
    result.exited = !result.timedOut && m_status && WIFEXITED(*m_status);
    result.exitCode = result.exited ? WEXITSTATUS(*m_status) : -1;
    result.out = Output();
    result.err = Errors();
    return result;
}

std::string ChildProcess::Output() const { return Contents(m_output); }

std::string ChildProcess::Errors() const { return Contents(m_errors); }

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

// The user and system time in a /proc stat file (a process's or a thread's).
double StatCpuSeconds(const std::string& path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty())
        return 0.0;
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stoull(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

double ProcessCpuSeconds(int pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

double ThreadCpuSeconds(int pid, int tid)
{
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
}

double ChildProcess::CpuSeconds() const { return ProcessCpuSeconds(m_pid); }

} // namespace testsupport
