// The settings record against a real INI file on Linux: file names without an extension, paths
// beyond the buffers, a folder the program may not write, the process locale.
#include "comma_locale.h"
#include "settings_file_fixture.h"

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace settingstest {
namespace {

TEST_F(SettingsFileTest, FileNameIsTheExecutablesWithItsLastExtensionReplaced)
{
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
    Settings s{};
    const ProbeRun load = Run(program, "");
    ASSERT_EQ(std::sscanf(load.output.c_str(), "%d %d %d %d", &s.width, &s.height, &s.count, &s.size), 4);
    EXPECT_EQ(s, kDefaults);
    EXPECT_EQ(Run(program, "save 1 2 3 4").exitCode, 0);
    EXPECT_FALSE(fs::exists(m_dir / deep / "saver.ini"));
}

// Root ignores permission bits, so a folder that cannot be written is tried as an unprivileged user.
class UnwritableProgramFolderTest : public SettingsFileTest {
protected:
    static constexpr int kNobody = 65534;

    void SetUp() override
    {
        SettingsFileTest::SetUp();
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (geteuid() == 0)
            ASSERT_EQ(chown(m_config.c_str(), kNobody, kNobody), 0);
    }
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
                                                         "config/sparkdrift/a.b.ini"}));
}

TEST_F(UnwritableProgramFolderTest, TheFirstSaveStartsFromTheFileBesideTheProgram)
{
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::add);
    WriteIni("[Particle]\nCount=7\n[Other]\nkept=yes\n");
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(RunAsUser("").output, "1024 768 7 1000\n") << "read beside the program while there is no copy";
    ASSERT_EQ(RunAsUser("save 1 2 3 4").exitCode, 0);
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
    EXPECT_EQ(Load(locale.Environment()).size, 2500);
    WriteIni("[Screen]\nWidth=800\n");
    EXPECT_EQ(Load(locale.Environment()), (Settings{800, 768, 100, 1000}));
}

} // namespace
} // namespace settingstest
