/*
 * Turns key strokes, mouse presses and the hot key into one click event. A press sets m_pressed
 * and keeps in m_pressedKey the key that holds the button, or 0 for the mouse; only a release from
 * the same source clicks. The three routes meet in Click, which ends the press and then sends the
 * event through the dialog.
 */
#include "DXUTgui.h"

#include "gui_look.h"
#include "gui_painter.h"
#include "gui_rect.h"

namespace {

bool IsPressKey(WPARAM key)
{
    return key == VK_SPACE || key == VK_RETURN;
}

} // namespace

CDXUTButton::CDXUTButton(CDXUTDialog* dialog, int id, LPCSTR text, int x, int y, int width, int height,
                         UINT hotkey, bool isDefault)
    : CDXUTStatic(dialog, DXUT_CONTROL_BUTTON, id, text, x, y, width, height, hotkey, isDefault)
{
}

// For derived controls such as CDXUTComboBox, which pass a type of their own and have no label
// text.
CDXUTButton::CDXUTButton(CDXUTDialog* dialog, UINT type, int id, int x, int y, int width, int height,
                         UINT hotkey, bool isDefault)
    : CDXUTStatic(dialog, type, id, "", x, y, width, height, hotkey, isDefault)
{
}

// Space or Return holds the focused button down; releasing that key clicks it.
bool CDXUTButton::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (!IsPressKey(wParam))
        return false;
    if (message == WM_KEYDOWN) {
        m_pressed = true;
        m_pressedKey = static_cast<UINT>(wParam);
        return true;
    }
    if (message == WM_KEYUP && m_pressed && m_pressedKey == wParam) {
        Click();
        return true;
    }
    return false;
}

// Pressed by the left button inside; clicked when the button is released inside again.
bool CDXUTButton::HandleMouse(UINT message, POINT point, WPARAM, LPARAM)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!ContainsPoint(point))
            return false;
        m_pressed = true;
        m_pressedKey = 0;
        return true;
    case WM_LBUTTONUP:
        // A release with no press before it, or while a key holds the button, is not this button's
        // to handle.
        if (!m_pressed || m_pressedKey != 0)
            return false;
        if (ContainsPoint(point)) {
            Click();
            return true;
        }
        // Released outside: the press is dropped without a click, yet the message counts as
        // handled.
        m_pressed = false;
        return true;
    default:
        return false;
    }
}

bool CDXUTButton::CanHaveFocus() const
{
    return true;
}

bool CDXUTButton::ContainsPoint(POINT point) const
{
    return gui::Contains(m_bounds, point);
}

void CDXUTButton::OnFocusOut()
{
    // Ends the press, so a release that arrives after the focus has gone cannot click.
    m_pressed = false;
    CDXUTStatic::OnFocusOut();
}

void CDXUTButton::OnHotkey()
{
    Click();
}

void CDXUTButton::Click()
{
    m_pressed = false;
    m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, this); // last: the callback may delete this button
}

void CDXUTButton::Render(CGuiPainter& painter)
{
    using namespace gui::look;
    // A key keeps the button drawn as pressed wherever the pointer is; a mouse press shows only
    // while the pointer is over it.
    const bool pressedInside = m_pressed && (m_pressedKey != 0 || m_mouseOver);
    const D3DCOLOR face = pressedInside ? kFacePressed : (m_mouseOver ? kFaceHover : kFace);
    painter.FillRect(m_bounds, face);
    painter.FrameRect(m_bounds, m_hasFocus ? kBorderFocus : kBorder);
    const int shift = pressedInside ? 1 : 0;
    painter.DrawText(0, GetText(), gui::Offset(m_bounds, shift, shift), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     kText);
}
