/*
 * Gives a test its own copy of the program and runs it as a child process. The install makes the
 * copy first; a process then takes its command and environment from that install, and the helpers
 * at the end turn bounded waits into a value or a test failure.
 */
#include "saver_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

// Relies on m_folder being declared before m_executable, as members are initialised in declaration
// order.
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
    // An empty file inserts nothing and sets failbit on text, yet str() still gives "", distinct
    // from nullopt.
    text << in.rdbuf();
    return text.str();
}

void SaverInstall::WriteSettings(const std::string& text) const { CTempFolder::Write(SettingsPath(), text); }

namespace {

std::vector<std::string> Command(const SaverInstall& install, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& launcher)
{
    // With launcher {"prlimit", "--"} and arguments {"/s"} this gives prlimit, --, the executable,
    // /s.
    std::vector<std::string> command = launcher;
    command.push_back(install.Executable());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

testsupport::ChildOptions Options(const SaverInstall& install, const testsupport::Environment& environment)
{
    testsupport::ChildOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", install.Folder()}, {"XDG_CONFIG_HOME", install.Folder() + "/config"}};
    // Assigned after the defaults, so a test's own XDG_RUNTIME_DIR replaces the install's folder.
    for (const auto& [name, value] : environment)
        options.environment[name] = value;
    return options;
}

} // namespace

SaverProcess::SaverProcess(const SaverInstall& install, const std::vector<std::string>& arguments,
                           const testsupport::Environment& environment,
                           const std::vector<std::string>& launcher)
    : ChildProcess(Command(install, arguments, launcher), Options(install, environment))
{
}

int ExitCodeWithin(SaverProcess& saver, std::chrono::milliseconds timeout)
{
    return saver.WaitForExit(timeout).value_or(-1);
}

void StillRunsAfter(SaverProcess& saver, std::chrono::milliseconds wait)
{
    EXPECT_FALSE(saver.WaitForExit(wait).has_value()) << "the saver ended: " << saver.Errors();
}

} // namespace e2e
