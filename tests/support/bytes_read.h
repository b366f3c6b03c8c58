// How many bytes this process has read (through read() and its kind, from files and sockets alike):
// for tests that a file is read once. 0 where the system does not tell (/proc/self/io is Linux's).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

inline uint64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        uint64_t value = 0;
        io >> value;
        if (name == "rchar:")
            return value;
    }
    return 0;
}

} // namespace testsupport
