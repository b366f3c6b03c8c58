// A program of a real screen-saver host (daemon, locker, command tool), started in a process group
// of its own with the environment it is given and its output in a log file. When the tests run as
// root it runs as the unprivileged user "nobody", as XScreenSaver insists.
#pragma once

#include "child_process.h"

#include <chrono>
#include <string>
#include <vector>

namespace hosts {

using testsupport::Environment;

class HostProcess : public testsupport::ChildProcess {
public:
    // `arguments` starts with the program; `environment` adds to or replaces this process's own.
    HostProcess(const std::vector<std::string>& arguments, const Environment& environment, const std::string& log);
    ~HostProcess(); // ends its whole process group: SIGTERM, then SIGKILL

    std::string Log() const; // its standard output and error so far

private:
    std::string m_log;
};

// Runs the program to its end (at most `timeout`); its exit code, or -1 when it had to be ended.
int RunHostCommand(const std::vector<std::string>& arguments, const Environment& environment,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

// `arguments` run as the user the hosts run as: "nobody" when this process is root, else itself.
std::vector<std::string> AsHostUser(const std::vector<std::string>& arguments);
// Makes `path` belong to that user.
void GiveToHostUser(const std::string& path);

// The ids of the running processes (zombies left out) whose program is `executable`.
std::vector<int> ProcessesOf(const std::string& executable);
// The command-line words of a process.
std::vector<std::string> CommandLineOf(int pid);

} // namespace hosts
