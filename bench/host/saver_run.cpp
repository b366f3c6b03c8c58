/*
 * Puts the program in front of its arguments, as in program then /s, starts it through
 * ChildProcess with DISPLAY set, and stops it on destruction with a ten-second limit.
 */
#include "saver_run.h"

#include <chrono>

namespace {

std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

SaverRun::SaverRun(const std::string& program, const std::vector<std::string>& arguments, const std::string& display)
    : ChildProcess(Command(program, arguments), {{{"DISPLAY", display}}, "/dev/null", "/dev/null"})
{
}

SaverRun::~SaverRun() { Stop(std::chrono::seconds(10)); }
