#include "host/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
    const char* name;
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
    EXPECT_EQ(request.isHack, c.text[0] == '-' && c.mode == SaverMode::Full);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTest,
    testing::Values(CommandLineCase{"Empty", "", SaverMode::Configure, false, 0},
                    CommandLineCase{"OtherLetter", "/a", SaverMode::Configure, false, 0},
                    CommandLineCase{"DashInsteadOfSlash", "-s", SaverMode::Configure, false, 0},
                    CommandLineCase{"NoSlash", "s", SaverMode::Configure, false, 0},
                    CommandLineCase{"SlashAlone", "/", SaverMode::Configure, false, 0},
                    CommandLineCase{"FullScreen", "/s", SaverMode::Full, false, 0},
                    CommandLineCase{"FullScreenUpperCase", "/S", SaverMode::Full, false, 0},
                    CommandLineCase{"FullScreenWithText", "/sabc", SaverMode::Full, false, 0},
                    CommandLineCase{"Configure", "/c", SaverMode::Configure, true, 0},
                    CommandLineCase{"ConfigureUpperCase", "/C", SaverMode::Configure, true, 0},
                    CommandLineCase{"ConfigureWithNumber", "/c:4321", SaverMode::Configure, true, 0},
                    CommandLineCase{"PreviewDecimal", "/p 4321", SaverMode::Preview, false, 4321},
                    CommandLineCase{"PreviewUpperCaseNoBlank", "/P4321", SaverMode::Preview, false, 4321},
                    CommandLineCase{"PreviewNegativeWithText", "/p   -12x", SaverMode::Preview, false, -12},
                    CommandLineCase{"PreviewPlusSign", "/p +77", SaverMode::Preview, false, 77},
                    CommandLineCase{"PreviewAfterColon", "/p:4321", SaverMode::Preview, false, 0},
                    CommandLineCase{"PreviewAlone", "/p", SaverMode::Preview, false, 0},
                    CommandLineCase{"PreviewNoNumber", "/p abc", SaverMode::Preview, false, 0},
                    CommandLineCase{"PreviewHex", "/p 0x400008", SaverMode::Preview, false, 0x400008},
                    CommandLineCase{"PreviewHexUpperCaseX", "/p0X1aF", SaverMode::Preview, false, 0x1af},
                    CommandLineCase{"PreviewHexPrefixAlone", "/p 0x", SaverMode::Preview, false, 0},
                    CommandLineCase{"PreviewLeadingZeroIsDecimal", "/p 0755", SaverMode::Preview, false, 755},
                    CommandLineCase{"HackRootOneDash", "-root", SaverMode::Full, false, 0},
                    CommandLineCase{"HackRootTwoDashes", "--root", SaverMode::Full, false, 0},
                    CommandLineCase{"LongerWordIsNoHackOption", "--rooted", SaverMode::Configure, false, 0},
                    CommandLineCase{"HackOptionNotFirst", "-x --root", SaverMode::Configure, false, 0}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

struct HackCase {
    const char* name;
    const char* text;
    intptr_t window;
    int particleCount;
    int spaceSize;
    int maxFps;
};

class HackCommandLineTest : public testing::TestWithParam<HackCase> {};

TEST_P(HackCommandLineTest, ReadsTheHackOptions)
{
    const HackCase& c = GetParam();
    const RunRequest request = ParseCommandLine(c.text);
    EXPECT_TRUE(request.isHack);
    EXPECT_EQ(request.mode, SaverMode::Full);
    EXPECT_EQ(request.error, "");
    EXPECT_EQ(reinterpret_cast<intptr_t>(request.hack.window), c.window);
    EXPECT_EQ(request.hack.particleCount, c.particleCount);
    EXPECT_EQ(request.hack.spaceSize, c.spaceSize);
    EXPECT_EQ(request.hack.maxFps, c.maxFps);
}

INSTANTIATE_TEST_SUITE_P(
    Options, HackCommandLineTest,
    testing::Values(HackCase{"RootAlone", "--root", 0, 100, 1000, 60},
                    HackCase{"OneDashRoot", "-root", 0, 100, 1000, 60},
                    HackCase{"HexWindow", "--window-id 0x400008", 0x400008, 100, 1000, 60},
                    HackCase{"DecimalWindow", "-window-id 4194312", 4194312, 100, 1000, 60},
                    HackCase{"AllSettings", "--root --count 500 --space 2400 --max-fps 30", 0, 500, 2400, 30},
                    HackCase{"OneDashSettingsAndWindow", "-count 6 -space 200 -max-fps 120 -window-id 0x2a", 42, 6,
                             200, 120},
                    HackCase{"SettingWithoutRoot", "--count 7", 0, 7, 1000, 60}),
    [](const testing::TestParamInfo<HackCase>& info) { return std::string(info.param.name); });

struct BadHackCase {
    const char* name;
    const char* text;
    const char* named; // a word the error names
    bool windowIdUnusable = false; // the --window-id value is what is wrong
};

class BadHackCommandLineTest : public testing::TestWithParam<BadHackCase> {};

TEST_P(BadHackCommandLineTest, NamesWhatIsWrong)
{
    const RunRequest request = ParseCommandLine(GetParam().text);
    EXPECT_TRUE(request.isHack);
    EXPECT_NE(request.error.find(GetParam().named), std::string::npos) << request.error;
    EXPECT_EQ(request.windowIdUnusable, GetParam().windowIdUnusable);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadHackCommandLineTest,
    testing::Values(BadHackCase{"UnknownOption", "--root --speed 3", "--speed"},
                    BadHackCase{"StrayWord", "--root extra", "extra"},
                    BadHackCase{"MissingValue", "--root --count", "count"},
                    BadHackCase{"NotANumber", "--count many", "many"},
                    BadHackCase{"TrailingText", "--count 12x", "12x"},
                    BadHackCase{"Zero", "--max-fps 0", "max-fps"},
                    BadHackCase{"Negative", "--space -5", "space"},
                    BadHackCase{"TooMany", "--count 100001", "count"},
                    BadHackCase{"WindowNotANumber", "--window-id pane", "pane", true},
                    BadHackCase{"WindowZero", "--window-id 0", "window-id", true},
                    BadHackCase{"WindowMissing", "--count 5 --window-id", "window-id", true},
                    BadHackCase{"WindowTrailingText", "--window-id 0x12g", "0x12g", true},
                    BadHackCase{"OptionAfterAGoodWindow", "--window-id 0x12 --speed 3", "--speed"}),
    [](const testing::TestParamInfo<BadHackCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, NullTextOpensSettingsWithoutParent)
{
    const RunRequest request = ParseCommandLine(nullptr);
    EXPECT_EQ(request.mode, SaverMode::Configure);
    EXPECT_FALSE(request.parentIsForegroundWindow);
}

} // namespace
