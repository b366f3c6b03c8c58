// The settings record against a real INI file, the cases every system shares.
#include "settings_file_fixture.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace settingstest {
namespace {

// Runs the probe program as a separate process against an INI file in a temporary folder, then
// checks the values it prints, its exit code, what it says and the bytes left on disk. Tests put a
// file in place with WriteIni or Save and read it back through Load, IniLines or
// CTempFolder::Read, so the values under test have to pass through the file. The expected bytes of
// a save come from ProfileWritesOf, which makes the same writes with the system's profile
// functions. GoogleTest builds the fixture anew for each test, so no test sees another's files.
TEST_F(SettingsFileTest, NoFileGivesScreenSizeAndBuiltInDefaultsAndCreatesNothing)
{
    EXPECT_EQ(Load(), kDefaults);
    // Both entries were put there by SetUp, so a load may add neither a settings file nor a lock
    // file.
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
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        const fs::path settings(output);
        EXPECT_EQ(settings.filename().string(), c.settings) << c.executable;
        // This asks the file system whether both paths name the same folder, so a different
        // spelling of it still passes. Only the parent folders need to exist, not the settings
        // file.
        EXPECT_TRUE(fs::equivalent(settings.parent_path(), program.parent_path())) << output;
    }
}

TEST_F(SettingsFileTest, SizeIsReadAsARealNumberAndTruncatedTowardZero)
{
    // The longest leading number counts and the rest is ignored: "1000px" gives 1000, and "0x10"
    // stops at the x and gives 0. Truncation goes toward zero, so "-2.5" gives -2 and not -3. A
    // key that is present but empty or without a number gives 0, not the default of 1000.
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
    WriteIni("[Particle]\nCount=5000\n");
    EXPECT_EQ(Load(), (Settings{1024, 768, 5000, 1000}));
    // Section and key names match whatever their case, and the two keys left out still take 768
    // and 100.
    WriteIni("[screen]\nwidth=640\n[SPACE]\nSIZE=12\n");
    EXPECT_EQ(Load(), (Settings{640, 768, 100, 12}));
}

TEST_F(SettingsFileTest, SaveWritesTheFourKeysInOrderAsPlainIntegersAndLoadsBack)
{
    const Settings saved{1920, 1080, 5000, 1500};
    Save(saved);
    // IniLines drops carriage returns and empty lines, so one list fits either kind of line
    // ending.
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Screen]", "Width=1920", "Height=1080", "[Particle]",
                                                    "Count=5000", "[Space]", "Size=1500"}));
    EXPECT_EQ(Load(), saved);
    // Size goes through the real-number reading: the extremes of the range come back exactly.
    for (const int size : {INT_MIN, INT_MAX, -2, 0}) {
        // The count of 0 must also come back as 0, not as the default of 100 that a missing key
        // would give.
        const Settings edge{800, 600, 0, size};
        Save(edge);
        EXPECT_EQ(Load(), edge);
    }
}

TEST_F(SettingsFileTest, DefaultsThenSaveWritesTheScreenSize)
{
    // Values unlike the defaults go in first: if the next run wrote nothing, 1, 2, 3 and 4 would
    // still be in the file.
    Save({1, 2, 3, 4});
    EXPECT_EQ(Run(m_probe, "defaults-save").exitCode, 0);
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                                    "Count=100", "[Space]", "Size=1000"}));
}

// The system's own text for an error, without its line break.
std::string SystemErrorText(DWORD error)
{
    // If the system has no text for the error, the length is 0, the loop is skipped and the result
    // is empty. The ignore-inserts flag is needed because no arguments are passed for placeholders
    // in the message.
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    return std::string(text, length);
}

// A save that cannot write says so, with the file it tried and why; what it could not replace stays.
TEST_F(SettingsFileTest, ASaveThatCannotWriteTheFileSaysWhereAndWhy)
{
    fs::create_directory(IniPath()); // a folder where the file should be: every write fails
    const ProbeRun run = Run(m_probe, "save 1 2 3 4");
    EXPECT_EQ(run.exitCode, kNotSaved) << run.output;
    EXPECT_NE(run.output.find("not saved: "), std::string::npos) << run.output;
    // The reason is built from the system's own error text, so the comparison does not depend on
    // the system's language.
    const std::string why = "it is not a settings file of this program (it cannot be opened: " +
                            SystemErrorText(ERROR_ACCESS_DENIED) + ")";
    EXPECT_NE(run.output.find("a.b.ini: " + why), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_directory(IniPath()));
    EXPECT_EQ(Load(), kDefaults);
}

TEST_F(SettingsFileTest, DamagedFilesLoadWithoutCrashing)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string longDigits(5000, '7');
    // The largest input is about 205,000 bytes, below the 1 MiB limit, so none is turned away for
    // its size before its content is read.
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
        // The values are not compared; ValuesOf itself fails the test unless the last line holds
        // four integers.
        ValuesOf(run);
    }
    WriteIni("[Space]\nSize=" + longDigits + "\n");
    EXPECT_EQ(Load().size, INT_MAX); // the first 1023 digits, far beyond the 32-bit range
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(SettingsFileTest, AFileLargerThanOneMebibyteIsNotOursSaidOnceAndNeverOverwritten)
{
    // The padding alone is 2 << 20 = 2,097,152 bytes, twice the limit. The valid Count=7 at the
    // start would show up in the final Load if the program read just the first part of the file.
    const std::string large = "[Particle]\nCount=7\n" + std::string(2 << 20, ';') + "\n";
    WriteIni(large);
    const ProbeRun run = Run(m_probe, "save 1 2 3 4"); // a Load, then a Save
    EXPECT_EQ(run.exitCode, kNotSaved) << run.output;
    EXPECT_EQ(Occurrences(run.output, "the built-in settings are used"), 1u) << run.output;
    EXPECT_EQ(Occurrences(run.output, "not saved: "), 1u) << run.output;
    EXPECT_EQ(Occurrences(run.output, "\n"), 2u) << "the warning once, and the failed save: " << run.output;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two copies of a 2 MiB text.
    EXPECT_TRUE(CTempFolder::Read(IniPath().string()) == large) << "the file was changed";
    EXPECT_EQ(Load(), kDefaults);
}

// What the four profile writes of a save make of `stored`, made with the system's own profile
// functions on a file of that text in `folder`.
std::string ProfileWritesOf(const fs::path& folder, const std::string& stored, const Settings& s)
{
    // The full path matters: the profile functions look for a bare file name in the Windows
    // folder.
    const std::string reference = (folder / "reference.ini").string();
    CTempFolder::Write(reference, stored);
    // The order of the writes is part of the result, because missing sections are added as they
    // are reached. With an empty file it gives Screen, Particle, Space, the order a save must also
    // produce.
    for (const auto& [section, key, value] : std::vector<std::tuple<const char*, const char*, int>>{
             {"Screen", "Width", s.width}, {"Screen", "Height", s.height}, {"Particle", "Count", s.count},
             {"Space", "Size", s.size}})
        EXPECT_TRUE(WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), reference.c_str()));
    // With section, key and value all null, the call asks for cached changes to be written out, so
    // that the read below sees them.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, reference.c_str());
    std::string bytes = CTempFolder::Read(reference);
    fs::remove(reference);
    return bytes;
}

// One list element is one command-line word, without the program itself, which RunReleasedTogether
// takes separately. The numbers follow the order of the "save" command: width, height, count,
// size.
std::vector<std::string> SaveOnEofWords(const Settings& s)
{
    return {"save-on-eof", std::to_string(s.width), std::to_string(s.height), std::to_string(s.count),
            std::to_string(s.size)};
}

// A save is what the four profile writes of the settings make of the file, whatever else it holds
// and however it is written.
TEST_F(SettingsFileTest, ASaveGivesTheFileTheFourProfileWritesMakeAndLeavesNothingElse)
{
    const std::string utf8Mark = "\xEF\xBB\xBF", utf16Mark = "\xFF\xFE";
    // The UTF-16 case gives its length of 28 bytes because the zero bytes inside would otherwise
    // end the string early.
    const std::string cases[] = {
        "",
        "; my settings\r\n[Particle]\r\ncount = 42\r\n\r\n[Other]\r\nkept=yes\r\n",
        "; my settings\n[Particle]\ncount = 42\n\n[Other]\nkept=yes\n",
        "[Other]\nkept=yes",
        "[SCREEN]\nWIDTH=1\n[space]\nsize = 7.5 ; old\n[Particle]\n",
        "[Screen]\r\nHeight=5\r\n\r\n\r\n[Other]\r\na=b\r\n",
        "[Screen]\nWidth=1\n[Screen]\nWidth=2\n",
        "# note\n[Space]\nSize=\"12\"\n[Other]\nname=caf\xE9 \x82\xA0\n",
        utf8Mark + "; \xC3\xA9t\xC3\xA9\n[Other]\nk=\xE2\x82\xAC\n[Screen]\nWidth=3\n",
        utf16Mark + std::string("[\0O\0t\0h\0e\0r\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0", 28),
        "text before any section\r\n[Particle]\rCount=9\r[Other]\rx=y\r",
    };
    const Settings saved{1920, 1080, 500, 2500};
    for (const std::string& stored : cases) {
        const std::string expected = ProfileWritesOf(m_dir, stored, saved);
        WriteIni(stored);
        Save(saved);
        EXPECT_EQ(CTempFolder::Read(IniPath().string()), expected) << "stored:\n" << stored;
    }
    const std::vector<std::string> entries = FolderEntries();
    // A leftover such as "a.b.ini.saving-99999-0" would be counted here; the lock file is the one
    // extra name a save may leave.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& name) { return name.find("a.b.ini.") == 0 && name != "a.b.ini.lock"; }),
              0)
        << testing::PrintToString(entries);
}

// Two copies that save at the same moment leave one of the two versions whole, with everything else
// the file held.
TEST_F(SettingsFileTest, TwoCopiesSavingAtOnceLeaveOneWholeVersion)
{
    constexpr int kRounds = 200;
    const std::string stored = "; my settings\r\n[Screen]\r\nWidth=1\r\n\r\n[Other]\r\nkept=yes\r\n";
    // No value is shared between the two, so a mix such as Width=1111 with Height=222 matches
    // neither expected text.
    const Settings first{1111, 111, 11, 1}, second{2222, 222, 22, 2};
    const std::string firstBytes = ProfileWritesOf(m_dir, stored, first);
    const std::string secondBytes = ProfileWritesOf(m_dir, stored, second);
    int firsts = 0, seconds = 0;
    std::vector<std::string> broken;
    for (int round = 0; round < kRounds; ++round) {
        // Each round starts from the same stored text, which is why the two expected results can
        // be worked out once, before the loop.
        WriteIni(stored);
        // Both saves must succeed; neither may give up because the other is running. Since each
        // sets all four keys, the later one should replace the earlier one's values completely.
        for (const ProbeRun& run : RunReleasedTogether(m_probe, {SaveOnEofWords(first), SaveOnEofWords(second)}))
            EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string result = CTempFolder::Read(IniPath().string());
        if (result == firstBytes)
            ++firsts;
        else if (result == secondBytes)
            ++seconds;
        else
            broken.push_back(result);
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << kRounds << " neither version, for example:\n"
                                << broken.front();
    // Which copy wins depends on timing, so the split is printed and not checked.
    std::printf("[ concurrent saves: %d times the first, %d the second, %zu neither ]\n", firsts, seconds,
                broken.size());
}

} // namespace
} // namespace settingstest
