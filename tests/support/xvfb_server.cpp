/*
 * Builds the Xvfb command line and hands it to XServerProcess, which starts the server and waits
 * for its display.
 */
#include "xvfb_server.h"

namespace testsupport {

namespace {

std::vector<std::string> XvfbArguments(int width, int height, int screens)
{
    std::vector<std::string> arguments{"-nolisten", "tcp", "-noreset", "+extension", "RANDR"};
    // With 640, 480 and 2 this adds "-screen 0 640x480x24 -screen 1 640x480x24".
    for (int i = 0; i < screens; ++i)
        arguments.insert(arguments.end(),
                         {"-screen", std::to_string(i), std::to_string(width) + "x" + std::to_string(height) + "x24"});
    return arguments;
}

} // namespace

XvfbServer::XvfbServer(int width, int height, int screens) : m_process("Xvfb", XvfbArguments(width, height, screens), 20)
{
}

} // namespace testsupport
