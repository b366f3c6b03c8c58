/*
 * Starts the program as a child process and keeps its pid, through which the other methods poll,
 * measure and stop it.
 */
#include "saver_run.h"

#include "child_program.h"

#include <csignal>

SaverRun::SaverRun(const std::string& program, const std::vector<std::string>& arguments, const std::string& display)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    testsupport::ChildOptions options;
    options.environment = {{"DISPLAY", display}};
    m_pid = testsupport::StartProgram(command, options);
}

SaverRun::~SaverRun()
{
    kill(m_pid, SIGTERM);
    testsupport::WaitForProgram(m_pid, std::chrono::seconds(10));
}

// The zero timeout makes this a poll that returns without waiting for the program to end.
bool SaverRun::Running() const { return !testsupport::WaitForProgram(m_pid, std::chrono::milliseconds(0)); }

double SaverRun::CpuSeconds() const { return testsupport::ProcessCpuSeconds(m_pid); }
