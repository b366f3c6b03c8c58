#include "win32/scaled_picture.h"

#include "backend/display_backend.h"

#include <optional>

namespace win32 {

namespace {

struct ScaledPicture {
    HWND window;
    RECT picture;
    SIZE backBuffer;
};

std::optional<ScaledPicture> g_picture;

LONG FloorDivide(long long numerator, long long denominator)
{
    long long quotient = numerator / denominator;
    // C++ division rounds toward zero, which would put points just outside the left or top edge on
    // pixel 0. With a picture 1600 wide and a back buffer of 800, offset -1 gives -800 / 3200,
    // which is lowered from 0 to -1.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return static_cast<LONG>(quotient);
}

// The back-buffer pixel whose area holds the centre of window pixel `along` (offset from the picture's
// edge); points outside the picture map beyond the back buffer's edges.
LONG ToPicture(LONG along, LONG pictureSize, LONG backBufferSize)
{
    // Doubling both sides keeps the half-pixel centre in whole numbers: with sizes 1600 and 800,
    // offset 3 gives 5600 / 3200 = 1.
    return FloorDivide((2LL * along + 1) * backBufferSize, 2LL * pictureSize);
}

LONG FromPicture(LONG along, LONG pictureSize, LONG backBufferSize)
{
    return FloorDivide((2LL * along + 1) * pictureSize, 2LL * backBufferSize);
}

// The window's client origin in screen coordinates (the origin where the display system has no
// common space: a Wayland surface's coordinates are its own).
POINT ClientOrigin(HWND window)
{
    POINT origin{0, 0};
    backend::TheBackend().TranslateNativePoint(window, nullptr, origin);
    return origin;
}

} // namespace

void SetScaledPicture(HWND window, const RECT& picture, SIZE backBuffer)
{
    // Empty sizes would make the conversions divide by zero, so they remove this window's record
    // instead.
    if (picture.right <= picture.left || picture.bottom <= picture.top || backBuffer.cx <= 0 || backBuffer.cy <= 0) {
        ClearScaledPicture(window);
        return;
    }
    g_picture = ScaledPicture{window, picture, backBuffer};
}

void ClearScaledPicture(HWND window)
{
    if (g_picture && g_picture->window == window)
        g_picture.reset();
}

POINT ClientToPicture(HWND window, POINT client)
{
    if (!g_picture || g_picture->window != window)
        return client;
    const RECT& picture = g_picture->picture;
    return POINT{ToPicture(client.x - picture.left, picture.right - picture.left, g_picture->backBuffer.cx),
                 ToPicture(client.y - picture.top, picture.bottom - picture.top, g_picture->backBuffer.cy)};
}

POINT RootToPicture(POINT root)
{
    if (!g_picture)
        return root;
    const POINT origin = ClientOrigin(g_picture->window);
    return ClientToPicture(g_picture->window, POINT{root.x - origin.x, root.y - origin.y});
}

POINT PictureToRoot(POINT point)
{
    if (!g_picture)
        return point;
    const RECT& picture = g_picture->picture;
    const POINT origin = ClientOrigin(g_picture->window);
    return POINT{origin.x + picture.left + FromPicture(point.x, picture.right - picture.left, g_picture->backBuffer.cx),
                 origin.y + picture.top + FromPicture(point.y, picture.bottom - picture.top, g_picture->backBuffer.cy)};
}

} // namespace win32
