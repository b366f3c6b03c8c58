// The default hot keys and the cursor in full screen.
#include "framework_state.h"

namespace dxut {

namespace {

// ShowCursor changes a system counter rather than setting a state. The flag limits the framework
// to one outstanding decrement, so each hide is matched by exactly one show.
void SetCursorHidden(Cursor& cursor, bool hidden)
{
    if (hidden == cursor.hiddenByFramework)
        return;
    ShowCursor(hidden ? FALSE : TRUE);
    cursor.hiddenByFramework = hidden;
}

// A null window, or one whose rectangle can't be read, means release. Only a clip set here is
// lifted, so one the program set itself survives.
void SetCursorClippedTo(Cursor& cursor, HWND window)
{
    RECT rect{};
    if (window && GetWindowRect(window, &rect)) {
        ClipCursor(&rect);
        cursor.clippedByFramework = true;
    } else if (cursor.clippedByFramework) {
        ClipCursor(nullptr);
        cursor.clippedByFramework = false;
    }
}

} // namespace

bool HandleDefaultHotKey(HWND window, UINT virtualKey)
{
    switch (virtualKey) {
    case VK_ESCAPE:
        // SendMessageA returns after the close has been handled, so the window may already be gone
        // here.
        SendMessageA(window, WM_CLOSE, 0, 0);
        return true;
    case VK_PAUSE:
        // The key adds or removes a single time pause: with two held, time stays paused after one
        // press.
        DXUTPause(!DXUTIsTimePaused(), false);
        return true;
    case VK_F3: // the reference device: there is none to switch to
    case VK_F8: // wireframe: the program draws sprites only
        return true;
    default:
        return false;
    }
}

void ApplyCursorSettings()
{
    State& state = TheState();
    Cursor& cursor = state.cursor;
    const bool fullScreen = IsFullScreenDevice();
    SetCursorHidden(cursor, fullScreen && !cursor.showWhenFullScreen);
    SetCursorClippedTo(cursor, fullScreen && cursor.clipWhenFullScreen ? DXUTGetHWND() : nullptr);
}

// The two settings stay as they are, so ApplyCursorSettings can restore their effect when focus
// returns.
void ReleaseCursor()
{
    Cursor& cursor = TheState().cursor;
    SetCursorHidden(cursor, false);
    SetCursorClippedTo(cursor, nullptr);
}

bool HandleSetCursor()
{
    if (!IsFullScreenDevice() || TheState().cursor.showWhenFullScreen)
        return false;
    SetCursor(nullptr);
    return true;
}

} // namespace dxut

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen)
{
    dxut::Cursor& cursor = dxut::TheState().cursor;
    cursor.showWhenFullScreen = showCursorWhenFullScreen;
    cursor.clipWhenFullScreen = clipCursorWhenFullScreen;
    dxut::ApplyCursorSettings();
}
