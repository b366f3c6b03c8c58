// A program or a function run in a child process by a test or a benchmark: arguments and
// environment, standard output and standard error kept (or written to a file), a wait with a
// time-out, signals, and an end that no child outlives: the child dies with the thread that started
// it (PR_SET_PDEATHSIG), and the destructor kills it (with its process group, when it has one).
//
//     testsupport::ChildOptions options;
//     options.environment = {{"DISPLAY", ":5"}};
//     testsupport::ChildProcess saver({"sparkdrift", "/s"}, options);
//     ...
//     EXPECT_EQ(saver.WaitForExit(10s), 0) << saver.Errors();
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Environment = std::map<std::string, std::string>;

struct ChildOptions {
    Environment environment;      // added to this process's own, or replacing its values
    std::string output;           // a file for standard output; empty: kept for Output()
    std::string errors;           // a file for standard error (may be output's); empty: kept for Errors()
    bool ownProcessGroup = false; // signals then reach the child and everything it starts
};

// The user and system time process `pid` has used so far, all its threads together (0 once it is gone).
double ProcessCpuSeconds(int pid);
// The same for thread `tid` of process `pid` alone.
double ThreadCpuSeconds(int pid, int tid);

// The lines of a child's output.
std::vector<std::string> Lines(const std::string& text);

// How a child ended, and what it wrote.
struct ChildResult {
    bool exited = false; // ended by exit (not by a signal, not killed after the time-out)
    int exitCode = -1;   // when it exited
    bool timedOut = false;
    std::string out;
    std::string err;
    std::vector<std::string> OutLines() const { return Lines(out); }
};

class ChildProcess {
public:
    // Starts `command` (the program first, looked up in PATH; 127 is its exit code when it cannot
    // be run). Standard input is /dev/null. Throws std::runtime_error when no process can be made.
    explicit ChildProcess(const std::vector<std::string>& command, const ChildOptions& options = {});
    // Forks and runs `body` in the child; what it returns is the child's exit code.
    explicit ChildProcess(const std::function<int()>& body, const ChildOptions& options = {});
    ~ChildProcess(); // SIGKILL (to the group, when it has one), then waits
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return m_pid; }
    bool Running() { return !WaitForExit(std::chrono::milliseconds(0)); }
    // The exit code (128 + the signal when a signal ended it) once it ended within `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Sends `signal` to the child, or to its whole group when it has one; nothing once it has ended.
    void Signal(int signal);
    // SIGTERM, and SIGKILL when it has not ended within `grace`; waits for it.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(3));
    // Waits until it ended, killing it after `timeout`.
    ChildResult Finish(std::chrono::milliseconds timeout);

    // What it has written so far (empty when written to a file of the options).
    std::string Output() const;
    std::string Errors() const;
    // True once `text` is in Output() within `timeout`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);

    // The user and system time it has used so far, all its threads together.
    double CpuSeconds() const;

private:
    void Start(const std::function<void()>& inChild, const ChildOptions& options);

    int m_pid = -1;
    bool m_ownGroup = false;
    std::optional<int> m_status; // waitpid's, once it ended
    std::FILE* m_output = nullptr; // unlinked files the child writes into
    std::FILE* m_errors = nullptr;
};

} // namespace testsupport
