// The child-process helper itself: what the tests rely on when they start programs.
#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildOptions;
using testsupport::ChildProcess;

// Running, or stopped: not gone and not a zombie (which a container's first process may never reap).
bool Alive(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    const size_t end = text.rfind(')'); // the command name, in parentheses, may hold blanks
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

TEST(ChildProcess, KeepsOutputAndErrorsApartAndGivesTheExitCode)
{
    ChildProcess child({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(child.WaitForExit(20s), 3);
    EXPECT_EQ(child.Output(), "out\n");
    EXPECT_EQ(child.Errors(), "err\n");
}

TEST(ChildProcess, AddsToTheEnvironmentAndKeepsTheRest)
{
    setenv("SPARKDRIFT_KEPT", "kept", 1);
    ChildOptions options;
    options.environment = {{"SPARKDRIFT_ADDED", "added"}};
    ChildProcess child({"sh", "-c", "echo $SPARKDRIFT_KEPT $SPARKDRIFT_ADDED"}, options);
    EXPECT_EQ(child.Finish(20s).out, "kept added\n");
    unsetenv("SPARKDRIFT_KEPT");
}

// Nobody reads while it writes: a child that writes much more than a pipe holds still ends.
TEST(ChildProcess, AChildWritingMuchIsNeverBlocked)
{
    ChildProcess child([] {
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 4; ++i)
            if (write(STDOUT_FILENO, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                return 1;
        return 0;
    });
    const testsupport::ChildResult result = child.Finish(20s);
    EXPECT_TRUE(result.exited && result.exitCode == 0);
    EXPECT_EQ(result.out.size(), 4u << 20);
}

TEST(ChildProcess, ASignalEndingItIsTold)
{
    ChildProcess child({"sleep", "60"});
    child.Signal(SIGTERM);
    EXPECT_EQ(child.WaitForExit(20s), 128 + SIGTERM);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, AProgramThatCannotRunEndsWith127)
{
    ChildProcess child({"/nonexistent/program"});
    EXPECT_EQ(child.WaitForExit(20s), 127);
}

// A test program killed before its destructors run leaves nothing behind: the child it started dies
// with it. (The program here is a child of ours that starts a sleeper and ends at once.)
TEST(ChildProcess, DiesWithTheProcessThatStartedIt)
{
    ChildProcess program([] {
        auto* sleeper = new ChildProcess({"sleep", "60"}); // never destroyed
        std::printf("%d\n", sleeper->Pid());
        std::fflush(stdout);
        _exit(0);
        return 0;
    });
    ASSERT_EQ(program.WaitForExit(20s), 0);
    const int sleeper = std::stoi(program.Output());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Alive(sleeper) && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    EXPECT_FALSE(Alive(sleeper)) << "the sleeper outlived the process that started it";
}

TEST(ChildProcess, DestroyingItEndsTheWholeGroup)
{
    int grandchild = 0;
    {
        ChildOptions options;
        options.ownProcessGroup = true;
        ChildProcess child({"sh", "-c", "sleep 60 & echo $!; wait"}, options);
        ASSERT_TRUE(child.WaitForOutput("\n", 20s));
        grandchild = std::stoi(child.Output());
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Alive(grandchild) && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    EXPECT_FALSE(Alive(grandchild));
}

} // namespace
