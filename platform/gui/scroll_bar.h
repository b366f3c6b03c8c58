// A vertical scroll bar for lists (the combo box's drop-down): arrows at both ends, a track, and a
// thumb whose size shows the visible part. It scrolls by line (arrows, wheel), by page (track) and by
// dragging the thumb. Not a dialog control of its own: its list owns it and feeds it mouse input.
#pragma once

#include <windows.h>

class CGuiPainter;

class CGuiScrollBar {
public:
    static constexpr int kWidth = 16;

    void SetBounds(const RECT& bounds);
    const RECT& GetBounds() const { return m_bounds; }
    // Items 0..count-1, of which `pageSize` are visible at once.
    void SetItemCount(int count);
    void SetPageSize(int pageSize);
    int GetTrackPos() const { return m_position; }
    void SetTrackPos(int position); // clamped so that a full page stays visible
    void Scroll(int delta);
    void ShowItem(int index); // scrolls the least needed to make the item visible
    bool IsNeeded() const { return m_count > m_pageSize; }
    bool IsDragging() const { return m_dragging; }

    // True when the scroll bar used the message; points in the owner's coordinates.
    bool HandleMouse(UINT message, POINT point);
    void Render(CGuiPainter& painter) const;

    RECT GetUpArrowRect() const;
    RECT GetDownArrowRect() const;
    RECT GetThumbRect() const;

private:
    RECT TrackRect() const;
    int MaxPosition() const;

    RECT m_bounds = {0, 0, 0, 0};
    int m_count = 0;
    int m_pageSize = 1;
    int m_position = 0;
    bool m_dragging = false;
    int m_dragOffset = 0; // pointer y minus the thumb's top while dragging
};
