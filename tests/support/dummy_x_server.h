// A private Xorg server with the "dummy" video driver: unlike Xvfb it offers a real list of modes and
// several outputs (DUMMY0, DUMMY1, ...), laid out and switched with xrandr as on a real desktop.
#pragma once

#include "temp_folder.h"
#include "x_server_process.h"

#include <string>
#include <vector>

namespace testsupport {

struct OutputSize {
    int width = 0;
    int height = 0;
};

class DummyXServer {
public:
    // One output per size, left to right, the first one primary. Throws std::runtime_error when Xorg
    // cannot start (it needs root) or xrandr cannot lay the outputs out.
    explicit DummyXServer(const std::vector<OutputSize>& outputs);

    const std::string& Display() const { return m_process.Display(); } // ":N"
    // Switches output `index` to another of its modes (the screen follows the new layout).
    void SetMode(int index, OutputSize size);

private:
    void Xrandr(const std::vector<std::string>& arguments);

    CTempFolder m_folder{"sparkdrift-xorg"};
    XServerProcess m_process;
    std::vector<OutputSize> m_outputs;
};

} // namespace testsupport
