// Rectangle helpers: plain arithmetic on RECT and POINT.
#include <windows.h>

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Opposite edges move apart, so the size grows by twice the amount: {10, 10, 20, 20} inflated
    // by 2 and 3 becomes {8, 7, 22, 23}. Negative amounts shrink it.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // The right and bottom edges are outside: {0, 0, 10, 10} holds (9, 9) but not (10, 9).
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

// An empty intersection gives the empty rectangle and FALSE.
BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Computed apart from the output, so `out` may be the same rectangle as `a` or `b`. Rectangles
    // that only touch, such as 0 to 10 and 10 to 20, count as not intersecting.
    const RECT both{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                    std::min(a->bottom, b->bottom)};
    if (both.left >= both.right || both.top >= both.bottom) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = both;
    return TRUE;
}
