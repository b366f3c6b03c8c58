// The program at a terminal on Linux: the usage, the version, unknown options and the recorder, none
// of which opens a display.
#include "e2e_fixture.h"

#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a last line without one is not counted: "a\n" gives 1, "a" gives
// 0.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A file that cannot be opened gives an empty string and no error. Two missing files would
// therefore compare equal, which is why the tests check a size or a frame count before they rely
// on a comparison.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Adds a start without DISPLAY to the common fixture; the help, version, option and recorder tests
// build on it.
class TerminalTest : public SaverTest {
protected:
    // As on a terminal with no X session: DISPLAY is not set.
    std::unique_ptr<SaverProcess> StartWithoutDisplay(const std::vector<std::string>& arguments)
    {
        // The variable is removed from the test's own environment, which the child inherits, and
        // put back once Start returns. The value is copied first because unsetenv may invalidate
        // the pointer from getenv.
        const std::string display = getenv("DISPLAY");
        unsetenv("DISPLAY");
        auto process = Start(arguments);
        setenv("DISPLAY", display.c_str(), 1);
        return process;
    }
};

class HelpTest : public TerminalTest, public testing::WithParamInterface<const char*> {};

TEST_P(HelpTest, ListsEveryModeAndOptionThisUsersSettingsFileAndTheExitCodes)
{
    auto saver = StartWithoutDisplay({GetParam()});
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 0);
    const std::string usage = saver->Output();
    // Each word is looked for on its own, so the wording and order of the usage text may change
    // freely. The last three are exit codes.
    for (const char* named : {"/s", "/c", "/p", "--root", "--window-id", "--count", "--space", "--max-fps", "--help",
                              "--version", "--record", "--frames", "--skip", "--fps", "--size", "--seed", "--palette",
                              "64", "11", "2-10"})
        EXPECT_NE(usage.find(named), std::string::npos) << named << " is missing from:\n" << usage;
    // The path comes from this test's own installation, so a fixed path in the usage text would
    // fail here.
    EXPECT_NE(usage.find(m_install.SettingsPath()), std::string::npos) << usage;
    // Help that was asked for is ordinary output: standard error stays empty.
    EXPECT_EQ(saver->Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Options, HelpTest, testing::Values("--help", "-h"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The second character tells the two apart: '-' in "--help", 'h' in
                             // "-h".
                             return std::string(info.param[1] == '-' ? "Long" : "Short");
                         });

TEST_F(TerminalTest, VersionSaysTheBuildsVersion)
{
    auto saver = StartWithoutDisplay({"--version"});
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 0);
    // The macro is a string literal that the compiler joins with its neighbours. The comparison is
    // exact, so an extra line of output fails too.
    EXPECT_EQ(saver->Output(), "Sparkdrift " SPARKDRIFT_VERSION "\n");
}

class UnknownOptionTest : public TerminalTest, public testing::WithParamInterface<std::vector<std::string>> {};

// With a display there, too: nothing opens, and the one line points at --help.
TEST_P(UnknownOptionTest, EndsAtOnceWithOneLineNamingItAnd64)
{
    auto saver = Start(GetParam());
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 64);
    const std::string said = saver->Errors();
    EXPECT_EQ(Lines(said), 1) << said;
    // The first argument is the unknown one in each case. With "--bogus /s" the valid switch
    // behind it must not start the saver, and "--rooted" must not pass for --root.
    EXPECT_NE(said.find(GetParam().front()), std::string::npos) << said;
    EXPECT_NE(said.find("--help"), std::string::npos) << said;
    EXPECT_TRUE(NoWindowLeft());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UnknownOptionTest,
                         testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--bogus", "/s"},
                                         std::vector<std::string>{"--rooted"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testsupport::CaseName(info.param);
                         });

class RecordTest : public TerminalTest {
protected:
    // A short recording of a settled world: fusions have happened by frame 60.
    std::string Record(const std::string& name, const std::vector<std::string>& more, bool withDisplay = false)
    {
        const std::string file = m_install.Folder() + "/" + name;
        // A small picture and few frames keep the run short: 60 frames are skipped, then 12 are
        // written. The caller's options are appended after these.
        std::vector<std::string> arguments{"--record", file, "--size", "96x64", "--count", "40", "--space", "300",
                                           "--skip", "60", "--frames", "12"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        auto saver = withDisplay ? Start(arguments) : StartWithoutDisplay(arguments);
        EXPECT_EQ(ExitCodeWithin(*saver, 60s), 0) << saver->Errors();
        EXPECT_EQ(saver->Errors(), "");
        return file;
    }
    // Debian's APNG disassembler: every frame as a PNG of its own; the count of frames it wrote.
    int FramesApngdisReads(const std::string& file)
    {
        // Made inside the test's folder, where the caller later reads the single frames by name.
        const std::string folder = m_install.Folder() + "/frames";
        fs::create_directories(folder);
        // Use it once per test: without an overwrite option copy_file throws when a.png is already
        // there.
        fs::copy_file(file, folder + "/a.png");
        const std::string command = "cd '" + folder + "' && apngdis a.png >/dev/null 2>&1";
        // A tool that is absent or fails gives -1, which no expected frame count can equal.
        if (std::system(command.c_str()) != 0)
            return -1;
        int frames = 0;
        // The comparison adds 0 or 1. The copied a.png and the text files with the delays are left
        // out, so a recording of 12 frames gives 12.
        for (const auto& entry : fs::directory_iterator(folder))
            frames += entry.path().extension() == ".png" && entry.path().filename() != "a.png";
        return frames;
    }
};

// The recording draws offscreen at a fixed step: only the options and the seed decide the bytes, with
// or without a display around.
TEST_F(RecordTest, TheSameSeedGivesTheSameBytes)
{
    // Runs once without and once with --palette. The second round uses the same file names, which
    // does no harm because the bytes are already held in memory.
    for (const std::vector<std::string>& colours : {std::vector<std::string>{}, std::vector<std::string>{"--palette"}}) {
        std::vector<std::string> seed5{"--seed", "5"};
        seed5.insert(seed5.end(), colours.begin(), colours.end());
        std::vector<std::string> seed6{"--seed", "6"};
        seed6.insert(seed6.end(), colours.begin(), colours.end());
        const std::string first = FileBytes(Record("first.png", seed5));
        // Guards the comparisons below: two empty files would be equal as well.
        EXPECT_GT(first.size(), 1000u);
        EXPECT_EQ(FileBytes(Record("again.png", seed5)), first);
        EXPECT_EQ(FileBytes(Record("on-a-display.png", seed5, true)), first);
        // Shows that the seed really reaches the picture; a recorder that ignored it would pass
        // the checks above.
        EXPECT_NE(FileBytes(Record("other-seed.png", seed6)), first);
    }
}

TEST_F(RecordTest, WritesAnAnimatedPngOfTheFramesAskedThatMove)
{
    const std::string file = Record("animation.png", {"--seed", "3", "--fps", "60"});
    const std::string bytes = FileBytes(file);
    // Must stop the test here: substr throws when its start lies beyond the end of the string.
    ASSERT_GT(bytes.size(), 40u);
    // A PNG file starts with one non-text byte followed by these three letters; acTL is the chunk
    // that marks an animated PNG.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_NE(bytes.find("acTL"), std::string::npos);
    // Stops the test on a mismatch, as the checks below read frames 01 and 12 by name.
    ASSERT_EQ(FramesApngdisReads(file), 12);
    const std::string folder = m_install.Folder() + "/frames/";
    EXPECT_NE(FileBytes(folder + "apngframe01.png"), FileBytes(folder + "apngframe12.png")) << "the particles stand still";
    // 1/60 s a frame, as apngdis reads the frame's delay.
    EXPECT_NE(FileBytes(folder + "apngframe01.txt").find("1/60"), std::string::npos) << FileBytes(folder + "apngframe01.txt");
}

TEST_F(RecordTest, AFileThatCannotBeWrittenIsToldAtOnce)
{
    // Nothing creates the folder "missing", so the file cannot be opened for writing.
    const std::string file = m_install.Folder() + "/missing/animation.png";
    auto saver = StartWithoutDisplay({"--record", file});
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 10);
    const std::string said = saver->Errors();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(file), std::string::npos) << said;
}

} // namespace
} // namespace e2e
