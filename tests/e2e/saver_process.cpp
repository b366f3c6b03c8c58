#include "saver_process.h"

#include "child_program.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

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

SaverProcess::SaverProcess(const SaverInstall& install, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment)
{
    static int counter = 0;
    m_stderrPath = install.Folder() + "/stderr-" + std::to_string(++counter) + ".txt";
    m_stdoutPath = install.Folder() + "/stdout-" + std::to_string(counter) + ".txt";
    std::vector<std::string> command{install.Executable()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    testsupport::ChildOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", install.Folder()}, {"XDG_CONFIG_HOME", install.Folder() + "/config"}};
    for (const auto& [name, value] : environment)
        options.environment[name] = value;
    options.errors = m_stderrPath;
    options.output = m_stdoutPath;
    m_pid = testsupport::StartProgram(command, options);
}

SaverProcess::~SaverProcess()
{
    if (Running()) {
        kill(m_pid, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
}

bool SaverProcess::Running() { return !WaitForExit(std::chrono::milliseconds(0)).has_value(); }

std::optional<int> SaverProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    if (!m_exitCode)
        m_exitCode = testsupport::WaitForProgram(m_pid, timeout);
    return m_exitCode;
}

void SaverProcess::Kill(int signal) { kill(m_pid, signal); }

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SaverProcess::StandardError() const { return FileText(m_stderrPath); }

std::string SaverProcess::StandardOutput() const { return FileText(m_stdoutPath); }

double SaverProcess::CpuSeconds() const { return testsupport::ProcessCpuSeconds(m_pid); }

} // namespace e2e
