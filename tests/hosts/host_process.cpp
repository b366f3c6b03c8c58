#include "host_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hosts {

namespace {

namespace fs = std::filesystem;

bool RunningAsRoot() { return geteuid() == 0; }

void SignalGroup(int pid, int signal)
{
    if (pid > 0)
        kill(-pid, signal);
}

} // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments, const Environment& environment,
                         const std::string& log)
    : m_log(log)
{
    m_pid = fork();
    if (m_pid == 0) {
        setpgid(0, 0);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    setpgid(m_pid, m_pid);
}

HostProcess::~HostProcess()
{
    SignalGroup(m_pid, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(3)))
        SignalGroup(m_pid, SIGKILL);
    WaitForExit(std::chrono::seconds(3));
    SignalGroup(m_pid, SIGKILL); // whatever of the group is left
}

bool HostProcess::Running() { return !WaitForExit(std::chrono::milliseconds(0)).has_value(); }

std::optional<int> HostProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_exitCode;
}

std::string HostProcess::Log() const
{
    std::ifstream in(m_log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunHostCommand(const std::vector<std::string>& arguments, const Environment& environment,
                   std::chrono::milliseconds timeout)
{
    HostProcess process(arguments, environment, "/dev/null");
    return process.WaitForExit(timeout).value_or(-1);
}

std::vector<std::string> AsHostUser(const std::vector<std::string>& arguments)
{
    if (!RunningAsRoot())
        return arguments;
    std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

void GiveToHostUser(const std::string& path)
{
    if (!RunningAsRoot())
        return;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to the user nobody");
}

std::vector<int> ProcessesOf(const std::string& executable)
{
    std::vector<int> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (fs::read_symlink(entry.path() / "exe", ignored) == fs::path(executable))
            found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<std::string> CommandLineOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');)
        words.push_back(word);
    return words;
}

} // namespace hosts
