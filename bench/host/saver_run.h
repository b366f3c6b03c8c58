// One run of the program with the given command-line words on a display, ended by SIGTERM as the
// hosts end it; CpuSeconds() is the processor time it has used (all its threads).
#pragma once

#include "child_process.h"

#include <string>
#include <vector>

class SaverRun : public testsupport::ChildProcess {
public:
    SaverRun(const std::string& program, const std::vector<std::string>& arguments, const std::string& display);
    ~SaverRun();
};
