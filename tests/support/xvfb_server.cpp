#include "xvfb_server.h"

namespace testsupport {

XvfbServer::XvfbServer(int width, int height)
    : m_process("Xvfb",
                {"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                 "-noreset", "+extension", "RANDR"},
                20)
{
}

} // namespace testsupport
