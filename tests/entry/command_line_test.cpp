/*
 * Checks how one text of arguments becomes a RunRequest, and how the random seed is varied per
 * window. Most tests are tables: a row holds a name, the text and the expected result, and one
 * test body parses the text and compares. The Linux reading is tried with the Windows switches,
 * the options for hosts, the terminal actions and the recorder; the Windows reading must know the
 * switches and nothing else. Rejected input is checked through the request's error text, which
 * must name the offending word. Nothing is started and no window is opened; the window handles
 * here are plain numbers.
 */
#include "host/command_line.h"
#include "host/hack_mode.h"

#include <gtest/gtest.h>

namespace {

// One text and the request it must give. The window is kept as a signed integer so that a row can
// expect a negative number.
struct CommandLineCase {
    const char* name;
    const char* text;
    SaverMode mode;
    bool parentIsForegroundWindow;
    intptr_t previewParent;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// Linux's reading: the switches as Windows reads them, and the hosts' options.
TEST_P(CommandLineTest, ChoosesModeAndParent)
{
    const CommandLineCase& c = GetParam();
    const RunRequest request = ParseCommandLine(c.text, CommandLineReading::Linux);
    EXPECT_EQ(request.mode, c.mode);
    EXPECT_EQ(request.parentIsForegroundWindow, c.parentIsForegroundWindow);
    EXPECT_EQ(reinterpret_cast<intptr_t>(request.previewParent), c.previewParent);
    // The expectation is derived, not listed: "-root" starts with a dash and gives Full, so it is
    // a host's start; "-s" gives Configure and "/s" has no dash, so they are not. For the empty
    // text the first character is the terminating zero.
    EXPECT_EQ(request.isHack, c.text[0] == '-' && c.mode == SaverMode::Full);
}

// The letter behind the slash decides, in either case, and text after /s is ignored. The number
// after /p may follow blanks or nothing, may have a sign and ends at the first character that does
// not fit: "/p   -12x" gives -12. A colon is not skipped, so "/p:4321" gives 0. A 0x prefix means
// hexadecimal, "0X1aF" being 431, but a leading zero does not mean octal: "0755" is 755, not 493.
// "-x --root" shows that a host option counts here when it comes first.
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
                    CommandLineCase{"HackOptionNotFirst", "-x --root", SaverMode::Configure, false, 0}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// The settings a host can pass. A window of 0 stands for none given, and a row that leaves an
// option out expects its default.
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
    const RunRequest request = ParseCommandLine(c.text, CommandLineReading::Linux);
    EXPECT_TRUE(request.isHack);
    EXPECT_EQ(request.mode, SaverMode::Full);
    // An empty error is the sign of an accepted line; without this check a row could pass on
    // default values alone.
    EXPECT_EQ(request.error, "");
    EXPECT_EQ(reinterpret_cast<intptr_t>(request.hack.window), c.window);
    EXPECT_EQ(request.hack.particleCount, c.particleCount);
    EXPECT_EQ(request.hack.spaceSize, c.spaceSize);
    EXPECT_EQ(request.hack.maxFps, c.maxFps);
}

// The rows share the defaults of 100 particles, space 1000 and 60 frames per second. One dash or
// two makes no difference, nor does the order of the options. The two window rows name the same
// window, as 0x400008 is 4194312, and 0x2a is 42. "--count 7" shows that a setting without --root
// is enough for a host's start.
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
};

class BadHackCommandLineTest : public testing::TestWithParam<BadHackCase> {};

// The request stays marked as a host's even when it is refused. The other fields are not checked,
// so nothing is promised about their values beside an error.
TEST_P(BadHackCommandLineTest, NamesWhatIsWrong)
{
    const RunRequest request = ParseCommandLine(GetParam().text, CommandLineReading::Linux);
    EXPECT_TRUE(request.isHack);
    EXPECT_NE(request.error.find(GetParam().named), std::string::npos) << request.error;
}

// A number has to be used up completely: "12x" and "0x12g" are refused instead of being cut to 12
// and 0x12, unlike the lenient /p switch. Zero and negative values are refused, and 100001
// particles are too many. Window 0 is refused as well, since that value already means that no
// window was given. The last row shows that reading goes on after a good window, so a later
// mistake is still found.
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
                    BadHackCase{"WindowNotANumber", "--window-id pane", "pane"},
                    BadHackCase{"WindowZero", "--window-id 0", "window-id"},
                    BadHackCase{"WindowMissing", "--count 5 --window-id", "window-id"},
                    BadHackCase{"WindowTrailingText", "--window-id 0x12g", "0x12g"},
                    BadHackCase{"OptionAfterAGoodWindow", "--window-id 0x12 --speed 3", "--speed"}),
    [](const testing::TestParamInfo<BadHackCase>& info) { return std::string(info.param.name); });

// Windows reads only the switches: every other text, the Linux options too, opens the settings window.
class WindowsReadingTest : public testing::TestWithParam<const char*> {};

// These texts must leave no trace at all in the request: no host start, no terminal action and no
// error. That holds even for "--bogus" and "--count 0", which the Linux reading refuses.
TEST_P(WindowsReadingTest, OpensTheSettingsWindowWithoutParent)
{
    const RunRequest request = ParseCommandLine(GetParam(), CommandLineReading::Windows);
    EXPECT_EQ(request.mode, SaverMode::Configure);
    EXPECT_FALSE(request.parentIsForegroundWindow);
    EXPECT_FALSE(request.isHack);
    EXPECT_EQ(request.terminal, TerminalAction::None);
    EXPECT_EQ(request.error, "");
}

INSTANTIATE_TEST_SUITE_P(LinuxOptions, WindowsReadingTest,
                         testing::Values("--help", "-h", "--version", "--bogus", "--root", "--count 0",
                                         "--record a.png", "-window-id 12"));

// The counterpart of the test above: full screen, settings with a parent and preview with its
// window number work the same in this reading.
TEST(WindowsReading, KeepsTheSwitches)
{
    EXPECT_EQ(ParseCommandLine("/s", CommandLineReading::Windows).mode, SaverMode::Full);
    EXPECT_TRUE(ParseCommandLine("/c:12", CommandLineReading::Windows).parentIsForegroundWindow);
    const RunRequest preview = ParseCommandLine("/p 4321", CommandLineReading::Windows);
    EXPECT_EQ(preview.mode, SaverMode::Preview);
    EXPECT_EQ(reinterpret_cast<intptr_t>(preview.previewParent), 4321);
}

struct TerminalCase {
    const char* name;
    const char* text;
    TerminalAction action;
};

class TerminalOptionTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalOptionTest, AsksForTheTerminalAction)
{
    const RunRequest request = ParseCommandLine(GetParam().text, CommandLineReading::Linux);
    EXPECT_EQ(request.terminal, GetParam().action);
    EXPECT_EQ(request.error, "");
    // These options begin with a dash just like the hosts' options, but they must not be taken for
    // a host's start.
    EXPECT_FALSE(request.isHack);
}

// The Record row gives just a file name: every other recorder option may be left out without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Options, TerminalOptionTest,
    testing::Values(TerminalCase{"Help", "--help", TerminalAction::Help}, TerminalCase{"ShortHelp", "-h", TerminalAction::Help},
                    TerminalCase{"Version", "--version", TerminalAction::Version},
                    TerminalCase{"Record", "--record out.png", TerminalAction::Record}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

// The values given are checked one by one, so a swapped pair such as width and height, or frames
// and skipped frames, would be noticed. The seed is the largest that fits in 32 unsigned bits;
// read as a signed 32-bit number it would not survive.
TEST(RecordCommandLine, ReadsEveryOption)
{
    const RunRequest request = ParseCommandLine(
        "--record out.png --frames 90 --skip 30 --fps 60 --size 320x180 --count 70 --space 600 --palette --seed 4294967295",
        CommandLineReading::Linux);
    // After a refusal the fields mean nothing, so the test stops here and shows the error.
    ASSERT_EQ(request.error, "");
    const RecordRequest& r = request.record;
    EXPECT_EQ(r.file, "out.png");
    EXPECT_EQ(r.frames, 90);
    EXPECT_EQ(r.skippedFrames, 30);
    EXPECT_EQ(r.framesPerSecond, 60);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 180);
    EXPECT_EQ(r.particleCount, 70);
    EXPECT_EQ(r.spaceSize, 600);
    EXPECT_TRUE(r.palette);
    EXPECT_TRUE(r.hasSeed);
    EXPECT_EQ(r.seed, 4294967295u);
}

TEST(RecordCommandLine, WithoutOptionsTakesTheDefaultsAndTheClock)
{
    // The record is copied out of the temporary request, so it stays valid after this statement.
    const RecordRequest r = ParseCommandLine("--record out.png", CommandLineReading::Linux).record;
    EXPECT_EQ(r.framesPerSecond, 30);
    // A missing seed is reported by a flag of its own because each 32-bit number, 0 included,
    // could be a seed that was asked for.
    EXPECT_FALSE(r.hasSeed);
    EXPECT_FALSE(r.palette);
}

// Any unknown option beginning with --, and any value that cannot be used: one line that names it.
struct UnusableCase {
    // Unlike BadHackCase this covers host and recorder lines alike, so the test does not look at
    // isHack.
    const char* name;
    const char* text;
    const char* named;
};

class UnusableCommandLineTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableCommandLineTest, NamesWhatIsWrongInOneLine)
{
    const RunRequest request = ParseCommandLine(GetParam().text, CommandLineReading::Linux);
    EXPECT_NE(request.error.find(GetParam().named), std::string::npos) << request.error;
    // The text holds no newline at all, not even at its end.
    EXPECT_EQ(request.error.find('\n'), std::string::npos);
}

// "--bogus" appears twice, once for the name of the option and once for the pointer to --help.
// "--record --frames 3" must not take "--frames" as the file name. A rate of 45 is refused
// although 30 and 60 are accepted, so rates are not simply checked against a range between those
// two. The seeds -1 and 4294967296 lie just outside what 32 unsigned bits can hold, one on either
// side. "--root --help" shows that a terminal option is not accepted behind a host option.
INSTANTIATE_TEST_SUITE_P(
    Options, UnusableCommandLineTest,
    testing::Values(UnusableCase{"Unknown", "--bogus", "--bogus"}, UnusableCase{"UnknownPointsAtHelp", "--bogus", "--help"},
                    UnusableCase{"LongerThanAHackOption", "--rooted", "--rooted"},
                    UnusableCase{"HelpAfterAHackOption", "--root --help", "--help"},
                    UnusableCase{"RecordWithoutFile", "--record", "--record"},
                    UnusableCase{"RecordFileMissingBeforeOption", "--record --frames 3", "--record"},
                    UnusableCase{"RecordUnknownOption", "--record a.png --speed 3", "--speed"},
                    UnusableCase{"RecordZeroFrames", "--record a.png --frames 0", "--frames"},
                    UnusableCase{"RecordFps", "--record a.png --fps 45", "45"},
                    UnusableCase{"RecordSizeWithoutX", "--record a.png --size 320", "320"},
                    UnusableCase{"RecordSizeTooSmall", "--record a.png --size 8x8", "8x8"},
                    UnusableCase{"RecordNegativeSeed", "--record a.png --seed -1", "-1"},
                    UnusableCase{"RecordSeedTooLarge", "--record a.png --seed 4294967296", "4294967296"},
                    UnusableCase{"RecordMissingValue", "--record a.png --count", "--count"}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

// Hosts start one copy per monitor at the same moment: the same clock seed on different windows must
// give different seeds, and the seed must not depend on anything but the two.
TEST(HackSeed, DiffersBetweenWindowsForOneClockSeed)
{
    // The handle is just a number made into a pointer type; no such window has to exist.
    const auto window = [](intptr_t id) { return reinterpret_cast<HWND>(id); };
    // The same pair twice must give the same seed, so nothing may be carried from one call to the
    // next.
    EXPECT_EQ(SeedForWindow(1234, window(0x200002)), SeedForWindow(1234, window(0x200002)));
    // The ids are close on purpose: 0x200002 and 0x200003 differ in the lowest bit, 0x200002 and
    // 0x400002 in high bits alone. A seed that used just one end of the id would give equal values
    // here.
    const unsigned seeds[] = {SeedForWindow(1234, window(0x200002)), SeedForWindow(1234, window(0x200003)),
                              SeedForWindow(1234, window(0x400002)), SeedForWindow(1234, window(0x1e00007))};
    // Starting j behind i compares each pair once: six comparisons for four seeds.
    for (size_t i = 0; i < std::size(seeds); ++i)
        for (size_t j = i + 1; j < std::size(seeds); ++j)
            EXPECT_NE(seeds[i], seeds[j]) << i << " " << j;
    // The clock has to count too: one step of it on the same window changes the seed.
    EXPECT_NE(SeedForWindow(1234, window(0x200002)), SeedForWindow(1235, window(0x200002)));
}

// A null text is treated like an empty one. The reading is left to the function's default
// argument.
TEST(CommandLine, NullTextOpensSettingsWithoutParent)
{
    const RunRequest request = ParseCommandLine(nullptr);
    EXPECT_EQ(request.mode, SaverMode::Configure);
    EXPECT_FALSE(request.parentIsForegroundWindow);
}

} // namespace
