/*
 * Turns an item count, a page size and a first visible item into a scroll bar's geometry, and
 * mouse input back into a position. Position changes go through SetTrackPos, which keeps them
 * within 0 and MaxPosition. Arrow, track and thumb rectangles are worked out afresh from the
 * bounds on each call, so hit testing and drawing agree. A drag lives in m_dragging and
 * m_dragOffset from button press to release.
 */
#include "scroll_bar.h"

#include "gui_look.h"
#include "gui_painter.h"
#include "gui_rect.h"

#include <algorithm>

namespace {

constexpr int kMinThumbHeight = 8;

} // namespace

void CGuiScrollBar::SetBounds(const RECT& bounds)
{
    m_bounds = bounds;
}

void CGuiScrollBar::SetItemCount(int count)
{
    m_count = std::max(0, count);
    // Fewer items can leave the old position past the new maximum, so it is clamped again.
    SetTrackPos(m_position);
}

void CGuiScrollBar::SetPageSize(int pageSize)
{
    // At least one, so a click on the track always asks for a step.
    m_pageSize = std::max(1, pageSize);
    SetTrackPos(m_position);
}

int CGuiScrollBar::MaxPosition() const
{
    // With 10 items and a page of 4 the last position is 6, showing items 6 to 9; zero when
    // everything fits.
    return std::max(0, m_count - m_pageSize);
}

void CGuiScrollBar::SetTrackPos(int position)
{
    m_position = std::clamp(position, 0, MaxPosition());
}

void CGuiScrollBar::Scroll(int delta)
{
    SetTrackPos(m_position + delta);
}

// With a page of 4 at position 2, items 2 to 5 show; asking for 7 moves to 7 - 4 + 1 = 4. A
// visible item moves nothing.
void CGuiScrollBar::ShowItem(int index)
{
    if (index < 0)
        return;
    if (index < m_position)
        SetTrackPos(index);
    else if (index >= m_position + m_pageSize)
        SetTrackPos(index - m_pageSize + 1);
}

RECT CGuiScrollBar::GetUpArrowRect() const
{
    // The arrows are squares as high as the bar is wide.
    return RECT{m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.top + gui::Width(m_bounds)};
}

RECT CGuiScrollBar::GetDownArrowRect() const
{
    return RECT{m_bounds.left, m_bounds.bottom - gui::Width(m_bounds), m_bounds.right, m_bounds.bottom};
}

RECT CGuiScrollBar::TrackRect() const
{
    return RECT{m_bounds.left, GetUpArrowRect().bottom, m_bounds.right, GetDownArrowRect().top};
}

// The thumb's height is the visible share of the track; its place the share scrolled past.
RECT CGuiScrollBar::GetThumbRect() const
{
    const RECT track = TrackRect();
    const int trackHeight = std::max(0, gui::Height(track));
    const int shown = m_count > 0 ? trackHeight * m_pageSize / m_count : trackHeight;
    // The lower limit shrinks with a very short track, because std::clamp needs its low bound no
    // greater than its high one. Track 100, 20 items, page 5: height 25 and travel 75, so position
    // 6 of 15 puts the thumb 30 below the track's top.
    const int thumbHeight = std::clamp(shown, std::min(kMinThumbHeight, trackHeight), trackHeight);
    const int travel = trackHeight - thumbHeight;
    const int top = track.top + (MaxPosition() > 0 ? travel * m_position / MaxPosition() : 0);
    return RECT{track.left, top, track.right, top + thumbHeight};
}

bool CGuiScrollBar::HandleMouse(UINT message, POINT point)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!gui::Contains(m_bounds, point))
            return false;
        const RECT thumb = GetThumbRect();
        if (gui::Contains(GetUpArrowRect(), point))
            Scroll(-1);
        else if (gui::Contains(GetDownArrowRect(), point))
            Scroll(1);
        else if (gui::Contains(thumb, point)) {
            m_dragging = true;
            // Remembering where the thumb was grabbed keeps it from jumping to the pointer on the
            // first move.
            m_dragOffset = point.y - thumb.top;
        } else
            Scroll(point.y < thumb.top ? -m_pageSize : m_pageSize);
        return true;
    }
    case WM_MOUSEMOVE: {
        // A drag goes on even when the pointer leaves the bar, so the bounds are not tested here.
        if (!m_dragging)
            return false;
        const RECT track = TrackRect();
        const int travel = gui::Height(track) - gui::Height(GetThumbRect());
        if (travel > 0) {
            const int top = std::clamp(static_cast<int>(point.y - track.top) - m_dragOffset, 0, travel);
            // Adding half the travel rounds to the nearest position: with travel 75 and maximum
            // 15, top 33 gives (495 + 37) / 75 = 7, where plain division gives 6.
            SetTrackPos((top * MaxPosition() + travel / 2) / travel);
        }
        return true;
    }
    case WM_LBUTTONUP:
        // A release over the bar counts as used even without a drag.
        if (!m_dragging)
            return gui::Contains(m_bounds, point);
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

void CGuiScrollBar::Render(CGuiPainter& painter) const
{
    using namespace gui::look;
    // The track goes first because the translucent faces blend over it.
    painter.FillRect(m_bounds, kTrack);
    const RECT up = GetUpArrowRect();
    const RECT down = GetDownArrowRect();
    const RECT thumb = GetThumbRect();
    painter.FillRect(up, kFace);
    painter.FillRect(down, kFace);
    painter.FillRect(thumb, m_dragging ? kFacePressed : kFaceHover);
    painter.FrameRect(thumb, kBorder);
    const LONG cx = (m_bounds.left + m_bounds.right) / 2;
    const LONG upY = (up.top + up.bottom) / 2;
    const LONG downY = (down.top + down.bottom) / 2;
    painter.FillTriangle(POINT{cx - 4, upY + 2}, POINT{cx + 4, upY + 2}, POINT{cx, upY - 3}, kArrow);
    painter.FillTriangle(POINT{cx - 4, downY - 2}, POINT{cx + 4, downY - 2}, POINT{cx, downY + 3}, kArrow);
}
