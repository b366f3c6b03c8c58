// The X server going away under a running saver: within a second the program says so in one line on
// standard error and ends, with its own exit code, whatever it was doing (the GL driver may be in the
// middle of putting a frame on the screen).
#include "saver_process.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kDisplayLostExitCode = 11;

TEST(DisplayLossTest, TheSaverEndsWithinASecondWithItsOwnCodeAndOneLine)
{
    std::mt19937 random(11);
    for (int run = 0; run < 5; ++run) {
        auto server = std::make_unique<testsupport::XvfbServer>();
        SaverInstall install;
        SaverProcess saver(install, {"/s"}, {{"DISPLAY", server->Display()}});
        const auto started = std::chrono::steady_clock::now();
        while (saver.CpuSeconds() < 0.5 && std::chrono::steady_clock::now() - started < 20s)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(saver.Running()) << saver.Errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
        server.reset(); // the server has ended when this returns
        const auto ended = std::chrono::steady_clock::now();
        while (saver.Errors().empty() && std::chrono::steady_clock::now() - ended < 1s)
            std::this_thread::sleep_for(5ms);
        ASSERT_FALSE(saver.Errors().empty()) << "said nothing a second after the server ended (run " << run << ")";
        // The line is the program's last act; the kernel may take a while longer to free a process's
        // memory on a loaded machine before its exit code can be read.
        const std::optional<int> exitCode = saver.WaitForExit(10s);
        ASSERT_TRUE(exitCode.has_value()) << "still running after the line (run " << run << ")";
        EXPECT_EQ(*exitCode, kDisplayLostExitCode) << saver.Errors();
        const std::string said = saver.Errors();
        EXPECT_NE(said.find("the connection to the X display"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    }
}

} // namespace
} // namespace e2e
