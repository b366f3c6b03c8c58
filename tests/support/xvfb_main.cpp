// main() for test programs that need an X server: starts a private Xvfb, points DISPLAY at it and
// runs every test against it.
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {
std::unique_ptr<XvfbServer> g_server;
}

XvfbServer& ProcessXServer() { return *g_server; }

} // namespace testsupport

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    testsupport::g_server = std::make_unique<testsupport::XvfbServer>();
    setenv("DISPLAY", testsupport::g_server->Display().c_str(), 1);
    const int result = RUN_ALL_TESTS();
    testsupport::g_server.reset();
    return result;
}
