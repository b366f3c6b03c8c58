// Starts an X server program that reports its display number on a pipe (-displayfd), and ends it.
#pragma once

#include "child_process.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class XServerProcess {
public:
    // `arguments` follow the program name; "-displayfd N" is added. Throws std::runtime_error when
    // the server does not report its display within `startSeconds`.
    XServerProcess(const std::string& program, const std::vector<std::string>& arguments, int startSeconds);
    ~XServerProcess(); // SIGTERM, then SIGKILL after two seconds
    XServerProcess(const XServerProcess&) = delete;
    XServerProcess& operator=(const XServerProcess&) = delete;

    const std::string& Display() const { return m_display; } // ":N"

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_display;
};

} // namespace testsupport
