// The settings record against a real INI file, the cases every system shares.
#include "settings_file_fixture.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace settingstest {
namespace {

// Each test prepares the INI file in the fixture's temporary folder, lets a probe process load or
// save it, and compares the values printed or the file left behind. Since every load and save
// happens in a new process, values can pass from one to the next only through the file. Most tests
// go through Load and Save; those that need the exit code or the raw output call Run directly.
TEST_F(SettingsFileTest, NoFileGivesScreenSizeAndBuiltInDefaultsAndCreatesNothing)
{
    EXPECT_EQ(Load(), kDefaults);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.b.scr", "config"}));
}

TEST_F(SettingsFileTest, TheFileIsBesideTheProgramWithItsLastExtensionReplaced)
{
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"a.b.scr", "a.b.ini"},
        {"dir.with.dots/saver.scr", "saver.ini"},
    };
    for (const auto& c : cases) {
        const fs::path program = Install(c.executable);
        std::string output = Run(program, "path").output;
        // The probe ends its line with a newline, which would otherwise become part of the file
        // name.
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        const fs::path settings(output);
        EXPECT_EQ(settings.filename().string(), c.settings) << c.executable;
        // Asks the file system whether both are the same folder, so a different spelling of the
        // path does not fail the test.
        EXPECT_TRUE(fs::equivalent(settings.parent_path(), program.parent_path())) << output;
    }
}

TEST_F(SettingsFileTest, SizeIsReadAsARealNumberAndTruncatedTowardZero)
{
    // The longest leading number counts: "1000px" gives 1000, and "0x10" stops at the x and gives
    // 0. The negative cases tell truncation from rounding down, which would turn -0.9 into -1.
    const struct {
        const char* text;
        int size;
    } cases[] = {
        {"1500.75", 1500}, {"2e3", 2000},      {"1.5e3", 1500},  {"abc", 0},       {"", 0},
        {"999.9", 999},    {"-2.5", -2},       {"1000px", 1000}, {"  42.9", 42},   {"+7", 7},
        {".5", 0},         {"0x10", 0},        {"--3", 0},       {"-0.9", 0},
        // Beyond the 32-bit range the truncation saturates; a NaN reads as no number.
        {"1e300", INT_MAX}, {"-1e300", INT_MIN}, {"1e999", INT_MAX}, {"2147483647.9", INT_MAX},
        {"-2147483648.9", INT_MIN}, {"1e-999", 0}, {"nan", 0}, {"inf", INT_MAX}, {"-inf", INT_MIN},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[Space]\nSize=") + c.text + "\n");
        EXPECT_EQ(Load().size, c.size) << "Size=" << c.text;
    }
}

TEST_F(SettingsFileTest, IntegerKeysLoadUnclampedAndMissingKeysTakeTheirDefaults)
{
    // 5000 must come back as it stands, while the three absent keys take 1024, 768 and 1000.
    WriteIni("[Particle]\nCount=5000\n");
    EXPECT_EQ(Load(), (Settings{1024, 768, 5000, 1000}));
    // Section and key names match whatever their case.
    WriteIni("[screen]\nwidth=640\n[SPACE]\nSIZE=12\n");
    EXPECT_EQ(Load(), (Settings{640, 768, 100, 12}));
}

TEST_F(SettingsFileTest, SaveWritesTheFourKeysInOrderAsPlainIntegersAndLoadsBack)
{
    const Settings saved{1920, 1080, 5000, 1500};
    Save(saved);
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Screen]", "Width=1920", "Height=1080", "[Particle]",
                                                    "Count=5000", "[Space]", "Size=1500"}));
    EXPECT_EQ(Load(), saved);
    // Size goes through the real-number reading: the extremes of the range come back exactly.
    for (const int size : {INT_MIN, INT_MAX, -2, 0}) {
        // A stored 0 must stay 0. A load that took it for a missing key would return 100 for Count
        // or 1000 for Size.
        const Settings edge{800, 600, 0, size};
        Save(edge);
        EXPECT_EQ(Load(), edge);
    }
}

TEST_F(SettingsFileTest, DefaultsThenSaveWritesTheScreenSize)
{
    // Fills the file with other values first, so the probe starts from 1 2 3 4 and the result can
    // only come from Defaults.
    Save({1, 2, 3, 4});
    EXPECT_EQ(Run(m_probe, "defaults-save").exitCode, 0);
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                                    "Count=100", "[Space]", "Size=1000"}));
}

TEST_F(SettingsFileTest, SaveSucceedsEvenWhenTheFileCannotBeWritten)
{
    fs::create_directory(IniPath()); // a folder where the file should be: every write fails
    const ProbeRun run = Run(m_probe, "save 1 2 3 4");
    // The probe returns 2 when Save gives anything but S_OK, so 0 means the failed write was not
    // reported to the caller.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Load(), kDefaults);
}

TEST_F(SettingsFileTest, DamagedFilesLoadWithoutCrashing)
{
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string longDigits(5000, '7');
    // The inputs stretch one part each: raw bytes, a long number, a long fraction, leading blanks,
    // an unclosed section name and a key name.
    const std::string inputs[] = {
        noise,
        "[Space]\nSize=" + noise + "\n",
        "[Space]\nSize=" + longDigits + "\n",
        "[Space]\nSize=0." + std::string(5000, '0') + "1\n",
        "[Space]\nSize=" + std::string(100000, ' ') + "12\n",
        std::string(200000, '[') + "\n[Particle]\nCount=" + longDigits + "\n",
        "[Space]\n" + std::string(100000, 'k') + "=1\nSize=3\n",
    };
    for (const std::string& input : inputs) {
        WriteIni(input);
        const ProbeRun run = Run(m_probe, "");
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 200);
        ValuesOf(run);
    }
    WriteIni("[Space]\nSize=" + longDigits + "\n");
    // Even 1023 sevens exceed the largest double, about 1.8e308, so the value saturates just as
    // 1e999 does.
    EXPECT_EQ(Load().size, INT_MAX); // the first 1023 digits, far beyond the 32-bit range
}

// Counts overlapping matches too, because the search resumes one character after each hit: "aa"
// occurs twice in "aaa". An empty part would match at every position, the end included.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(SettingsFileTest, AFileLargerThanOneMebibyteIsNotOursSaidOnceAndNeverOverwritten)
{
    // 2 << 20 is 2,097,152 semicolons, twice the limit. The valid Count=7 in front would show up
    // in the last check if the file were read in spite of its size.
    const std::string large = "[Particle]\nCount=7\n" + std::string(2 << 20, ';') + "\n";
    WriteIni(large);
    const ProbeRun run = Run(m_probe, "save 1 2 3 4"); // a Load, then a Save
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Occurrences(run.output, "is not a settings file"), 1u) << run.output;
    EXPECT_EQ(Occurrences(run.output, "a.b.ini"), 1u) << run.output;
    EXPECT_EQ(Occurrences(run.output, "\n"), 1u) << "one line: " << run.output;
    // Compares inside EXPECT_TRUE so that a failure does not print two megabytes of text.
    EXPECT_TRUE(CTempFolder::Read(IniPath().string()) == large) << "the file was changed";
    EXPECT_EQ(Load(), kDefaults);
}

// A save is what the four profile writes of the settings make of the file: the same writes, made here
// on a copy, give the bytes to expect.
TEST_F(SettingsFileTest, ASaveGivesTheFileTheFourProfileWritesMakeAndLeavesNothingElse)
{
    // The text mixes a comment, CRLF line ends, a lower-case key with blanks around its equals
    // sign, and a foreign section, all of which a rewrite could disturb.
    const std::string stored = "; my settings\r\n[Particle]\r\ncount = 42\r\n\r\n[Other]\r\nkept=yes\r\n";
    WriteIni(stored);
    const std::string reference = (m_dir / "reference.ini").string();
    CTempFolder::Write(reference, stored);
    // The writes follow the order in which a save stores its keys, since that order decides where
    // new sections land.
    for (const auto& [section, key, value] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Screen", "Width", "1920"}, {"Screen", "Height", "1080"}, {"Particle", "Count", "500"},
             {"Space", "Size", "2500"}})
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, reference.c_str()));
    Save({1920, 1080, 500, 2500});
    EXPECT_EQ(CTempFolder::Read(IniPath().string()), CTempFolder::Read(reference));
    // The reference copy lies in the same folder and therefore belongs in the listing.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.b.ini", "a.b.scr", "config", "reference.ini"}));
}

} // namespace
} // namespace settingstest
