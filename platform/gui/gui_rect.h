// Rectangle arithmetic of the controls (half-open: left/top inside, right/bottom outside).
#pragma once

#include <windows.h>

namespace gui {

// Takes a size, not a far corner: MakeRect(10, 20, 30, 5) ends at right 40, bottom 25.
inline RECT MakeRect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }
// A rectangle of zero or negative size contains no point.
inline bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// Negative amounts grow the rectangle; nothing stops large ones from crossing its edges.
inline RECT Inset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }
inline RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

} // namespace gui
