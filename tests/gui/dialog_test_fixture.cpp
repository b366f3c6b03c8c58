/*
 * Feeds a dialog with synthetic window messages and records what its callback receives. The mouse
 * helpers take dialog coordinates and add the dialog's location, then Send passes the message
 * straight to MsgProc without a window. Events raised on the way come back through OnEvent into
 * m_events, which the tests compare with what they expect.
 */
#include "dialog_test_fixture.h"

#include <windowsx.h>

DialogTest::DialogTest()
{
    // Init comes first because SetFont fails on a dialog that has no manager.
    m_dialog.Init(&m_manager);
    m_dialog.SetFont(0, "MS UI Gothic", 12, FW_NORMAL);
    m_dialog.SetLocation(kDialogX, kDialogY);
    m_dialog.SetSize(360, 260);
    m_dialog.SetCallback(&DialogTest::OnEvent, this);
}

void CALLBACK DialogTest::OnEvent(UINT event, int controlId, CDXUTControl* control, void* context)
{
    // The callback is static, so the fixture arrives as the context given to SetCallback. The
    // event is stored before m_onEvent runs, so the hook already finds it in m_events.
    auto* test = static_cast<DialogTest*>(context);
    EXPECT_NE(nullptr, control);
    if (control) {
        EXPECT_EQ(controlId, control->GetID());
    }
    test->m_events.push_back({event, controlId});
    if (test->m_onEvent)
        test->m_onEvent(test->m_events.back());
}

bool DialogTest::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_dialog.MsgProc(nullptr, message, wParam, lParam);
}

bool DialogTest::MouseMove(int x, int y)
{
    return Send(WM_MOUSEMOVE, 0, MAKELPARAM(x + kDialogX, y + kDialogY));
}

bool DialogTest::LeftDown(int x, int y)
{
    return Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + kDialogX, y + kDialogY));
}

bool DialogTest::LeftUp(int x, int y)
{
    return Send(WM_LBUTTONUP, 0, MAKELPARAM(x + kDialogX, y + kDialogY));
}

void DialogTest::Click(int x, int y)
{
    MouseMove(x, y);
    LeftDown(x, y);
    LeftUp(x, y);
}

void DialogTest::Drag(POINT from, POINT to)
{
    MouseMove(from.x, from.y);
    LeftDown(from.x, from.y);
    // One move halfway with the button held makes the drag pass through a point between its ends:
    // from x 120 to 200 it goes through 160, sent as 180.
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(((from.x + to.x) / 2) + kDialogX, ((from.y + to.y) / 2) + kDialogY));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x + kDialogX, to.y + kDialogY));
    LeftUp(to.x, to.y);
}

bool DialogTest::Wheel(int notches)
{
    // The wheel message carries screen coordinates, which the dialog does not use.
    return Send(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), MAKELPARAM(5000, 5000));
}

bool DialogTest::KeyDown(UINT virtualKey)
{
    return Send(WM_KEYDOWN, virtualKey, 1);
}

bool DialogTest::KeyUp(UINT virtualKey)
{
    return Send(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void DialogTest::PressKey(UINT virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

::testing::AssertionResult HasNoEvents(const std::vector<RecordedEvent>& events)
{
    if (events.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << events.size() << " event(s):";
    for (const RecordedEvent& e : events)
        failure << " (" << e.event << ", id " << e.controlId << ")";
    return failure;
}
