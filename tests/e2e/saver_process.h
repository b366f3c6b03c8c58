// The real sparkdrift program, started from a private copy in a temporary folder so that its settings
// file (beside the executable) belongs to the test alone.
#pragma once

#include "child_process.h"
#include "temp_folder.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr char kMainTitle[] = "Sparkdrift"; // the title of the program's main window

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

// The installed program in a child process, killed with this if it still runs. Its runtime folder
// (where the one-copy lock lives) and configuration folder are the install's own, so tests running
// side by side never see each other's copies. DISPLAY is this process's; `environment` replaces or
// adds more. What it writes is kept (Output(), Errors()).
class SaverProcess : public testsupport::ChildProcess {
public:
    // `launcher` is a command that runs the program, its words before the program's (prlimit ...).
    SaverProcess(const SaverInstall& install, const std::vector<std::string>& arguments,
                 const testsupport::Environment& environment = {},
                 const std::vector<std::string>& launcher = {});
};

// The exit code, or -1 when the program still runs after `timeout`.
int ExitCodeWithin(SaverProcess& saver, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Expects (a gtest failure when not) the program still to run after `wait`.
void StillRunsAfter(SaverProcess& saver, std::chrono::milliseconds wait);

} // namespace e2e
