// The settings record against a real INI file on Linux: file names without an extension, paths
// beyond the buffers, a folder the program may not write, the process locale.
#include "child_process.h"
#include "comma_locale.h"
#include "settings_file_fixture.h"

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace settingstest {
namespace {

// Runs the probe program as a separate process in a temporary folder and judges the settings code
// by its output, its exit code and the files it leaves. The program, its INI file and the per-user
// config folder all sit under m_dir, and Run hands the config folder to the child as
// XDG_CONFIG_HOME. Two derived fixtures put a launcher in front of the command: one drops root's
// rights, the other limits the time. The kill test forks the probe itself, because it needs the
// child's process id.
TEST_F(SettingsFileTest, FileNameIsTheExecutablesWithItsLastExtensionReplaced)
{
    // Only a dot in the file name counts: "dir.with.dots/saver" gains ".ini" at its end and is not
    // cut at the folder's last dot.
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"a.b.scr", "a.b.ini"},
        {"saver", "saver.ini"},
        {"dir.with.dots/saver.scr", "dir.with.dots/saver.ini"},
        {"dir.with.dots/saver", "dir.with.dots/saver.ini"},
    };
    for (const auto& c : cases) {
        const ProbeRun run = Run(Install(c.executable), "path");
        EXPECT_EQ(run.output, (m_dir / c.settings).string() + "\n") << c.executable;
    }
}

TEST_F(SettingsFileTest, ExecutablePathTooLongForTheBuffersUsesDefaultsAndWritesNothing)
{
    fs::path deep;
    while (deep.string().size() < 1100)
        deep /= std::string(100, 'd');
    const fs::path program = Install(deep / "saver.scr");
    EXPECT_EQ(Run(program, "path").output, "\n");
    EXPECT_EQ(ValuesOf(Run(program, "")), kDefaults);
    const ProbeRun save = Run(program, "save 1 2 3 4");
    EXPECT_EQ(save.exitCode, kNotSaved);
    EXPECT_NE(save.output.find("not saved: the file beside the program: the program's path is too long to name it"),
              std::string::npos)
        << save.output;
    EXPECT_FALSE(fs::exists(m_dir / deep / "saver.ini"));
}

// Root ignores permission bits, so a folder that cannot be written is tried as an unprivileged user.
class UnwritableProgramFolderTest : public SettingsFileTest {
protected:
    static constexpr int kNobody = 65534;

    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // This replaces the whole mode and leaves write permission to nobody. The execute bits
        // must stay, or the child could not enter the folder and start the probe.
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Under root the child runs as kNobody, which must own the config folder to create its
        // copy there.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(m_config.c_str(), kNobody, kNobody), 0);
        }
    }
    // Gives the launcher text for Run. It is empty for an ordinary user, whom the permission bits
    // already bind. The trailing space matters because Run joins the launcher directly to the
    // quoted program path.
    std::string AsUser() const
    {
        return geteuid() == 0 ? "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" +
                                    std::to_string(kNobody) + " --clear-groups "
                              : "";
    }
    ProbeRun RunAsUser(const std::string& arguments) { return Run(m_probe, arguments, "", AsUser()); }
    fs::path UserIni() const { return m_config / "sparkdrift" / "a.b.ini"; }
};

TEST_F(UnwritableProgramFolderTest, SaveAndLoadUseTheCopyInTheUsersFolder)
{
    ASSERT_EQ(RunAsUser("save 800 600 42 1500").exitCode, 0);
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_EQ(CTempFolder::Read(UserIni().string()),
              "[Screen]\nWidth=800\nHeight=600\n[Particle]\nCount=42\n[Space]\nSize=1500\n");
    const ProbeRun load = RunAsUser("");
    EXPECT_EQ(load.output, "800 600 42 1500\n");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.b.scr", "config", "config/sparkdrift",
                                                         "config/sparkdrift/a.b.ini",
                                                         "config/sparkdrift/a.b.ini.lock"}));
}

TEST_F(UnwritableProgramFolderTest, TheFirstSaveStartsFromTheFileBesideTheProgram)
{
    // The folder is opened just long enough to place the INI file, then closed again before the
    // probe runs.
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::add);
    WriteIni("[Particle]\nCount=7\n[Other]\nkept=yes\n");
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(RunAsUser("").output, "1024 768 7 1000\n") << "read beside the program while there is no copy";
    ASSERT_EQ(RunAsUser("save 1 2 3 4").exitCode, 0);
    // Count changes in place and [Other] survives, while the missing sections are appended in the
    // order of the writes: Screen, then Space.
    EXPECT_EQ(CTempFolder::Read(UserIni().string()),
              "[Particle]\nCount=3\n[Other]\nkept=yes\n[Screen]\nWidth=1\nHeight=2\n[Space]\nSize=4\n");
    EXPECT_EQ(CTempFolder::Read(IniPath().string()), "[Particle]\nCount=7\n[Other]\nkept=yes\n");
}

TEST_F(SettingsFileTest, CommaDecimalLocaleDoesNotChangeTheReading)
{
    const CommaLocale locale(m_dir);
    if (!locale.Active())
        GTEST_SKIP() << "no comma-decimal locale available";
    WriteIni("[Space]\nSize=2.5e3\n");
    // The probe adopts the locale from its environment. A reading that followed a decimal comma
    // would stop at the point and give 2 instead of 2500.
    EXPECT_EQ(Load(locale.Environment()).size, 2500);
    WriteIni("[Screen]\nWidth=800\n");
    EXPECT_EQ(Load(locale.Environment()), (Settings{800, 768, 100, 1000}));
}

// Files that are not ours where the settings file should be. A FIFO stands in for a device node, which
// a test run as root must never risk replacing; a hung read is cut short by `timeout` (exit code 124).
class ForeignSettingsFileTest : public SettingsFileTest {
protected:
    static constexpr const char* kWithin10s = "timeout 10 ";
    // Looks at the entry itself without following links, so a link to a FIFO does not count as
    // one.
    static bool IsFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }
    ProbeRun RunWithin10s(const std::string& arguments) { return Run(m_probe, arguments, "", kWithin10s); }
    // Run merges stderr into the output, so the message is found whichever stream carries it.
    static bool SaidItIsNotOurs(const ProbeRun& run)
    {
        return run.output.find("is not a settings file") != std::string::npos;
    }
};

TEST_F(ForeignSettingsFileTest, AFifoNeitherBlocksNorIsReplaced)
{
    ASSERT_EQ(mkfifo(IniPath().c_str(), 0600), 0);
    const ProbeRun save = RunWithin10s("save 1 2 3 4");
    EXPECT_EQ(save.exitCode, kNotSaved) << "blocked: " << save.output;
    EXPECT_TRUE(SaidItIsNotOurs(save)) << save.output;
    EXPECT_TRUE(IsFifo(IniPath()));
    const ProbeRun load = RunWithin10s("");
    EXPECT_EQ(load.exitCode, 0);
    EXPECT_EQ(ValuesOf(load), kDefaults);
}

TEST_F(ForeignSettingsFileTest, ALinkToAnEndlessDeviceReadsAsDefaultsAtOnce)
{
    // /dev/zero has no end, so code that reads up to the end of the file would run until the time
    // limit.
    fs::create_symlink("/dev/zero", IniPath());
    const ProbeRun load = RunWithin10s("");
    EXPECT_EQ(load.exitCode, 0) << "the read did not end";
    EXPECT_EQ(ValuesOf(load), kDefaults);
    EXPECT_TRUE(SaidItIsNotOurs(load)) << load.output;
}

TEST_F(ForeignSettingsFileTest, ASaveThroughALinkToAnythingButAFileTouchesNothing)
{
    const fs::path fifo = m_dir / "device";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, IniPath());
    EXPECT_EQ(RunWithin10s("save 1 2 3 4").exitCode, kNotSaved);
    EXPECT_TRUE(IsFifo(fifo)) << "what the link points to was replaced";
    EXPECT_TRUE(fs::is_symlink(IniPath()));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 4) << "a copy was left behind";
}

TEST_F(SettingsFileTest, ASaveThroughALinkWritesTheFileItPointsTo)
{
    fs::create_directory(m_dir / "shared");
    // The target has another folder and another name than the link, so a save that wrote beside
    // the link would be noticed.
    const fs::path target = m_dir / "shared" / "saver.ini";
    CTempFolder::Write(target.string(), "[Particle]\nCount=7\n");
    fs::create_symlink(target, IniPath());
    Save({800, 600, 42, 1500});
    EXPECT_TRUE(fs::is_symlink(IniPath())) << "the link was replaced";
    EXPECT_EQ(CTempFolder::Read(target.string()),
              "[Particle]\nCount=42\n[Screen]\nWidth=800\nHeight=600\n[Space]\nSize=1500\n");
    // A link to a file that does not exist yet: the save creates that file.
    fs::remove(IniPath());
    fs::create_symlink(m_dir / "shared" / "new.ini", IniPath());
    Save({1, 2, 3, 4});
    EXPECT_TRUE(fs::is_symlink(IniPath()));
    EXPECT_EQ(Load(), (Settings{1, 2, 3, 4}));
}

// A program killed in the middle of a save leaves the old file or the new one, never a mix, and the
// next save leaves no temporary file behind.
TEST_F(SettingsFileTest, ASaveCutShortLeavesTheOldFileOrTheNewOne)
{
    std::mt19937 random(20);
    testsupport::ChildOptions options;
    options.environment = {{"XDG_CONFIG_HOME", m_config}};
    for (int run = 0; run < 25; ++run) {
        {
            testsupport::ChildProcess saver({m_probe, "save-forever"}, options);
            std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 40000));
        } // killed here
        const std::string text = CTempFolder::Read(IniPath().string());
        if (text.empty())
            continue; // killed before its first save
        Settings s{};
        ASSERT_EQ(std::sscanf(text.c_str(), "[Screen]\nWidth=%d\nHeight=%d\n[Particle]\nCount=%d\n[Space]\nSize=%d",
                              &s.width, &s.height, &s.count, &s.size),
                  4)
            << text;
        ASSERT_TRUE(s.width == s.height && s.height == s.count && s.count == s.size) << "a mix of two saves:\n" << text;
    }
    // Copies left at the names saves used before, and at their own unique names, go too.
    CTempFolder::Write(IniPath().string() + ".saving", "[Screen]\nWidth=7\n");
    CTempFolder::Write(IniPath().string() + ".saving-99999-0", "[Screen]\nWidth=8\n");
    Save({1, 2, 3, 4});
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.b.ini", "a.b.ini.lock", "a.b.scr", "config"}));
}

TEST_F(SettingsFileTest, ALoadReadsTheFileOnceAndASaveOnce)
{
    // The comment line makes up nearly all of the file's roughly 300,070 bytes, so the byte counts
    // tell how many times it was read.
    const std::string comments(300000, ';');
    WriteIni("[Screen]\nWidth=800\nHeight=600\n" + comments + "\n[Particle]\nCount=7\n[Space]\nSize=500\n");
    unsigned long long load = 0, save = 0;
    const ProbeRun run = Run(m_probe, "bytes-read");
    ASSERT_EQ(std::sscanf(run.output.c_str(), "%llu %llu", &load, &save), 2) << run.output;
    // One reading stays near 300,000 and two would pass 600,000. In the same way a save's two
    // readings stay below 900,000 and a third would exceed it.
    EXPECT_LT(load, 2 * comments.size()) << "a Load read the file more than once";
    // The save reads the file once to start its copy, and the copy once for the four keys.
    EXPECT_LT(save, 3 * comments.size()) << "a Save read the file more than once";
}

} // namespace
} // namespace settingstest
