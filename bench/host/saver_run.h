// One run of the program with the given command-line words on a display, ended by SIGTERM as the
// hosts end it, and the processor time it has used (all its threads).
#pragma once

#include <string>
#include <vector>

class SaverRun {
public:
    SaverRun(const std::string& program, const std::vector<std::string>& arguments, const std::string& display);
    ~SaverRun();
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;

    bool Running() const;
    double CpuSeconds() const; // user and system time so far

private:
    int m_pid = -1;
};
