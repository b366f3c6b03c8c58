// The settings record of a real program against a real INI file. The probe program is copied into a
// temporary folder under the name under test; its own path decides where its settings file lives.
#include "comma_locale.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Settings {
    int width, height, count, size;
    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << "{" << s.width << ", " << s.height << ", " << s.count << ", " << s.size << "}";
}

// Under the test program's Xvfb the primary screen is 1024 x 768.
constexpr Settings kDefaults{1024, 768, 100, 1000};

struct ProbeRun {
    int exitCode;
    std::string output;
};

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A private configuration folder: the profile writer's fallback location must never be the
        // user's real one.
        m_config = m_dir / "config";
        fs::create_directory(m_config);
        m_probe = Install("a.b.scr");
    }
    fs::path Install(const fs::path& relative)
    {
        const fs::path target = m_dir / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(SETTINGS_PROBE_PATH, target, fs::copy_options::overwrite_existing);
        return target;
    }

    ProbeRun Run(const fs::path& program, const std::string& arguments, const std::string& environment = "",
                 const std::string& launcher = "")
    {
        const std::string command = "XDG_CONFIG_HOME='" + m_config.string() + "' " + environment + " " +
                                    launcher + "'" + program.string() + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return {-1, ""};
        std::string output;
        char chunk[4096];
        while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
            output.append(chunk, n);
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    Settings Load(const std::string& environment = "")
    {
        const ProbeRun run = Run(m_probe, "", environment);
        Settings s{};
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(std::sscanf(run.output.c_str(), "%d %d %d %d", &s.width, &s.height, &s.count, &s.size), 4)
            << run.output;
        return s;
    }

    void Save(const Settings& s)
    {
        const ProbeRun run = Run(m_probe, "save " + std::to_string(s.width) + " " + std::to_string(s.height) +
                                              " " + std::to_string(s.count) + " " + std::to_string(s.size));
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }

    fs::path IniPath() const { return m_dir / "a.b.ini"; }

    void WriteIni(const std::string& text)
    {
        std::ofstream out(IniPath(), std::ios::binary);
        out << text;
    }

    std::vector<std::string> IniLines() const
    {
        std::ifstream in(IniPath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            names.push_back(fs::relative(entry.path(), m_dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempFolder m_folder{"sparkdrift-settings"};
    fs::path m_dir{m_folder.Path()};
    fs::path m_config;
    fs::path m_probe;
};

TEST_F(SettingsFileTest, NoFileGivesScreenSizeAndBuiltInDefaultsAndCreatesNothing)
{
    EXPECT_EQ(Load(), kDefaults);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.b.scr", "config"}));
}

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

TEST_F(SettingsFileTest, SizeIsReadAsARealNumberAndTruncatedTowardZero)
{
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
        const Settings edge{800, 600, 0, size};
        Save(edge);
        EXPECT_EQ(Load(), edge);
    }
}

TEST_F(SettingsFileTest, DefaultsThenSaveWritesTheScreenSize)
{
    Save({1, 2, 3, 4});
    EXPECT_EQ(Run(m_probe, "defaults-save").exitCode, 0);
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                                    "Count=100", "[Space]", "Size=1000"}));
}

TEST_F(SettingsFileTest, SaveSucceedsEvenWhenTheFileCannotBeWritten)
{
    fs::create_directory(IniPath()); // a folder where the file should be: every write fails
    const ProbeRun run = Run(m_probe, "save 1 2 3 4");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Load(), kDefaults);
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

TEST_F(SettingsFileTest, DamagedFilesLoadWithoutCrashing)
{
    std::mt19937 random(12345);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string longDigits(5000, '7');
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
        Settings s{};
        EXPECT_EQ(std::sscanf(run.output.c_str(), "%d %d %d %d", &s.width, &s.height, &s.count, &s.size), 4);
    }
    WriteIni("[Space]\nSize=" + longDigits + "\n");
    EXPECT_EQ(Load().size, INT_MAX); // the first 1023 digits, far beyond the 32-bit range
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
