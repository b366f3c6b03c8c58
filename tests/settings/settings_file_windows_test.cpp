// The settings store on Windows with a user whose folders have names outside the ANSI code page.
#include "settings_file_fixture.h"

#include "process_start.h"

#include <windows.h>

#include <optional>

namespace settingstest {
namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Points the user's application-data folder somewhere else while it lives (the shell reads the
// registry on every call), then puts the old value back.
class CAppDataFolder {
public:
    explicit CAppDataFolder(const std::wstring& folder)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                        nullptr);
        wchar_t old[MAX_PATH];
        DWORD size = sizeof old, type = 0;
        if (RegQueryValueExW(m_key, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
            m_old = Value{type, std::wstring(old, size / sizeof(wchar_t))};
        Set(REG_EXPAND_SZ, folder + L'\0');
    }
    ~CAppDataFolder()
    {
        if (m_old)
            Set(m_old->type, m_old->text);
        else
            RegDeleteValueW(m_key, L"AppData");
        RegCloseKey(m_key);
    }

private:
    struct Value {
        DWORD type;
        std::wstring text;
    };
    void Set(DWORD type, const std::wstring& text)
    {
        RegSetValueExW(m_key, L"AppData", 0, type, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    }

    HKEY m_key = nullptr;
    std::optional<Value> m_old;
};

std::string ShortPathOf(const fs::path& path)
{
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(path.wstring().c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    char ansi[MAX_PATH];
    return WideCharToMultiByte(CP_ACP, 0, shortPath, -1, ansi, MAX_PATH, nullptr, nullptr) > 0 ? ansi : "";
}

std::string ReadWide(const fs::path& path)
{
    const HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

// The program's folder and the application-data folder both named in Cyrillic and Chinese: the
// program's ANSI path names no folder there, so the user's copy is used, and found through the
// wide-character shell function.
TEST_F(SettingsFileTest, FoldersNamedOutsideTheAnsiCodePageStillKeepTheSettings)
{
    const fs::path programFolder = m_dir / L"\u0422\u0435\u0441\u0442\u4E2D";
    const fs::path appData = m_dir / L"\u0414\u0430\u043D\u043D\u044B\u0435\u6587";
    fs::create_directories(programFolder);
    fs::create_directories(appData);
    fs::copy_file(ProbeProgram(), programFolder / "a.b.scr");
    const CAppDataFolder pointed(appData.wstring());
    const std::string program = ShortPathOf(programFolder / "a.b.scr");
    ASSERT_FALSE(program.empty());

    const ProbeRun save = Run(program, "save 800 600 42 1500");
    EXPECT_EQ(save.exitCode, 0) << save.output;
    EXPECT_EQ(ReadWide(appData / "Sparkdrift" / "a.b.ini"),
              "[Screen]\r\nWidth=800\r\nHeight=600\r\n[Particle]\r\nCount=42\r\n[Space]\r\nSize=1500\r\n");
    EXPECT_EQ(ValuesOf(Run(program, "")), (Settings{800, 600, 42, 1500}));
}

// Runs the program under this process as its debugger and returns what it wrote to the debugger
// output (OutputDebugStringA).
std::string DebuggerOutputOf(const fs::path& program, const std::string& arguments)
{
    std::string commandLine = "\"";
    commandLine += program.string();
    commandLine += "\" ";
    commandLine += arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!StartProcess(commandLine, FALSE, DEBUG_ONLY_THIS_PROCESS, startup, started))
        return "(not started)";
    std::string output;
    for (DEBUG_EVENT event{}; WaitForDebugEvent(&event, 30000);) {
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const OUTPUT_DEBUG_STRING_INFO& text = event.u.DebugString;
            std::string bytes(text.nDebugStringLength, '\0');
            SIZE_T read = 0;
            if (!text.fUnicode &&
                ReadProcessMemory(started.hProcess, text.lpDebugStringData, bytes.data(), bytes.size(), &read))
                output += bytes.c_str();
            break;
        }
        case CREATE_PROCESS_DEBUG_EVENT:
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                continueStatus = DBG_EXCEPTION_NOT_HANDLED;
            break;
        default:
            break;
        }
        const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
        if (ended)
            break;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return output;
}

// A Windows user has no console: the warnings about the settings file go to the debugger output too.
TEST_F(SettingsFileTest, WarningsAboutTheSettingsFileGoToTheDebuggerOutput)
{
    WriteIni("[Particle]\nCount=7\n" + std::string(2 << 20, ';') + "\n");
    const std::string said = DebuggerOutputOf(m_probe, "");
    EXPECT_NE(said.find("a.b.ini is not a settings file of this program (it is larger than 1 MiB)"), std::string::npos)
        << said;
}

} // namespace
} // namespace settingstest
