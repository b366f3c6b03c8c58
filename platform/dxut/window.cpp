// The framework's window: created by it, or an existing one adopted.
#include "framework_state.h"

#include <cstring>

namespace dxut {

namespace {

constexpr const char* kWindowClassName = "DXUTWindowClass";
constexpr LONG kDefaultClientWidth = 640;
constexpr LONG kDefaultClientHeight = 480;

// The thread's last error as a failing status (E_FAIL when the error is not set).
HRESULT LastErrorStatus()
{
    // An unset error is 0, which converts to S_OK and would look like success, hence the fallback.
    // Call this right after the failing function, before another call can change the thread's last
    // error.
    const HRESULT status = HRESULT_FROM_WIN32(GetLastError());
    return FAILED(status) ? status : E_FAIL;
}

// The program's first icon, or the system's application icon when it has none.
HICON FirstIconOf(HINSTANCE instance)
{
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

HRESULT RegisterFrameworkClass(HINSTANCE instance, HICON icon)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DXUTStaticWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon ? icon : FirstIconOf(instance);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClassName;
    // The class outlives its window, so a later creation finds it registered. That counts as
    // success, and the existing class keeps its first icon.
    if (RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        return S_OK;
    return LastErrorStatus();
}

// The former procedure is replaced, not chained: what the framework leaves over goes to
// DefWindowProcA.
void InstallFrameworkProcedure(HWND window)
{
    const LONG_PTR procedure = reinterpret_cast<LONG_PTR>(&DXUTStaticWndProc);
    // The same window may be passed in several roles; repeats change nothing.
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) != procedure)
        SetWindowLongPtrA(window, GWLP_WNDPROC, procedure);
}

} // namespace

bool IsFrameworkWindow(HWND window)
{
    const Window& known = TheState().window;
    // The null test comes first because an empty slot would otherwise match a null handle.
    return window && (window == known.focus || window == known.fullScreen || window == known.windowed);
}

void ForgetWindow(HWND window)
{
    Window& known = TheState().window;
    // One window can fill all three slots, so the search doesn't stop at the first match.
    for (HWND* slot : {&known.focus, &known.fullScreen, &known.windowed}) {
        if (*slot == window)
            *slot = nullptr;
    }
}

void CloseFrameworkWindow()
{
    // The handle is copied because destroying the window clears the slot during the call.
    HWND window = TheState().window.focus;
    if (window)
        DestroyWindow(window); // the framework's procedure forgets it and posts the quit message
    // If our procedure handled the destruction, the handle is no longer known and the quit message
    // is already posted, so this branch is skipped and a second one avoided.
    if (IsFrameworkWindow(window) || !window) {
        // Not seen by our procedure (no window, or one whose messages we do not handle).
        ForgetWindow(window);
        PostQuitMessage(0);
    }
}

} // namespace dxut

HRESULT DXUTCreateWindow(const CHAR* windowTitle, HINSTANCE instance, HICON icon, HMENU menu, int x, int y)
{
    dxut::State& state = dxut::TheState();
    // A further call succeeds without doing anything; its arguments are ignored.
    if (state.window.focus)
        return S_OK;
    if (!instance)
        instance = GetModuleHandleA(nullptr);
    const HRESULT registered = dxut::RegisterFrameworkClass(instance, icon);
    if (FAILED(registered))
        return registered;

    RECT frame{0, 0, dxut::kDefaultClientWidth, dxut::kDefaultClientHeight};
    // Grows the client size to the outer size. The left and top edges become negative, so the
    // width is right minus left: -8 and 648 would give 656.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, menu ? TRUE : FALSE);
    const char* title = windowTitle ? windowTitle : "";
    HWND window = CreateWindowExA(0, dxut::kWindowClassName, title, WS_OVERLAPPEDWINDOW, x, y,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance,
                                  nullptr);
    if (!window)
        return dxut::LastErrorStatus();

    dxut::Window& known = state.window;
    // Messages sent during creation arrive before the handle is recorded, so HandleSize and
    // HandleDestroy ignore them.
    known = dxut::Window{};
    known.focus = known.fullScreen = known.windowed = window;
    // Copies at most 255 characters; the zeroed array supplies the terminator.
    std::strncpy(known.title, title, sizeof known.title - 1);
    // Delivers an exception a callback raised during creation, once the window is recorded.
    dxut::RethrowPendingException();
    return S_OK;
}

HRESULT DXUTSetWindow(HWND focusWindow, HWND deviceFullScreenWindow, HWND deviceWindowedWindow,
                      bool handleMessages)
{
    const HWND windows[] = {focusWindow, deviceFullScreenWindow, deviceWindowedWindow};
    // Every handle is checked before anything changes, so a bad one leaves the earlier windows in
    // place.
    for (HWND window : windows) {
        if (!window || !IsWindow(window))
            return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    }
    if (handleMessages) {
        for (HWND window : windows)
            dxut::InstallFrameworkProcedure(window);
    }
    dxut::Window& known = dxut::TheState().window;
    // Also empties the title, so error messages fall back to the default caption.
    known = dxut::Window{};
    known.focus = focusWindow;
    known.fullScreen = deviceFullScreenWindow;
    known.windowed = deviceWindowedWindow;
    return S_OK;
}
