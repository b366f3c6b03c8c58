// The framework's window procedure: the program's message and keyboard callbacks first, then the
// framework's own handling (hot keys, size changes, cursor, close and destroy).
#include "framework_state.h"

namespace dxut {

namespace {

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

bool HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const UINT virtualKey = static_cast<UINT>(wParam);
    CallKeyboard(virtualKey, keyDown, (HIWORD(lParam) & KF_ALTDOWN) != 0);
    // The callback has already seen the key, whatever the hot keys do. They act on presses only,
    // so a release always goes on to DefWindowProcA.
    return keyDown && TheState().handleDefaultHotkeys && HandleDefaultHotKey(window, virtualKey);
}

void HandleSize(HWND window, WPARAM kind)
{
    Window& known = TheState().window;
    if (!IsFrameworkWindow(window))
        return;
    if (kind == SIZE_MINIMIZED) {
        // Repeated minimize messages add only one pause, which the single resume below can
        // balance.
        if (!known.minimized) {
            known.minimized = true;
            DXUTPause(true, true);
        }
        return;
    }
    if (known.minimized) {
        known.minimized = false;
        DXUTPause(false, false);
    }
    // While the user drags the border, sizes arrive in quick succession. The check waits for
    // WM_EXITSIZEMOVE, so the device is reset for the final size only.
    if (!known.inSizeMove)
        CheckForWindowSizeChange();
}

// Losing focus in full screen gives the cursor back to other programs; gaining it applies the
// settings again.
void HandleFocus(bool gained)
{
    if (!IsFullScreenDevice())
        return;
    if (gained)
        ApplyCursorSettings();
    else
        ReleaseCursor();
}

void HandleDestroy(HWND window)
{
    if (!IsFrameworkWindow(window))
        return;
    // CloseFrameworkWindow relies on this: a forgotten handle tells it that the quit message was
    // handled here.
    ForgetWindow(window);
    // DXUTShutdown destroys the window itself and wants no quit message left in the queue.
    if (!TheState().shuttingDown)
        PostQuitMessage(0);
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool noFurtherProcessing = false;
    const LRESULT result = CallMsgProc(window, message, wParam, lParam, &noFurtherProcessing);
    // The program's callback can withhold any message from the framework, including WM_CLOSE and
    // WM_DESTROY.
    if (noFurtherProcessing)
        return result;
    if (IsKeyMessage(message)) {
        if (HandleKeyMessage(window, message, wParam, lParam))
            return 0;
        // System keys need the default handling; Alt+F4, for one, becomes a close request there.
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_SIZE:
        HandleSize(window, wParam);
        break;
    case WM_ENTERSIZEMOVE:
        TheState().window.inSizeMove = true;
        break;
    case WM_EXITSIZEMOVE:
        TheState().window.inSizeMove = false;
        if (IsFrameworkWindow(window))
            CheckForWindowSizeChange();
        break;
    case WM_SETCURSOR:
        if (HandleSetCursor())
            return TRUE;
        break;
    case WM_SETFOCUS:
        HandleFocus(true);
        break;
    case WM_KILLFOCUS:
        HandleFocus(false);
        break;
    case WM_ACTIVATEAPP:
        HandleFocus(wParam != 0);
        break;
    case WM_CLOSE:
        // WM_DESTROY is sent within this call, so HandleDestroy has run before it returns.
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        HandleDestroy(window);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

} // namespace dxut

LRESULT CALLBACK DXUTStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return dxut::HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        // Kept for the framework operation that led here; the system's dispatch must not unwind.
        dxut::State& state = dxut::TheState();
        // The first exception wins; later ones raised before the rethrow are dropped, as they may
        // only follow from it.
        if (!state.pendingException)
            state.pendingException = std::current_exception();
        return 0;
    }
}
