// Module path, resources, the named mutex, window classes and everything that must fail
// cleanly without a display (this program runs with none).
#include "child_process.h"
#include "temp_folder.h"

#include "win32/module_resource_table.h"

#include <shlwapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <csignal>
#include <filesystem>

#include <unistd.h>

namespace {

// The comma expression makes the removal of DISPLAY part of dynamic initialization, so it is done
// before main runs a test. It holds for the whole process: a test that needs a display name sets
// its own.
const bool kNoDisplay = (unsetenv("DISPLAY"), true);

// The trailing zero counts as data. The expected size is therefore 5, which a length taken by
// searching for a terminator would miss.
const unsigned char kResourceBytes[] = {0x89, 'P', 'N', 'G', 0};
// Registered before main, so the lookup finds it without any setup. The test below compares
// addresses, so the array must have static storage.
const ModuleResourceRegistration kResource(RT_RCDATA, MAKEINTRESOURCEA(77), kResourceBytes, sizeof kResourceBytes);

TEST(ModulePath, NamesTheRunningExecutable)
{
    char buffer[PATH_MAX];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // The returned length leaves out the terminator, so it can be used directly as the string
    // length.
    EXPECT_EQ(std::string(buffer, length), std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);

    char small[8];
    // A truncated result returns the buffer size, not the number of characters: with 8 bytes, 7
    // characters and a terminator are stored and 8 is returned. The last error is what marks the
    // cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(buffer, 7));
}

TEST(ModulePath, LongPathResolvesLinksAndReportsTheSizeNeeded)
{
    CTempFolder folder;
    const std::string target = folder.File("long-name.scr");
    CTempFolder::Write(target, "");
    const std::string link = folder.File("SHORT~1.SCR");
    std::filesystem::create_symlink(target, link);
    // The expected path is made canonical too, because the temp folder itself may be reached
    // through a link.
    const std::string canonical = std::filesystem::canonical(target).string();

    char buffer[1024];
    EXPECT_EQ(GetLongPathNameA(link.c_str(), buffer, sizeof buffer), canonical.size());
    EXPECT_EQ(std::string(buffer), canonical);

    char small[4] = "abc";
    // The two results count differently: success returns the length without the terminator, while
    // a buffer that is too small returns the size to allocate, terminator included, and keeps its
    // old contents.
    EXPECT_EQ(GetLongPathNameA(link.c_str(), small, sizeof small), canonical.size() + 1);
    EXPECT_STREQ(small, "abc");

    EXPECT_EQ(GetLongPathNameA(folder.File("missing").c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ModuleResources, FindsRegisteredBytesByIdAndReportsWhatIsMissing)
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(77), RT_RCDATA);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, resource), sizeof kResourceBytes);
    // This compares pointers, not contents: the lookup must hand out the registered array itself,
    // not a copy.
    EXPECT_EQ(LockResource(LoadResource(nullptr, resource)), kResourceBytes);
    // The text form "#77" and the explicit module handle must reach the same entry as the integer
    // id and the null module.
    EXPECT_EQ(FindResourceA(GetModuleHandleA(nullptr), "#77", RT_RCDATA), resource);

    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(78), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // Nothing is registered under type 99, so the error names the type. Id 78 above fails under a
    // known type and names the resource instead.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(77), MAKEINTRESOURCEA(99)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

class NamedMutex : public testing::Test {
protected:
    // A private folder for each test keeps locks held by other programs or other tests out of the
    // results.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    CTempFolder m_runtime;
};

TEST_F(NamedMutex, SecondHolderSeesAlreadyExistsUntilTheFirstIsKilled)
{
    testsupport::ChildProcess holder([] {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "Qlux");
        std::puts(mutex && GetLastError() == ERROR_SUCCESS ? "held" : "refused");
        // The child never returns from pause() by itself, so without the flush its line could stay
        // in the buffer and the parent would wait in vain.
        std::fflush(stdout);
        pause();
        return 0;
    });
    // Both outcomes end in a newline, so this waits only until the child has made its attempt; the
    // next line checks which one it was.
    ASSERT_TRUE(holder.WaitForOutput("\n", std::chrono::seconds(20)));
    EXPECT_EQ(holder.Output(), "held\n");

    HANDLE second = CreateMutexA(nullptr, TRUE, "Qlux");
    // An existing mutex still gives a valid handle. Only the last error tells a second copy from
    // the first, so it has to be read before another call can change it.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));

    // SIGKILL cannot be caught, so no cleanup code runs in the child: the lock has to vanish with
    // the process. The wait that follows matters because the signal takes effect asynchronously.
    holder.Signal(SIGKILL);
    holder.WaitForExit(std::chrono::seconds(10));
    HANDLE third = CreateMutexA(nullptr, TRUE, "Qlux");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Another handle in the same process is a second copy as well.
    HANDLE fourth = CreateMutexA(nullptr, TRUE, "Qlux");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(fourth));
    EXPECT_TRUE(CloseHandle(third));
    EXPECT_FALSE(CloseHandle(third));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(NamedMutex, ClosingReleasesIt)
{
    HANDLE first = CreateMutexA(nullptr, TRUE, "Qlux");
    ASSERT_NE(first, nullptr);
    // Closing the handle is enough, although the mutex was created as owned and is not released
    // first.
    CloseHandle(first);
    HANDLE again = CreateMutexA(nullptr, TRUE, "Qlux");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

// The lock folder is missing or cannot take files: the temp folder (here a private one) takes the lock.
class NamedMutexWithoutRuntimeFolder : public testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TMPDIR");
    }
    CTempFolder m_temp;
};

TEST_F(NamedMutexWithoutRuntimeFolder, TheTempFolderTakesTheLockForEveryCopy)
{
    const std::string notAFolder = m_temp.File("file");
    CTempFolder::Write(notAFolder, "");
    setenv("TMPDIR", m_temp.Path().c_str(), 1);
    // Two unusable runtime folders: a path that does not exist, and one that is a regular file,
    // under which no lock file can be created.
    for (const std::string& runtime : {m_temp.File("missing"), notAFolder}) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        HANDLE first = CreateMutexA(nullptr, TRUE, "Qlux");
        ASSERT_NE(first, nullptr) << runtime;
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        HANDLE second = CreateMutexA(nullptr, TRUE, "Qlux");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "two copies would run with " << runtime;
        // Both handles must be closed before the next round. Both rounds fall back to the same
        // temp folder, so a lock left over would make the next first handle report
        // ERROR_ALREADY_EXISTS.
        CloseHandle(second);
        CloseHandle(first);
    }
}

struct DesktopPair {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* first;
    const char* second;
    bool sameDesktop;
};

class NamedMutexPerDesktop : public NamedMutex, public testing::WithParamInterface<DesktopPair> {
protected:
    void TearDown() override
    {
        NamedMutex::TearDown();
        setenv("DISPLAY", m_display.c_str(), 1);
    }
    // Read when the fixture is constructed, before the test body changes DISPLAY. An unset
    // variable is recorded as an empty string and is put back as one.
    const std::string m_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
};

// The single copy is per desktop, as a named mutex is per session: one X display, whatever screen.
TEST_P(NamedMutexPerDesktop, ASecondHolderOnlySeesTheMutexOfItsOwnDisplay)
{
    setenv("DISPLAY", GetParam().first, 1);
    HANDLE first = CreateMutexA(nullptr, TRUE, "Qlux");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    // The variable changes while the first handle stays open, so the second call must work out its
    // display afresh. ":3" and ":3.1" differ only in the screen and collide; "alpha:3" and
    // "beta:3" share a number but not a host and do not.
    setenv("DISPLAY", GetParam().second, 1);
    HANDLE second = CreateMutexA(nullptr, TRUE, "Qlux");
    EXPECT_EQ(GetLastError(), GetParam().sameDesktop ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    CloseHandle(second);
    CloseHandle(first);
}

INSTANTIATE_TEST_SUITE_P(Displays, NamedMutexPerDesktop,
                         testing::Values(DesktopPair{"SameDisplay", ":3", ":3", true},
                                         DesktopPair{"OtherScreenOfTheDisplay", ":3", ":3.1", true},
                                         DesktopPair{"OtherDisplay", ":3", ":4", false},
                                         DesktopPair{"OtherHost", "alpha:3", "beta:3", false}),
                         [](const testing::TestParamInfo<DesktopPair>& info) { return std::string(info.param.name); });

LRESULT CALLBACK NoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowClasses, SecondRegistrationFailsWithClassAlreadyExists)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = NoProcedure;
    windowClass.lpszClassName = "QluxPreviewWindowClass";
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    // Differs from the first name only in case, as class names are compared without regard to it.
    windowClass.lpszClassName = "qluxpreviewwindowclass";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // The error code 1410 is 0x582; the macro adds the failure bit and facility 7, giving
    // 0x80070582.
    EXPECT_EQ(HRESULT_FROM_WIN32(GetLastError()), static_cast<HRESULT>(0x80070582u));
}

TEST(NoDisplay, WindowFunctionsFailCleanly)
{
    ASSERT_TRUE(kNoDisplay);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = NoProcedure;
    windowClass.lpszClassName = "NoDisplayClass";
    // With the class registered, the creation below cannot fail merely because its class is
    // unknown.
    RegisterClassA(&windowClass);
    // Cleared so that a nonzero value afterwards must come from the failed creation.
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoDisplayClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(4321)));
    // With no handles and no messages there is nothing to wake the wait, so it must run out its 20
    // ms rather than fail for lack of a display.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    testing::internal::CaptureStderr();
    // Without a display the box becomes one line on standard error, caption first, and the call
    // returns IDOK as if the user had confirmed it.
    EXPECT_EQ(MessageBoxA(nullptr, "Device lost", "Sparkdrift", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sparkdrift: Device lost\n");
}

TEST(DebugOutput, WritesTheTextUnchangedToStandardError)
{
    testing::internal::CaptureStderr();
    OutputDebugStringA("ERROR: n/a\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: n/a\r\n");
}

TEST(MessageQueue, QuitComesAfterThePostedMessagesAndEndsEarlyWaits)
{
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    // Posted between the two messages on purpose: WM_QUIT must be held back until the queue is
    // empty, so it arrives after WM_USER + 2 as well.
    PostQuitMessage(3);
    PostMessageA(nullptr, WM_USER + 2, 0, 0);
    // With zero handles, WAIT_OBJECT_0 plus the handle count is WAIT_OBJECT_0 itself and means
    // that messages are waiting.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 10000, QS_ALLINPUT, 0), WAIT_OBJECT_0);
    MSG msg{};
    // PM_NOREMOVE leaves the message queued, which is why the loop below meets WM_USER + 1 again.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    std::vector<UINT> order;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT}));
    // The loop ends on a peek that finds nothing and leaves msg alone, so msg still holds WM_QUIT
    // with the exit code 3.
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace
