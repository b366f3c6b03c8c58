// The Windows installer under Wine, silent as an administrator's script runs it: sparkdrift.scr into
// the system folder, an entry in Add/Remove Programs, on request the current screen saver; and its
// uninstaller, silent too, run as that entry says, leaving none of it behind.
#include "build_path.h"
#include "process_start.h"
#include "test_windows.h"

#include <sparkdrift_version.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace scrtest {
namespace {

namespace fs = std::filesystem;

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sparkdrift";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kScreenSaverValue[] = "SCRNSAVE.EXE";
constexpr std::chrono::milliseconds kInstallTimeout = 120s;

std::string SystemFolder()
{
    char folder[MAX_PATH] = "";
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

std::string InstalledSaver() { return SystemFolder() + "\\sparkdrift.scr"; }

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<std::string> RegistryString(HKEY root, const char* key, const char* value)
{
    char text[1024] = "";
    DWORD size = sizeof text;
    if (RegGetValueA(root, key, value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(text);
}

bool KeyExists(HKEY root, const char* key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

void SetScreenSaver(const std::optional<std::string>& program)
{
    if (program)
        RegSetKeyValueA(HKEY_CURRENT_USER, kDesktopKey, kScreenSaverValue, REG_SZ, program->c_str(),
                        DWORD(program->size() + 1));
    else
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kDesktopKey, kScreenSaverValue);
}

// Runs the command line to its end; its exit code, or nullopt when it could not start or ran too long.
std::optional<DWORD> RunToEnd(std::string commandLine)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!StartProcess(commandLine, FALSE, 0, startup, process))
        return std::nullopt;
    CloseHandle(process.hThread);
    std::optional<DWORD> code;
    if (PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, kInstallTimeout)) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = exitCode;
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hProcess);
    return code;
}

class InstallerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(fs::exists(InstalledSaver())) << "installed before the test"; }
    // What a failed case left installed goes, so that the next case starts from nothing.
    void TearDown() override
    {
        if (const std::optional<std::string> uninstall = RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString"))
            Uninstall(*uninstall);
        SetScreenSaver(std::nullopt);
    }

    static void Install(const std::string& options)
    {
        std::string commandLine = "\"";
        commandLine += BuildPath(SPARKDRIFT_INSTALLER) + "\" /S" + options;
        ASSERT_EQ(RunToEnd(commandLine), std::optional<DWORD>(0));
    }

    // The uninstaller runs a copy of itself from the temporary folder and ends at once: the copy is done
    // when the program, the uninstaller and their entry are gone.
    static bool Uninstall(const std::string& commandLine)
    {
        const std::optional<std::string> folder = RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation");
        if (RunToEnd(commandLine) != std::optional<DWORD>(0))
            return false;
        return PumpUntil(
            [&] {
                return !fs::exists(InstalledSaver()) && !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) &&
                       !(folder && fs::exists(*folder));
            },
            kInstallTimeout);
    }
};

TEST_F(InstallerTest, SilentInstallPutsTheProgramInTheSystemFolderAndRegistersItsUninstaller)
{
    SetScreenSaver(std::nullopt);
    Install("");
    EXPECT_EQ(Contents(InstalledSaver()), Contents(BuildPath(SPARKDRIFT_SCR)));

    struct Entry {
        const char* value;
        std::string expected;
    };
    const std::optional<std::string> folder = RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation");
    ASSERT_TRUE(folder);
    const std::string uninstaller = "\"" + *folder + "\\uninstall.exe\"";
    for (const Entry& entry : {Entry{"DisplayName", "Sparkdrift screen saver"},
                               Entry{"DisplayVersion", kSparkdriftVersion},
                               Entry{"Publisher", SPARKDRIFT_COMPANY},
                               Entry{"DisplayIcon", InstalledSaver() + ",0"},
                               Entry{"UninstallString", uninstaller},
                               Entry{"QuietUninstallString", uninstaller + " /S"}})
        EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, entry.value), entry.expected) << entry.value;
    EXPECT_TRUE(fs::exists(*folder + "\\uninstall.exe"));
    EXPECT_FALSE(RegistryString(HKEY_CURRENT_USER, kDesktopKey, kScreenSaverValue)) << "not asked to be current";

    EXPECT_TRUE(Uninstall(uninstaller + " /S"));
}

// With /CURRENT it becomes the user's screen saver; uninstalled, the one before it is current again
// (none, when there was none), and the settings the saver wrote for the user are gone too.
TEST_F(InstallerTest, CurrentScreenSaverIsTakenAndGivenBack)
{
    for (const std::optional<std::string>& previous :
         {std::optional<std::string>(), std::optional<std::string>(SystemFolder() + "\\scrnsave.scr")}) {
        SCOPED_TRACE(previous.value_or("no screen saver before"));
        SetScreenSaver(previous);
        Install(" /CURRENT");
        const std::optional<std::string> current = RegistryString(HKEY_CURRENT_USER, kDesktopKey, kScreenSaverValue);
        ASSERT_TRUE(current);
        EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, current->c_str(), -1, InstalledSaver().c_str(), -1),
                  CSTR_EQUAL)
            << *current;

        char appData[MAX_PATH] = "";
        ASSERT_TRUE(GetEnvironmentVariableA("APPDATA", appData, MAX_PATH));
        const std::string settingsFolder = std::string(appData) + "\\Sparkdrift";
        // Other test programs of the session keep their own settings there: the folder holds only the
        // saver's files here, so that its removal shows they all went.
        fs::remove_all(settingsFolder);
        fs::create_directories(settingsFolder);
        std::ofstream(settingsFolder + "\\sparkdrift.ini") << "[Particle]\r\nCount=300\r\n";
        // What saves leave beside it: their lock, and the copy of a save that was killed.
        std::ofstream(settingsFolder + "\\sparkdrift.ini.lock");
        std::ofstream(settingsFolder + "\\sparkdrift.ini.saving-12-1") << "[Particle]\r\n";

        const std::optional<std::string> uninstall = RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");
        ASSERT_TRUE(uninstall);
        EXPECT_TRUE(Uninstall(*uninstall));
        EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kDesktopKey, kScreenSaverValue), previous);
        EXPECT_FALSE(fs::exists(settingsFolder));
    }
}

} // namespace
} // namespace scrtest
