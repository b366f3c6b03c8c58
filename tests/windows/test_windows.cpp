/*
 * Keeps the test's own windows responsive while it waits for another process. The waits share one
 * loop that alternates between dispatching messages and testing a condition, and the parent
 * window's constructor and destructor use it too. Windows have to be created and pumped on the
 * same thread, since a thread receives only its own messages.
 */
#include "test_windows.h"

namespace scrtest {

namespace {

constexpr char kClassName[] = "SparkdriftTestWindow";

void RegisterTestClass()
{
    // A class name can be registered only once per module, so the static makes later windows reuse
    // the first registration.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Messages go first, so the condition sees their effects; it is tested at least once, even
        // with a zero timeout.
        PumpMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Wakes early for a message, but after 20 ms at the latest, because a process ending or a
        // pixel changing posts none.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void PumpFor(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}

HWND FindVisibleWindow(const char* title)
{
    const HWND window = FindWindowA(nullptr, title);
    return window && IsWindowVisible(window) ? window : nullptr;
}

CParentWindow::CParentWindow(const char* title, RECT childRect)
{
    RegisterTestClass();
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    m_window = CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr, instance, nullptr);
    m_child = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, childRect.left, childRect.top,
                              childRect.right - childRect.left, childRect.bottom - childRect.top, m_window, nullptr,
                              instance, nullptr);
    SetForegroundWindow(m_window);
    // The foreground change may lag behind the request. After 3 s the constructor goes on
    // regardless, so a test that depends on it checks for itself.
    PumpUntil([&] { return GetForegroundWindow() == m_window; }, 3s);
}

CParentWindow::~CParentWindow()
{
    // This destroys the child window as well.
    if (m_window)
        DestroyWindow(m_window);
    PumpFor(100ms);
}

void CParentWindow::DestroyChild()
{
    DestroyWindow(m_child);
    m_child = nullptr;
}

} // namespace scrtest
