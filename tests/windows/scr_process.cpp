/*
 * Copies the built saver into a temporary folder, starts that copy and waits for its exit code. A
 * CScrInstall has to exist first, because CScrProcess takes the program's path from it; the
 * process object then owns the handle until its destructor.
 */
#include "scr_process.h"

#include "build_path.h"
#include "process_start.h"
#include "test_windows.h"

#include <filesystem>

namespace scrtest {

std::string BuiltProgramPath()
{
    return BuildPath(SPARKDRIFT_SCR);
}

CScrInstall::CScrInstall() : m_program(m_folder.File("sparkdrift.scr"))
{
    std::filesystem::copy_file(BuiltProgramPath(), m_program);
}

std::string CScrInstall::SettingsPath() const
{
    return m_folder.File("sparkdrift.ini");
}

std::optional<std::string> CScrInstall::ReadSettings() const
{
    if (!std::filesystem::exists(SettingsPath()))
        return std::nullopt;
    return CTempFolder::Read(SettingsPath());
}

CScrProcess::CScrProcess(const CScrInstall& install, const std::string& arguments)
{
    // The quotes keep a path with spaces together as the program's name.
    std::string commandLine = "\"" + install.Program() + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (StartProcess(commandLine, FALSE, 0, startup, process)) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
    }
}

CScrProcess::~CScrProcess()
{
    if (!m_process)
        return;
    if (!WaitForExit(0ms)) {
        TerminateProcess(m_process, 99);
        // TerminateProcess returns before the process is gone, so it gets up to 5 seconds to end.
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

std::optional<DWORD> CScrProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    if (!m_process)
        return std::nullopt;
    // Each check waits 0 ms, so it never holds up the message pumping.
    if (!PumpUntil([&] { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }, timeout))
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

} // namespace scrtest
