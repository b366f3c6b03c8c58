// Windows the framework adopts (as the preview does with its child window), and the window
// procedure's order of handling.
#include "framework_fixture.h"

namespace {

// The two classes differ in their window procedure alone: one starts with the system's default,
// the other with the framework's own.
constexpr const char* kPlainClass = "DxutTestPlainWindow";
constexpr const char* kFrameworkProcClass = "DxutTestFrameworkProcWindow";

void RegisterTestClass(const char* name, WNDPROC procedure)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    // A class stays registered for the whole process. From the second test on this call fails, and
    // the first registration goes on serving.
    RegisterClassA(&windowClass);
}

} // namespace

// Gives the framework a child of a window that the test owns, in place of one the framework makes.
class AdoptedWindowTest : public FrameworkTest {
protected:
    // Set in the constructor because FrameworkTest::SetUp() reads it.
    AdoptedWindowTest() { m_makeWindow = false; }

    void SetUp() override
    {
        FrameworkTest::SetUp();
        RegisterTestClass(kPlainClass, DefWindowProcA);
        RegisterTestClass(kFrameworkProcClass, DXUTStaticWndProc);
        m_parent = CreateWindowExA(0, kPlainClass, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_parent);
    }

    void TearDown() override
    {
        // The framework lets go of the child before its parent is destroyed. The parent may be
        // gone already, as in the test that destroys it during a frame.
        FrameworkTest::TearDown();
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
    }

    // The child has no border or caption, so its client area is the full 320x240.
    HWND MakeChild(const char* className)
    {
        return CreateWindowExA(0, className, "Child", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, m_parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }

    HWND m_parent = nullptr;
};

TEST_F(AdoptedWindowTest, DrawsIntoAnAdoptedChildUntilItIsDestroyed)
{
    HWND child = MakeChild(kFrameworkProcClass);
    ASSERT_NE(nullptr, child);
    // One window serves as focus, full-screen and windowed device window; true lets the framework
    // handle its messages.
    ASSERT_EQ(S_OK, DXUTSetWindow(child, child, child, true));
    EXPECT_EQ(child, DXUTGetHWND());
    // A size of 0x0 takes the back buffer's size from the window's client area, hence the 320x240
    // below.
    ASSERT_EQ(S_OK, CreateWindowedDevice(0, 0));
    EXPECT_EQ(320u, DXUTGetDeviceSettings().pp.BackBufferWidth);
    EXPECT_EQ(240u, DXUTGetDeviceSettings().pp.BackBufferHeight);

    int frames = 0;
    m_onFrameRender = [&] {
        if (++frames == 3)
            DestroyWindow(m_parent); // takes the child with it, as when the display settings close
    };
    // The condition never holds; losing the window in frame 3 must end the loop, and the frame
    // count shows that no frame followed.
    EXPECT_EQ(S_OK, RunLoopUntil([] { return false; }));
    EXPECT_EQ(3, frames);
    EXPECT_EQ(nullptr, DXUTGetHWND());
}

TEST_F(AdoptedWindowTest, InstallsItsProcedureOnAWindowWhoseMessagesItHandles)
{
    HWND child = MakeChild(kPlainClass);
    ASSERT_EQ(S_OK, DXUTSetWindow(child, child, child, true));
    // The class was registered with DefWindowProcA, so finding the framework's procedure here
    // shows that DXUTSetWindow() replaced it on this window.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&DXUTStaticWndProc), GetWindowLongPtrA(child, GWLP_WNDPROC));
    // SendMessageA calls the window procedure directly, so the key is recorded when it returns,
    // without any pumping.
    SendMessageA(child, WM_KEYDOWN, 'Q', 0);
    ASSERT_EQ(1u, m_keys.size());
    EXPECT_EQ(static_cast<UINT>('Q'), m_keys[0].virtualKey);
}

TEST_F(AdoptedWindowTest, RefusesAWindowThatDoesNotExist)
{
    const HWND gone = MakeChild(kPlainClass);
    DestroyWindow(gone);
    // Both a null handle and the stale handle of a destroyed window are refused with the same
    // error. The cast gives the two list elements one type, which the loop needs.
    for (HWND window : {static_cast<HWND>(nullptr), gone})
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), DXUTSetWindow(window, window, window, true));
    EXPECT_EQ(nullptr, DXUTGetHWND());
}

TEST_F(FrameworkTest, GivesEachMessageToTheMessageCallbackFirstWhichMayStopTheRest)
{
    std::vector<UINT> seen;
    m_onMessage = [&](HWND, UINT message, WPARAM, LPARAM, bool* noFurtherProcessing) -> LRESULT {
        seen.push_back(message);
        // Stops WM_CLOSE alone. WM_KEYDOWN passes on to the framework, which records the key and
        // answers Escape with the WM_CLOSE seen next.
        if (message == WM_CLOSE)
            *noFurtherProcessing = true;
        return 0;
    };
    SendMessageA(DXUTGetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_NE(nullptr, DXUTGetHWND()) << "Escape's WM_CLOSE was stopped by the message callback";
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(WM_KEYDOWN, seen[0]);
    EXPECT_EQ(WM_CLOSE, seen[1]);
    ASSERT_EQ(1u, m_keys.size());
    EXPECT_EQ(VK_ESCAPE, m_keys[0].virtualKey);

    // The same key without the hook closes the window, which shows that the hook was what kept it
    // open.
    m_onMessage = nullptr;
    SendMessageA(DXUTGetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(nullptr, DXUTGetHWND());
}
