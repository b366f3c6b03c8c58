#include "host/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
    const char* text;
    SaverMode mode;
    bool parentIsForegroundWindow;
    intptr_t previewParent;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ChoosesModeAndParent)
{
    const CommandLineCase& c = GetParam();
    const RunRequest request = ParseCommandLine(c.text);
    EXPECT_EQ(request.mode, c.mode);
    EXPECT_EQ(request.parentIsForegroundWindow, c.parentIsForegroundWindow);
    EXPECT_EQ(reinterpret_cast<intptr_t>(request.previewParent), c.previewParent);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTest,
    testing::Values(CommandLineCase{"", SaverMode::Configure, false, 0},
                    CommandLineCase{"/a", SaverMode::Configure, false, 0},
                    CommandLineCase{"-s", SaverMode::Configure, false, 0},
                    CommandLineCase{"s", SaverMode::Configure, false, 0},
                    CommandLineCase{"/", SaverMode::Configure, false, 0},
                    CommandLineCase{"/s", SaverMode::Full, false, 0},
                    CommandLineCase{"/S", SaverMode::Full, false, 0},
                    CommandLineCase{"/sabc", SaverMode::Full, false, 0},
                    CommandLineCase{"/c", SaverMode::Configure, true, 0},
                    CommandLineCase{"/C", SaverMode::Configure, true, 0},
                    CommandLineCase{"/c:4321", SaverMode::Configure, true, 0},
                    CommandLineCase{"/p 4321", SaverMode::Preview, false, 4321},
                    CommandLineCase{"/P4321", SaverMode::Preview, false, 4321},
                    CommandLineCase{"/p   -12x", SaverMode::Preview, false, -12},
                    CommandLineCase{"/p +77", SaverMode::Preview, false, 77},
                    CommandLineCase{"/p:4321", SaverMode::Preview, false, 0},
                    CommandLineCase{"/p", SaverMode::Preview, false, 0},
                    CommandLineCase{"/p abc", SaverMode::Preview, false, 0}));

TEST(CommandLine, NullTextOpensSettingsWithoutParent)
{
    const RunRequest request = ParseCommandLine(nullptr);
    EXPECT_EQ(request.mode, SaverMode::Configure);
    EXPECT_FALSE(request.parentIsForegroundWindow);
}

} // namespace
