#include "DXUTgui.h"

#include "gui_look.h"
#include "gui_painter.h"
#include "gui_rect.h"

#include <algorithm>
#include <cstdint>

CDXUTSlider::CDXUTSlider(CDXUTDialog* dialog, int id, int x, int y, int width, int height, int min, int max,
                         int value, bool isDefault)
    : CDXUTControl(dialog, DXUT_CONTROL_SLIDER, id, x, y, width, height, 0, isDefault), m_min(min), m_max(max),
      m_value(min)
{
    SetRange(min, max);
    SetValue(value);
}

int CDXUTSlider::GetValue() const
{
    return m_value;
}

void CDXUTSlider::SetValue(int value)
{
    m_value = Clamp(value);
}

void CDXUTSlider::SetRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_value = Clamp(m_value);
}

int CDXUTSlider::Clamp(int value) const
{
    return std::clamp(value, m_min, m_max);
}

// The thumb's centre runs over the whole width of the track: the left edge is the minimum, the right
// edge the maximum.
int CDXUTSlider::ThumbCenterX() const
{
    const int64_t range = static_cast<int64_t>(m_max) - m_min;
    if (range == 0)
        return m_bounds.left;
    const int64_t offset = (static_cast<int64_t>(m_value) - m_min) * gui::Width(m_bounds);
    return m_bounds.left + static_cast<int>((offset + range / 2) / range);
}

int CDXUTSlider::ValueAtX(int x) const
{
    const int width = gui::Width(m_bounds);
    if (width <= 0)
        return m_min;
    const int64_t along = std::clamp(x - static_cast<int>(m_bounds.left), 0, width);
    const int64_t range = static_cast<int64_t>(m_max) - m_min;
    return Clamp(static_cast<int>(m_min + (along * range + width / 2) / width));
}

// Three fifths of the control's height, centred on the track: the thumb at either end of its travel
// sticks out sideways and leaves labels just under those ends readable.
RECT CDXUTSlider::GetThumbRect() const
{
    const int left = ThumbCenterX() - kThumbWidth / 2;
    const int height = gui::Height(m_bounds) * 3 / 5;
    const int top = (m_bounds.top + m_bounds.bottom - height) / 2;
    return RECT{left, top, left + kThumbWidth, top + height};
}

void CDXUTSlider::SetValueByUser(int value)
{
    const int clamped = Clamp(value);
    if (clamped == m_value)
        return;
    m_value = clamped;
    m_pDialog->SendEvent(EVENT_SLIDER_VALUE_CHANGED, this); // last: the callback may delete this slider
}

bool CDXUTSlider::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_KEYDOWN)
        return false;
    const int page = std::max(1, (m_max - m_min) / 10);
    switch (wParam) {
    case VK_HOME:
        SetValueByUser(m_min);
        return true;
    case VK_END:
        SetValueByUser(m_max);
        return true;
    case VK_LEFT:
    case VK_DOWN:
        SetValueByUser(m_value - 1);
        return true;
    case VK_RIGHT:
    case VK_UP:
        SetValueByUser(m_value + 1);
        return true;
    case VK_NEXT:
        SetValueByUser(m_value - page);
        return true;
    case VK_PRIOR:
        SetValueByUser(m_value + page);
        return true;
    default:
        return false;
    }
}

// A press on the thumb drags it from where it was grabbed; a press elsewhere on the track moves the
// thumb's centre there and drags from that point. The wheel steps the value while over the slider.
bool CDXUTSlider::HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!ContainsPoint(point))
            return false;
        m_dragging = true;
        const bool onThumb = gui::Contains(GetThumbRect(), point);
        m_dragOffset = onThumb ? ThumbCenterX() - point.x : 0;
        if (!onThumb)
            SetValueByUser(ValueAtX(point.x));
        m_grabX = point.x;
        m_grabValue = m_value;
        return true;
    }
    case WM_MOUSEMOVE:
        if (!m_dragging)
            return false;
        // Back at the grab point the value is the grabbed one: a pixel covers several values.
        SetValueByUser(point.x == m_grabX ? m_grabValue : ValueAtX(point.x + m_dragOffset));
        return true;
    case WM_LBUTTONUP:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    case WM_MOUSEWHEEL: {
        if (!ContainsPoint(point))
            return false;
        SetValueByUser(m_value + GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return true;
    }
    default:
        return false;
    }
}

bool CDXUTSlider::CanHaveFocus() const
{
    return true;
}

bool CDXUTSlider::ContainsPoint(POINT point) const
{
    return gui::Contains(m_bounds, point) || gui::Contains(GetThumbRect(), point);
}

void CDXUTSlider::OnFocusOut()
{
    m_dragging = false;
    CDXUTControl::OnFocusOut();
}

void CDXUTSlider::Render(CGuiPainter& painter)
{
    using namespace gui::look;
    const int centerY = (m_bounds.top + m_bounds.bottom) / 2;
    const RECT track = {m_bounds.left, centerY - 2, m_bounds.right, centerY + 2};
    const RECT thumb = GetThumbRect();
    painter.FillRect(track, kTrack);
    painter.FillRect(RECT{track.left, track.top, ThumbCenterX(), track.bottom}, kTrackFilled);
    painter.FillRect(thumb, m_dragging ? kFacePressed : (m_mouseOver ? kFaceHover : kFace));
    painter.FrameRect(thumb, m_hasFocus ? kBorderFocus : kBorder);
}
