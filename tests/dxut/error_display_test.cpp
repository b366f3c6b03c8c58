// The report of a failure: exit codes, and a real message box closed by a real key press.
#include <DXUT.h>
#include <dxerr9.h>

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool...) must not reach its headers.
#include "x_test_input.h"

#include <X11/keysym.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// The exit codes are compared across this list, so an entry may appear once. E_FAIL stands for a
// failure outside the framework's own DXUTERR codes.
const HRESULT kFailures[] = {
    DXUTERR_NODIRECT3D, DXUTERR_NOCOMPATIBLEDEVICES, DXUTERR_MEDIANOTFOUND, DXUTERR_NONZEROREFCOUNT,
    DXUTERR_CREATINGDEVICE, DXUTERR_RESETTINGDEVICE, DXUTERR_CREATINGDEVICEOBJECTS, DXUTERR_RESETTINGDEVICEOBJECTS,
    E_FAIL,
};

// Closes the message box titled caption with Return as soon as it shows.
void CloseBoxWithReturn(const char* caption, std::atomic<bool>& closed)
{
    // Made on the thread that uses it, apart from the main thread, which is held inside the
    // message box meanwhile.
    XTestInput x;
    const DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps. The 20 seconds bound the
    // thread's life if no box ever appears.
    while (!closed && GetTickCount() - start < 20000) {
        const ::Window box = x.FindByTitle(caption);
        // A window can be found by title before it is mapped, and X refuses the input focus to a
        // window that is not viewable.
        if (box && x.IsOnScreenX(box)) {
            x.FocusX(box);
            x.Press(XK_Return);
        }
        // The loop goes on after a key press, so a Return that the box missed is sent again 100 ms
        // later, until closed is set.
        Sleep(100);
    }
}

} // namespace

TEST(ErrorDisplay, SetsADistinctExitCodeOfAtLeastTwoForEachFailure)
{
    ASSERT_EQ(S_OK, DXUTInit(false, true, false, false));
    std::set<int> codes;
    for (HRESULT failure : kFailures) {
        EXPECT_EQ(failure, DXUTDisplayErrorMessage(failure));
        EXPECT_GE(DXUTGetExitCode(), 2) << DXGetErrorDescription9(failure);
        // insert() reports false in second when the code is already in the set, that is, when two
        // failures share an exit code.
        EXPECT_TRUE(codes.insert(DXUTGetExitCode()).second) << DXGetErrorDescription9(failure);
    }
    // The code of the last failure in the list. Shutting down with 0 must leave it alone, whereas
    // a nonzero argument such as 3 replaces it.
    const int reported = DXUTGetExitCode();
    DXUTShutdown(0);
    EXPECT_EQ(reported, DXUTGetExitCode()) << "a normal shutdown keeps the reported failure";
    DXUTShutdown(3);
    EXPECT_EQ(3, DXUTGetExitCode());
    ASSERT_EQ(S_OK, DXUTInit(false, true, false, false));
    EXPECT_EQ(0, DXUTGetExitCode()) << "a new run starts at 0";
    DXUTShutdown(0);
}

TEST(ErrorDisplay, WithoutMessageBoxesWritesOneLineNamingTheFailure)
{
    // The third argument turns message boxes on; with false the report goes to stderr alone and
    // the call doesn't wait for a user.
    ASSERT_EQ(S_OK, DXUTInit(false, false, false, false));
    testing::internal::CaptureStderr();
    DXUTDisplayErrorMessage(DXUTERR_CREATINGDEVICE);
    const std::string text = testing::internal::GetCapturedStderr();
    // The first newline must be the last character, which makes the report exactly one line. For
    // an empty text both sides are npos, and the checks below are the ones that fail.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_NE(std::string::npos, text.find("The Direct3D device could not be created.")) << text;
    EXPECT_NE(std::string::npos, text.find(DXGetErrorDescription9(DXUTERR_CREATINGDEVICE))) << text;
    EXPECT_GE(DXUTGetExitCode(), 2);
    DXUTShutdown(0);
}

TEST(ErrorDisplay, ShowsAMessageBoxNamingTheFailureThatReturnCloses)
{
    ASSERT_EQ(S_OK, DXUTInit(false, true, true, false));
    std::atomic<bool> closed{false};
    // Must start before the report, because the message box blocks this thread until Return closes
    // it. closed is passed by reference, so it has to outlive the thread, which the join below
    // ensures.
    std::thread closer(CloseBoxWithReturn, "Sparkdrift", std::ref(closed));
    testing::internal::CaptureStderr();
    DXUTDisplayErrorMessage(DXUTERR_CREATINGDEVICE);
    const std::string text = testing::internal::GetCapturedStderr();
    // Set before the join; otherwise the closer would keep looking for a box until its 20 seconds
    // are over.
    closed = true;
    closer.join();
    EXPECT_NE(std::string::npos, text.find("The Direct3D device could not be created.")) << text;
    EXPECT_NE(std::string::npos, text.find(DXGetErrorDescription9(DXUTERR_CREATINGDEVICE))) << text;
    EXPECT_GE(DXUTGetExitCode(), 2);
    DXUTShutdown(0);
}
