// Windows, messages and input under a private Xvfb, driven with real X input (XTest) from a second
// X connection that also plays the foreign program owning a parent window.
#include <gtest/gtest.h>

#include "win32/scaled_picture.h"
#include "win32/x_display.h"

#include <windows.h>
#include <windowsx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Runs a Win32 window layer against a real X server and checks which messages reach a window
// procedure. Input is injected through a second X connection, m_foreign, travels through the
// server to the layer's own connection, and arrives when the test pumps messages. The window
// procedure appends what it gets to g_received, which the tests then filter by message and window.
// The usual order is to create a window, give it focus and pointer, clear the record, inject
// input, pump until the last expected message, and compare.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by all windows and tests. SetUp empties it, and many tests empty it again once the window
// is ready, so that creation and focus messages do not count.
std::vector<Received> g_received;

// Recording comes first, then the default handling still runs. Tests depend on that handling, for
// example for WM_CLOSE to destroy the window.
LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back(Received{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTestClasses()
{
    // Window classes outlive a single test, and registering a name twice fails, so this happens
    // once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSA plain{};
    plain.lpfnWndProc = RecordingProcedure;
    plain.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    plain.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    plain.lpszClassName = "TestWindow";
    RegisterClassA(&plain);
    // The second class reuses the filled structure and differs in its style and name, so a
    // difference in behaviour between the two comes from CS_DBLCLKS.
    plain.style = CS_DBLCLKS;
    plain.lpszClassName = "TestDoubleClickWindow";
    RegisterClassA(&plain);
}

// Returns copies in order of arrival, so the result stays valid while pumping adds to g_received.
// A null window matches every window.
std::vector<Received> ReceivedOf(UINT message, HWND window = nullptr)
{
    std::vector<Received> found;
    for (const Received& each : g_received)
        if (each.message == message && (!window || each.window == window))
            found.push_back(each);
    return found;
}

// Reads and dispatches messages until `done` holds or `milliseconds` have passed.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the deadline, so a condition that already holds succeeds
    // without pumping. False means the time ran out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The wait is capped at 10 ms so that the condition and the deadline are looked at again
        // even when no message arrives.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
    }
    return true;
}

// The condition is constantly false, so the pump runs until its deadline. This serves tests that
// have to show that something does not happen.
void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// Owns the foreign connection and the windows of one test. Both ends run on the test's thread, so
// neither side makes progress unless the test pumps messages or reads foreign events.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        g_received.clear();
        m_foreign = XOpenDisplay(nullptr);
        ASSERT_NE(m_foreign, nullptr);
        ASSERT_NE(xwin::XDisplay(), nullptr);
    }
    void TearDown() override
    {
        // Tests may have destroyed some of these windows already, so each handle is checked first.
        // The short pump afterwards handles what the destruction still sends before the next test
        // starts.
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
        PumpFor(50);
        XCloseDisplay(m_foreign);
    }

    // Windows start at 100, 100 with a size of 200 x 150, which other tests rely on when they
    // place things beside them. A visible window is waited for, since mapping completes
    // asynchronously. The handle is kept for TearDown even if creation failed, so callers that
    // care must check for null.
    HWND CreateTopLevel(const char* className = "TestWindow", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        HWND window = CreateWindowExA(0, className, "Test", style, 100, 100, 200, 150, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        m_windows.push_back(window);
        if (window && (style & WS_VISIBLE))
            PumpUntil([&] { return IsWindowVisible(window) != FALSE; });
        return window;
    }

    ::Window CreateForeignWindow(int x, int y, unsigned width, unsigned height, long eventMask = 0)
    {
        const ::Window window = XCreateSimpleWindow(m_foreign, DefaultRootWindow(m_foreign), x, y, width, height, 0,
                                                    0, WhitePixel(m_foreign, DefaultScreen(m_foreign)));
        // Structure events have to be selected before mapping. Otherwise the MapNotify could be
        // missed and the loop below would wait for ever.
        XSelectInput(m_foreign, window, eventMask | StructureNotifyMask);
        XMapWindow(m_foreign, window);
        XEvent event;
        // XNextEvent sends the buffered requests and then blocks. Events that come before this
        // window's MapNotify are dropped.
        do {
            XNextEvent(m_foreign, &event);
        } while (event.type != MapNotify || event.xmap.window != window);
        return window;
    }

    // Keys go to the focused window and buttons to the window under the pointer, so both are set
    // up. XTest moves the pointer in screen coordinates, hence the conversion. The result of the
    // wait is not returned, so a missing focus shows up in the caller's own checks.
    void FocusAndPoint(HWND window, int clientX, int clientY)
    {
        SetFocus(window);
        POINT point{clientX, clientY};
        ClientToScreen(window, &point);
        XTestFakeMotionEvent(m_foreign, -1, point.x, point.y, CurrentTime);
        // The two connections have no common order. XSync returns once the server has processed
        // the motion, so later input finds the pointer in place.
        XSync(m_foreign, False);
        PumpUntil([&] { return GetFocus() == window; });
    }

    // XTest presses physical keys, so the keysym is turned into a keycode first. A key stays down
    // in the server until it is released with a second call, even past the end of a test.
    void Key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(m_foreign, XKeysymToKeycode(m_foreign, keysym), down, CurrentTime);
        XSync(m_foreign, False);
    }

    // Press and release happen wherever the pointer is now. Wheel steps are buttons too in X:
    // Button4 is one notch up.
    void Click(unsigned button)
    {
        XTestFakeButtonEvent(m_foreign, button, True, CurrentTime);
        XTestFakeButtonEvent(m_foreign, button, False, CurrentTime);
        XSync(m_foreign, False);
    }

    // Whether the foreign client receives a button press within the time.
    bool ForeignGetsButtonPress(int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            PumpFor(10);
            while (XPending(m_foreign)) {
                XEvent event;
                XNextEvent(m_foreign, &event);
                if (event.type == ButtonPress)
                    return true;
            }
        }
        return false;
    }

    // The second X connection. Some tests use it from a helper thread, and they join that thread
    // before using it here again.
    Display* m_foreign = nullptr;
    std::vector<HWND> m_windows;
};

struct KeyCase {
    KeySym keysym;
    UINT virtualKey;
};

class KeyInput : public WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInput, RealKeyPressGivesKeyDownAndKeyUpWithItsVirtualKey)
{
    HWND window = CreateTopLevel();
    ASSERT_NE(window, nullptr);
    FocusAndPoint(window, 50, 50);
    g_received.clear();
    Key(GetParam().keysym, true);
    Key(GetParam().keysym, false);
    // The release is the last message expected, so once it has arrived the press has been recorded
    // as well.
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_KEYUP, window).empty(); }));
    const auto downs = ReceivedOf(WM_KEYDOWN, window);
    const auto ups = ReceivedOf(WM_KEYUP, window);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, GetParam().virtualKey);
    // The low 16 bits of lParam count repeats, so a single press has 1 there. Bits 30 and 31,
    // previously down and being released, are both clear on a first press.
    EXPECT_EQ(downs[0].lParam & 0xFFFF, 1);
    EXPECT_EQ(downs[0].lParam & (3 << 30), 0);
    EXPECT_EQ(ups[0].wParam, GetParam().virtualKey);
    // After the shift by 30 both flags remain as the two lowest bits, so 3 means that both are
    // set.
    EXPECT_EQ(static_cast<uint32_t>(ups[0].lParam) >> 30, 3u) << "released, previously down";
    EXPECT_EQ(GetKeyState(static_cast<int>(GetParam().virtualKey)) & 0x8000, 0);
}

// The table covers letters, digits, function, navigation and keypad keys. Left shift and right
// control must arrive as the general VK_SHIFT and VK_CONTROL, without their side.
INSTANTIATE_TEST_SUITE_P(Keys, KeyInput,
                         testing::Values(KeyCase{XK_a, 'A'}, KeyCase{XK_z, 'Z'}, KeyCase{XK_7, '7'},
                                         KeyCase{XK_F1, VK_F1}, KeyCase{XK_F12, VK_F12},
                                         KeyCase{XK_Escape, VK_ESCAPE}, KeyCase{XK_Return, VK_RETURN},
                                         KeyCase{XK_space, VK_SPACE}, KeyCase{XK_Left, VK_LEFT},
                                         KeyCase{XK_Next, VK_NEXT}, KeyCase{XK_Delete, VK_DELETE},
                                         KeyCase{XK_Shift_L, VK_SHIFT}, KeyCase{XK_Control_R, VK_CONTROL},
                                         KeyCase{XK_minus, VK_OEM_MINUS}, KeyCase{XK_KP_Add, VK_ADD},
                                         KeyCase{XK_Pause, VK_PAUSE}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Test names may hold only letters and digits here, so "Shift_L"
                             // becomes "ShiftL". The key "7" becomes "Digit7", which keeps a name
                             // from starting with a digit.
                             std::string name = XKeysymToString(info.param.keysym);
                             std::erase_if(name, [](char c) { return !isalnum(static_cast<unsigned char>(c)); });
                             return isdigit(static_cast<unsigned char>(name[0])) ? "Digit" + name : name;
                         });

TEST_F(WindowTest, AltKeysAreSystemKeysAndTranslateMakesCharacters)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 50, 50);
    g_received.clear();
    Key(XK_b, true);
    Key(XK_b, false);
    Key(XK_Alt_L, true);
    Key(XK_x, true);
    Key(XK_x, false);
    Key(XK_Alt_L, false);
    // Two system key-ups are expected, one for X and one for Alt itself, and they end the
    // sequence.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedOf(WM_SYSKEYUP, window).size() >= 2; }));
    const auto chars = ReceivedOf(WM_CHAR, window);
    // B gives a character, while X pressed with Alt must not add a WM_CHAR. The key codes below
    // are for the key, so X is reported in upper case although no shift was held.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('b'));
    const auto systemDowns = ReceivedOf(WM_SYSKEYDOWN, window);
    ASSERT_EQ(systemDowns.size(), 2u);
    EXPECT_EQ(systemDowns[0].wParam, VK_MENU);
    EXPECT_EQ(systemDowns[1].wParam, static_cast<WPARAM>('X'));
    // KF_ALTDOWN is a flag of the high word, so lParam is reduced to that word before the test.
    EXPECT_NE(HIWORD(systemDowns[1].lParam) & KF_ALTDOWN, 0);
}

TEST_F(WindowTest, HeldKeyRepeatsKeyDownWithoutKeyUpsBetween)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 50, 50);
    g_received.clear();
    Key(XK_d, true);
    // The key must be held for longer than the server's auto-repeat delay, or there would be no
    // second key-down to look at.
    PumpFor(1500);
    Key(XK_d, false);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_KEYUP, window).empty(); }));
    const auto downs = ReceivedOf(WM_KEYDOWN, window);
    ASSERT_GE(downs.size(), 2u) << "no auto-repeat";
    // Bit 30 is the previous state: clear on the first press, set on a repeat. Programs use it to
    // tell a new press from a held key.
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
    EXPECT_NE(downs[1].lParam & (1 << 30), 0) << "a repeat carries the previous-state bit";
    EXPECT_EQ(ReceivedOf(WM_KEYUP, window).size(), 1u);
    // X normally reports a repeat as a release followed by a press. This walk in order of arrival
    // fails if such a release came through as a key-up before a further key-down.
    bool released = false;
    for (const Received& each : g_received) {
        released = released || each.message == WM_KEYUP;
        EXPECT_FALSE(released && each.message == WM_KEYDOWN) << "a key-up came between the repeats";
    }
}

TEST_F(WindowTest, RealClicksGiveButtonMessagesInClientCoordinates)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 30, 40);
    g_received.clear();
    Click(Button1);
    Click(Button3);
    Click(Button4);
    // The wheel step was injected last, so its message shows that both clicks have been delivered
    // too.
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_MOUSEWHEEL, window).empty(); }));
    const auto downs = ReceivedOf(WM_LBUTTONDOWN, window);
    const auto ups = ReceivedOf(WM_LBUTTONUP, window);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    // wParam holds the buttons down after the event, so the left button is set in the press and
    // already gone in the release.
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(LOWORD(ups[0].lParam), 30);
    EXPECT_EQ(HIWORD(ups[0].lParam), 40);
    EXPECT_EQ(ReceivedOf(WM_RBUTTONUP, window).size(), 1u);
    const auto wheel = ReceivedOf(WM_MOUSEWHEEL, window);
    // One notch upwards is a positive WHEEL_DELTA.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), WHEEL_DELTA);
    POINT screen{30, 40};
    ClientToScreen(window, &screen);
    // Wheel messages carry screen coordinates, unlike the button messages above, so the client
    // point 30, 40 is converted before comparing.
    EXPECT_EQ(LOWORD(wheel[0].lParam), screen.x);
    EXPECT_EQ(HIWORD(wheel[0].lParam), screen.y);
}

TEST_F(WindowTest, TwoQuickClicksAreADoubleClickOnlyWithTheClassStyle)
{
    HWND plain = CreateTopLevel();
    FocusAndPoint(plain, 20, 20);
    g_received.clear();
    Click(Button1);
    Click(Button1);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedOf(WM_LBUTTONUP, plain).size() == 2; }));
    EXPECT_EQ(ReceivedOf(WM_LBUTTONDOWN, plain).size(), 2u);
    // Both windows are created at the same place, so the first has to go before the second can be
    // relied on to get the clicks.
    DestroyWindow(plain);

    HWND doubleClicking = CreateTopLevel("TestDoubleClickWindow");
    FocusAndPoint(doubleClicking, 20, 20);
    g_received.clear();
    Click(Button1);
    Click(Button1);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedOf(WM_LBUTTONUP, doubleClicking).size() == 2; }));
    // With the class style the second press arrives as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN,
    // so two clicks give one of each and two releases. The clicks on the earlier window must not
    // count towards this pair.
    EXPECT_EQ(ReceivedOf(WM_LBUTTONDOWN, doubleClicking).size(), 1u);
    EXPECT_EQ(ReceivedOf(WM_LBUTTONDBLCLK, doubleClicking).size(), 1u);
}

TEST_F(WindowTest, DisabledWindowGetsNoInput)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 20, 20);
    // EnableWindow returns whether the window was disabled before the call, so it is false here
    // and true when the window is enabled again below.
    EXPECT_FALSE(EnableWindow(window, FALSE));
    g_received.clear();
    Key(XK_q, true);
    Key(XK_q, false);
    Click(Button1);
    // Absence has no message to wait for, so the test pumps for a fixed time and then finds
    // nothing recorded. The click after enabling shows that the same input does get through
    // otherwise.
    PumpFor(300);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    EXPECT_TRUE(ReceivedOf(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(EnableWindow(window, TRUE));
    Click(Button1);
    EXPECT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_LBUTTONUP, window).empty(); }));
}

TEST_F(WindowTest, WaitLastsItsTimeOutWithoutInput)
{
    CreateTopLevel();
    PumpFor(100);
    MSG msg;
    // A message left in the queue would end the wait at once, so the queue is emptied before the
    // clock starts.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 200, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    // Only the lower limit is checked, because a busy machine may return later than asked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(WindowTest, WaitEndsEarlyOnXInputAndOnAPostedMessage)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 20, 20);
    PumpFor(100);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    // The delay lets the main thread enter its wait first, so the wait is ended by input arriving
    // from the server and not by a message already queued.
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Key(XK_k, true);
        Key(XK_k, false);
    });
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 20000, QS_ALLINPUT, 0), WAIT_OBJECT_0);
    typist.join();
    // The key messages are pumped out here so that the posted message is the next one found below.
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_KEYUP, window).empty(); }));

    PostMessageA(window, WM_USER, 1, 2);
    // The message was posted before the wait began, and the wait must notice it although nothing
    // comes from the X server.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 20000, QS_ALLINPUT, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
}

TEST_F(WindowTest, ChildWindowOfAForeignParentCoversItAndDiesWithIt)
{
    const ::Window foreign = CreateForeignWindow(50, 60, 320, 240);
    // A window of another program gets a handle as well, so the Win32 calls below can be used on
    // it like on one of ours.
    const HWND parent = xwin::HwndOf(foreign);
    RECT parentRect{};
    ASSERT_TRUE(GetWindowRect(parent, &parentRect));
    EXPECT_EQ(parentRect.left, 50);
    EXPECT_EQ(parentRect.right - parentRect.left, 320);
    HWND child = CreateWindowExA(0, "TestWindow", "QluxPreviewWindow", WS_CHILD | WS_VISIBLE, 0, 0,
                                 parentRect.right - parentRect.left, parentRect.bottom - parentRect.top, parent,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    // WM_CREATE is sent during creation, so it is recorded before any pumping.
    EXPECT_EQ(ReceivedOf(WM_CREATE, child).size(), 1u);
    PumpUntil([&] { return IsWindowVisible(child) != FALSE; });
    RECT childRect{};
    ASSERT_TRUE(GetWindowRect(child, &childRect));
    EXPECT_EQ(childRect.left, parentRect.left);
    EXPECT_EQ(childRect.top, parentRect.top);
    EXPECT_EQ(childRect.right, parentRect.right);
    EXPECT_EQ(childRect.bottom, parentRect.bottom);
    ::Window root = None;
    ::Window xParent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(m_foreign, foreign, &root, &xParent, &children, &count);
    // The server itself must list our window as a child of the foreign one. It is then destroyed
    // together with its parent, which the next step relies on.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(children[0], xwin::XWindowOf(child));
    XFree(children);

    // The parent goes away through the other connection, without any Win32 call. The layer has to
    // learn of it from the server, send WM_DESTROY to the child and stop accepting both handles.
    XDestroyWindow(m_foreign, foreign);
    XSync(m_foreign, False);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_DESTROY, child).empty(); }));
    EXPECT_FALSE(IsWindow(child));
    RECT gone{};
    EXPECT_FALSE(GetClientRect(child, &gone));
    EXPECT_FALSE(GetWindowRect(parent, &gone));
    EXPECT_FALSE(EnableWindow(parent, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    PumpFor(50);
}

TEST_F(WindowTest, ChildWindowNeedsAnExistingParent)
{
    // A child without a parent and a child of a window that does not exist must fail alike. The
    // error is reset in each round so that the second cannot pass on the code left by the first.
    for (uintptr_t parent : {uintptr_t{0}, uintptr_t{999999}}) {
        SetLastError(0);
        EXPECT_EQ(CreateWindowExA(0, "TestWindow", "x", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                  reinterpret_cast<HWND>(parent), nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        // 0x578 is 1400, the value of ERROR_INVALID_WINDOW_HANDLE.
        EXPECT_EQ(HRESULT_FROM_WIN32(GetLastError()), static_cast<HRESULT>(0x80070578u));
    }
}

TEST_F(WindowTest, DisabledForeignWindowGetsNoClicksUntilEnabled)
{
    const ::Window foreign = CreateForeignWindow(400, 300, 200, 200, ButtonPressMask);
    const HWND parent = xwin::HwndOf(foreign);
    HWND ours = CreateTopLevel();
    // The point 500, 400 is the middle of the foreign window and outside our own, which ends at
    // 300, 250.
    XTestFakeMotionEvent(m_foreign, -1, 500, 400, CurrentTime);
    XSync(m_foreign, False);
    Click(Button1);
    // This first click proves that the path works, so that the silence after disabling means
    // something.
    ASSERT_TRUE(ForeignGetsButtonPress(2000)) << "the click must reach an enabled window";

    EXPECT_FALSE(EnableWindow(parent, FALSE));
    EXPECT_FALSE(IsWindowEnabled(parent));
    ::Window transientFor = None;
    // While the foreign window is disabled, ours is marked as transient for it, which tells a
    // window manager to treat ours as its dialog. Enabling the window must take the hint away
    // again.
    EXPECT_TRUE(XGetTransientForHint(m_foreign, xwin::XWindowOf(ours), &transientFor));
    EXPECT_EQ(transientFor, foreign);
    Click(Button1);
    EXPECT_FALSE(ForeignGetsButtonPress(500));

    EXPECT_TRUE(EnableWindow(parent, TRUE));
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_FALSE(XGetTransientForHint(m_foreign, xwin::XWindowOf(ours), &transientFor));
    Click(Button1);
    EXPECT_TRUE(ForeignGetsButtonPress(2000));
    XDestroyWindow(m_foreign, foreign);
}

TEST_F(WindowTest, CloseRequestOfTheWindowManagerClosesAndDestroys)
{
    HWND window = CreateTopLevel();
    XEvent close{};
    // This is the message a window manager sends for its close button: WM_PROTOCOLS, with the
    // WM_DELETE_WINDOW atom as the first of its 32-bit values.
    close.xclient.type = ClientMessage;
    close.xclient.window = xwin::XWindowOf(window);
    close.xclient.message_type = XInternAtom(m_foreign, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_foreign, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the layer's connection.
    XSendEvent(m_foreign, xwin::XWindowOf(window), False, NoEventMask, &close);
    XSync(m_foreign, False);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_DESTROY, window).empty(); }));
    // The request must arrive as one WM_CLOSE, which the program could refuse; the default
    // handling then destroys the window.
    EXPECT_EQ(ReceivedOf(WM_CLOSE, window).size(), 1u);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, TopmostSetsTheAboveStateBeforeAndAfterMapping)
{
    // Without WS_VISIBLE the window is not mapped, so the state is expected as a property on the
    // window itself, there for a window manager to read when it is mapped.
    HWND hidden = CreateTopLevel("TestWindow", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(SetWindowPos(hidden, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    const Atom above = XInternAtom(m_foreign, "_NET_WM_STATE_ABOVE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_foreign, xwin::XWindowOf(hidden), XInternAtom(m_foreign, "_NET_WM_STATE", False), 0,
                                 16, False, XA_ATOM, &type, &format, &count, &remaining, &data),
              Success);
    ASSERT_EQ(count, 1u);
    // Xlib returns 32-bit property items as an array of long-sized values, so the data is read as
    // Atom and not as a 32-bit type.
    EXPECT_EQ(reinterpret_cast<Atom*>(data)[0], above);
    XFree(data);

    // Once mapped, the request goes to the window manager; this client listens in its place.
    XSelectInput(m_foreign, DefaultRootWindow(m_foreign), SubstructureNotifyMask);
    XSync(m_foreign, False);
    HWND shown = CreateTopLevel();
    ASSERT_TRUE(SetWindowPos(shown, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_NE(GetWindowLongPtrA(shown, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    bool requested = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!requested && std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        // The check does not block, so the deadline still applies when no request arrives.
        if (!XCheckTypedEvent(m_foreign, ClientMessage, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // In this request the first value 1 means that a state is added, and the second names the
        // state.
        requested = event.xclient.window == xwin::XWindowOf(shown) &&
                    event.xclient.message_type == XInternAtom(m_foreign, "_NET_WM_STATE", False) &&
                    event.xclient.data.l[0] == 1 && static_cast<Atom>(event.xclient.data.l[1]) == above;
    }
    EXPECT_TRUE(requested);
}

TEST_F(WindowTest, SubclassedProcedureSeesMessagesFirstAndUserDataSticks)
{
    HWND window = CreateTopLevel();
    // These are static because a lambda with captures could not be converted to a plain window
    // procedure pointer.
    static std::vector<UINT> seen;
    static WNDPROC original = nullptr;
    const WNDPROC subclass = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        seen.push_back(message);
        return CallWindowProcA(original, hwnd, message, wParam, lParam);
    };
    // The call returns the procedure it replaces. The subclass needs it to pass messages on, as
    // without it the recording procedure would see nothing.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    EXPECT_EQ(original, RecordingProcedure);
    SetWindowLongPtrA(window, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
    g_received.clear();
    // A sent message runs the procedure before the call returns, while a posted one waits for the
    // pump. Both must take the way through the subclass to the original.
    SendMessageA(window, WM_USER + 5, 0, 0);
    PostMessageA(window, WM_USER + 6, 0, 0);
    PumpUntil([&] { return ReceivedOf(WM_USER + 6).size() == 1; });
    EXPECT_EQ(ReceivedOf(WM_USER + 5).size(), 1u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_USER + 6), seen.end());
}

TEST_F(WindowTest, ResizeGivesWmSizeWithTheClientSize)
{
    HWND window = CreateTopLevel();
    g_received.clear();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 20, 333, 222, SWP_NOZORDER));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_SIZE, window).empty(); }));
    // The last WM_SIZE counts, as a resize may produce more than one.
    const Received size = ReceivedOf(WM_SIZE, window).back();
    EXPECT_EQ(LOWORD(size.lParam), 333);
    EXPECT_EQ(HIWORD(size.lParam), 222);
    RECT client{};
    GetClientRect(window, &client);
    // The size given to SetWindowPos is the client size here: no frame is subtracted from 333 x
    // 222.
    EXPECT_EQ(client.right, 333);
    EXPECT_EQ(client.bottom, 222);
    char title[32];
    SetWindowTextA(window, "Sparkdrift");
    // The result is the number of characters without the terminator, 10 for "Sparkdrift". The name
    // is then read over the other connection to show that it reached the server.
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 10);
    char* name = nullptr;
    XFetchName(m_foreign, xwin::XWindowOf(window), &name);
    EXPECT_STREQ(name, "Sparkdrift");
    XFree(name);
}

TEST_F(WindowTest, ForegroundFollowsTheFocusWithoutAWindowManager)
{
    HWND window = CreateTopLevel();
    FocusAndPoint(window, 10, 10);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_FALSE(ReceivedOf(WM_SETFOCUS, window).empty());
    // The record has not been cleared since SetUp, so this covers creation and focus together: the
    // program becomes active exactly once.
    EXPECT_EQ(ReceivedOf(WM_ACTIVATEAPP, window).size(), 1u);
}

// What a window manager leaves on the root: its check window (1 x 1, off screen, override-redirect, as
// openbox makes it) and, when asked, an active window. Removed again at the end of the test.
class ForegroundTest : public WindowTest {
protected:
    // The properties sit on the root window and would mislead later tests. They are removed before
    // the base TearDown, which closes the connection used for it.
    void TearDown() override
    {
        XDeleteProperty(m_foreign, DefaultRootWindow(m_foreign), AtomOf("_NET_ACTIVE_WINDOW"));
        XDeleteProperty(m_foreign, DefaultRootWindow(m_foreign), AtomOf("_NET_SUPPORTING_WM_CHECK"));
        XSetInputFocus(m_foreign, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_foreign, False);
        WindowTest::TearDown();
    }
    ::Atom AtomOf(const char* name) { return XInternAtom(m_foreign, name, False); }
    ::Window PlayWindowManager()
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const ::Window check = XCreateWindow(m_foreign, DefaultRootWindow(m_foreign), -100, -100, 1, 1, 0,
                                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect,
                                             &attributes);
        // The check window is named both on the root and on itself, which lets a reader tell a
        // running window manager from a property left behind.
        for (::Window on : {DefaultRootWindow(m_foreign), check})
            XChangeProperty(m_foreign, on, AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        XMapWindow(m_foreign, check);
        XSync(m_foreign, False);
        return check;
    }
    // The id is written as it is, without a check that the window exists, which is what lets a
    // test leave a stale one.
    void NameActive(::Window window)
    {
        XChangeProperty(m_foreign, DefaultRootWindow(m_foreign), AtomOf("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&window), 1);
        XSync(m_foreign, False);
    }
};

TEST_F(ForegroundTest, TheActiveWindowOfTheWindowManagerIsTheForegroundWindow)
{
    PlayWindowManager();
    const ::Window foreign = CreateForeignWindow(10, 10, 100, 100);
    NameActive(foreign);
    EXPECT_EQ(GetForegroundWindow(), xwin::HwndOf(foreign));
}

TEST_F(ForegroundTest, AnActiveWindowThatNoLongerExistsIsNoForegroundWindow)
{
    PlayWindowManager();
    const ::Window gone = CreateForeignWindow(10, 10, 100, 100);
    XDestroyWindow(m_foreign, gone);
    // The property now names an id the server no longer knows, so the layer must cope with a
    // failed lookup instead of returning a handle for it.
    NameActive(gone);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// The window manager still names the window of an earlier program whose id the server gave ours.
TEST_F(ForegroundTest, AStaleActiveWindowNamingOneOfOursThatWasNeverActivatedIsNoForegroundWindow)
{
    PlayWindowManager();
    HWND ours = CreateTopLevel();
    NameActive(xwin::XWindowOf(ours));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// Openbox focuses its check window while no client has the focus, before it names any active window.
TEST_F(ForegroundTest, TheWindowManagersOwnFocusWindowIsNoForegroundWindow)
{
    const ::Window check = PlayWindowManager();
    // With no active window named, the input focus is all that is left to go by, and it is on the
    // check window, which must not pass for a program's window.
    XDeleteProperty(m_foreign, DefaultRootWindow(m_foreign), AtomOf("_NET_ACTIVE_WINDOW"));
    XSetInputFocus(m_foreign, check, RevertToPointerRoot, CurrentTime);
    XSync(m_foreign, False);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// A full-screen device showing a 200 x 300 back buffer at half size in the client area's 100 x 150
// pixels from x = 50: the program sees mouse input and the pointer as after a switch to 200 x 300.
TEST_F(WindowTest, AScaledPictureGivesMouseInputAndThePointerInBackBufferPixels)
{
    HWND window = CreateTopLevel();
    win32::SetScaledPicture(window, RECT{50, 0, 150, 150}, SIZE{200, 300});
    FocusAndPoint(window, 60, 30);
    POINT pointer{};
    ASSERT_TRUE(GetCursorPos(&pointer));
    // The mapping goes through pixel centres: x is (60 - 50 + 0.5) * 2 = 21 and y is (30 + 0.5) *
    // 2 = 61. Plain doubling would give 20 and 60.
    EXPECT_EQ(pointer.x, 21);
    EXPECT_EQ(pointer.y, 61);
    Click(Button1);
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedOf(WM_LBUTTONDOWN, window).empty(); }));
    EXPECT_EQ(GET_X_LPARAM(ReceivedOf(WM_LBUTTONDOWN, window).back().lParam), 21);
    EXPECT_EQ(GET_Y_LPARAM(ReceivedOf(WM_LBUTTONDOWN, window).back().lParam), 61);

    ASSERT_TRUE(SetCursorPos(199, 0)); // the back buffer's top-right pixel: the picture's
    // With the scaling gone, GetCursorPos reports real screen pixels again, which shows where the
    // pointer was put.
    win32::ClearScaledPicture(window);
    ASSERT_TRUE(GetCursorPos(&pointer));
    POINT client = pointer;
    ScreenToClient(window, &client);
    // The way back also starts from the pixel centre: (199 + 0.5) / 2 = 99.75, cut to 99, plus the
    // picture's left edge at 50 makes 149, its last column.
    EXPECT_EQ(client.x, 149);
    EXPECT_EQ(client.y, 0);
}

TEST_F(WindowTest, ScreenMetricsAreThePrimaryOutputsSize)
{
    // These numbers are the size of the test's X screen, so a server started with another size
    // fails here.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(WindowTest, ClipCursorConfinesThePointerToTheWindow)
{
    HWND window = CreateTopLevel();
    RECT rect{};
    GetClientRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // GetClientRect starts at 0, 0, but ClipCursor takes screen coordinates, so the rectangle is
    // moved to the window's place on the screen.
    OffsetRect(&rect, origin.x, origin.y);
    ASSERT_TRUE(ClipCursor(&rect));
    // The target lies far outside the 200 x 150 window, so the pointer can be inside the rectangle
    // only if the server held it back.
    XTestFakeMotionEvent(m_foreign, -1, 900, 700, CurrentTime);
    XSync(m_foreign, False);
    PumpFor(50);
    POINT pointer{};
    ASSERT_TRUE(GetCursorPos(&pointer));
    EXPECT_TRUE(PtInRect(&rect, pointer)) << pointer.x << "," << pointer.y;
    // Lifting the clip keeps it from affecting later tests, and repeating the motion shows that
    // the clip was what stopped it.
    ClipCursor(nullptr);
    XTestFakeMotionEvent(m_foreign, -1, 900, 700, CurrentTime);
    XSync(m_foreign, False);
    PumpFor(50);
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 900);
}

// The message box's window, once it holds the input focus.
::Window WaitForFocusedWindowNamed(Display* display, const char* name)
{
    // Tries 500 times with 10 ms between, about five seconds, and then returns None.
    for (int attempt = 0; attempt < 500; ++attempt) {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        char* focusName = nullptr;
        // None and PointerRoot are special focus values and not windows, so they must not be asked
        // for a name.
        if (focus != None && focus != PointerRoot && XFetchName(display, focus, &focusName) && focusName) {
            const bool found = strcmp(focusName, name) == 0;
            XFree(focusName);
            if (found)
                return focus;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return None;
}

TEST_F(WindowTest, MessageBoxClosesOnARealReturnKeyPress)
{
    // MessageBoxA does not return until the box is closed, so the key press has to come from
    // another thread. It waits for the box to hold the focus, since an earlier key press would go
    // elsewhere.
    std::thread user([&] {
        if (WaitForFocusedWindowNamed(m_foreign, "Box caption") == None)
            return;
        Key(XK_Return, true);
        Key(XK_Return, false);
    });
    testing::internal::CaptureStderr();
    const int result = MessageBoxA(nullptr, "A long message that has to be wrapped over more than one line of the box, "
                                            "since it is far wider than any message box should be.",
                                   "Box caption", MB_OK | MB_ICONERROR);
    const std::string errorText = testing::internal::GetCapturedStderr();
    // The join comes before TearDown, which uses and closes the connection the thread works with.
    user.join();
    EXPECT_EQ(result, IDOK);
    // The text goes to standard error even though a box was shown, in the same form of caption,
    // colon and text.
    EXPECT_NE(errorText.find("Box caption: A long message"), std::string::npos);
}

} // namespace
