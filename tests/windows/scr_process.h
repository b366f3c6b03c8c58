// The real sparkdrift.scr, copied into a temporary folder of the test's own (so that its settings
// file, beside it, belongs to the test) and started there with a command line.
#pragma once

#include "temp_folder.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace scrtest {

// The program as the build made it, in Windows' form of its path.
std::string BuiltProgramPath();

class CScrInstall {
public:
    CScrInstall(); // copies the program, removed with this

    const std::string& Program() const { return m_program; }
    std::string SettingsPath() const; // sparkdrift.ini beside the program
    std::optional<std::string> ReadSettings() const;

private:
    CTempFolder m_folder{"sparkdrift-scr"};
    std::string m_program;
};

class CScrProcess {
public:
    // Starts the installed program with `arguments` after its name, as the system's control panel does.
    CScrProcess(const CScrInstall& install, const std::string& arguments);
    ~CScrProcess(); // ends the process if it still runs
    CScrProcess(const CScrProcess&) = delete;
    CScrProcess& operator=(const CScrProcess&) = delete;

    bool Started() const { return m_process != nullptr; }
    // The exit code once the process ended within `timeout` (this thread's messages answered meanwhile);
    // nullopt if it still runs.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);

private:
    HANDLE m_process = nullptr;
};

} // namespace scrtest
