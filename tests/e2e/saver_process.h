// The real sparkdrift program, started from a private copy in a temporary folder so that its settings
// file (beside the executable) belongs to the test alone.
#pragma once

#include "temp_folder.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class SaverInstall {
public:
    SaverInstall(); // copies the program into a new temporary folder, removed with this

    const std::string& Folder() const { return m_folder.Path(); }
    const std::string& Executable() const { return m_executable; }
    std::string SettingsPath() const;          // sparkdrift.ini beside the program
    std::optional<std::string> ReadSettings() const; // nullopt when the file does not exist
    void WriteSettings(const std::string& text) const;

private:
    CTempFolder m_folder{"sparkdrift-e2e"};
    std::string m_executable;
};

class SaverProcess {
public:
    // Starts the installed program with the given command-line words, DISPLAY as in this process. Its
    // runtime folder (where the one-copy lock lives) and configuration folder are the install's own, so
    // tests running side by side never see each other's copies. `environment` replaces or adds more.
    SaverProcess(const SaverInstall& install, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ~SaverProcess(); // kills the process if it still runs
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    int Pid() const { return m_pid; }
    bool Running();
    // The exit code once the process ended within `timeout`; nullopt if it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    void Kill(int signal);
    std::string StandardError() const; // what the program wrote to standard error so far
    std::string StandardOutput() const; // and to standard output
    double CpuSeconds() const;          // user and system time the process has used so far

private:
    int m_pid = -1;
    std::optional<int> m_exitCode;
    std::string m_stderrPath;
    std::string m_stdoutPath;
};

} // namespace e2e
