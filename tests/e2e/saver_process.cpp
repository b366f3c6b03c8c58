#include "saver_process.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

SaverInstall::SaverInstall() : m_executable(m_folder.File("sparkdrift"))
{
    fs::copy_file(SPARKDRIFT_EXE, m_executable);
}

std::string SaverInstall::SettingsPath() const { return m_folder.File("sparkdrift.ini"); }

std::optional<std::string> SaverInstall::ReadSettings() const
{
    std::ifstream in(SettingsPath(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SaverInstall::WriteSettings(const std::string& text) const { CTempFolder::Write(SettingsPath(), text); }

SaverProcess::SaverProcess(const SaverInstall& install, const std::vector<std::string>& arguments)
{
    static int counter = 0;
    const std::string& executable = install.Executable();
    m_stderrPath = install.Folder() + "/stderr-" + std::to_string(++counter) + ".txt";
    m_pid = fork();
    if (m_pid == 0) {
        setenv("XDG_RUNTIME_DIR", install.Folder().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (install.Folder() + "/config").c_str(), 1);
        const int err = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

SaverProcess::~SaverProcess()
{
    if (Running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool SaverProcess::Running() { return !WaitForExit(std::chrono::milliseconds(0)).has_value(); }

std::optional<int> SaverProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exitCode;
}

void SaverProcess::Kill(int signal) { kill(m_pid, signal); }

std::string SaverProcess::StandardError() const
{
    std::ifstream in(m_stderrPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double SaverProcess::CpuSeconds() const
{
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long userTicks = 0, systemTicks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            userTicks = std::stoull(field);
        if (i == 15)
            systemTicks = std::stoull(field);
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace e2e
