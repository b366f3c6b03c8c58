// Runs a test scenario in a child process of its own: the framework is one per process, as in the
// program, and a crash, a hang or an open message box of the scenario cannot take the test down.
// The child's standard output and standard error are collected separately.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct ChildResult {
    bool exited = false;   // ended by exit (not by a signal, not killed after the time-out)
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
    std::vector<std::string> OutLines() const;
};

class ChildProcess {
public:
    // Forks and runs `body` in the child; its result is the child's exit code.
    explicit ChildProcess(const std::function<int()>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects output until `text` has appeared on standard error; false at the time-out or when the
    // child ended first.
    bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout);
    // Collects output for up to `wait`; false once the child has ended (both pipes closed).
    bool Running(std::chrono::milliseconds wait) { return Pump(wait); }
    // What the child has written so far.
    const ChildResult& SoFar() const { return m_result; }
    // Collects output until the child has ended; kills it after the time-out.
    ChildResult Finish(std::chrono::milliseconds timeout);

private:
    // Reads what is there within `wait`; false once both pipes are closed.
    bool Pump(std::chrono::milliseconds wait);

    int m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    ChildResult m_result;
};

// Writes one line to standard output at once (unbuffered, so a crash keeps what came before).
void Record(const std::string& line);
