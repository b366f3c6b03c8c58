// Other programs started by tests and benchmarks: the program itself, a host, an X server.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Environment = std::map<std::string, std::string>;

struct ChildOptions {
    Environment environment;       // added to this process's own, or replacing its values
    std::string output = "/dev/null"; // standard output; standard input is always /dev/null
    std::string errors = "/dev/null"; // standard error
    bool ownProcessGroup = false;  // so that the child and all it starts can be signalled at once
};

// Starts `arguments` (the program first, looked up in PATH) and returns its process id; throws
// std::runtime_error when no process can be made.
int StartProgram(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// The exit code of `pid` (128 + the signal when a signal ended it) once it ended within `timeout`;
// nullopt when it still runs, or when it is no child of this process (any more: already waited for).
std::optional<int> WaitForProgram(int pid, std::chrono::milliseconds timeout);

// The user and system time that process `pid` has used so far, all its threads together.
double ProcessCpuSeconds(int pid);

} // namespace testsupport
