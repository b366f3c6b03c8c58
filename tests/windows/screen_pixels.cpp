/*
 * Copies a screen rectangle into memory once, then answers questions from that copy, so later
 * changes on the screen do not alter the counts. Capture fills the buffer, At picks a pixel out of
 * it, and the public counts hand their tests to CountWhere, which visits every pixel through At.
 */
#include "screen_pixels.h"

namespace scrtest {

CScreenPixels CScreenPixels::Capture(const RECT& area)
{
    CScreenPixels pixels;
    pixels.m_width = area.right - area.left;
    pixels.m_height = area.bottom - area.top;
    pixels.m_bgra.resize(size_t(pixels.m_width) * pixels.m_height * 4);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.m_width;
    info.bmiHeader.biHeight = -pixels.m_height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.m_width, pixels.m_height, screen, area.left, area.top, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const BYTE* from = static_cast<const BYTE*>(bits);
    pixels.m_bgra.assign(from, from + pixels.m_bgra.size());
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

ScreenPixel CScreenPixels::At(int x, int y) const
{
    // Coordinates count from the captured area's corner, not the screen's, and are not
    // range-checked.
    const BYTE* p = &m_bgra[(size_t(y) * m_width + x) * 4];
    return ScreenPixel{p[2], p[1], p[0]};
}

template <typename Predicate> int CScreenPixels::CountWhere(Predicate predicate) const
{
    int count = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const ScreenPixel p = At(x, y);
            const int values[3] = {p.r, p.g, p.b};
            count += predicate(values);
        }
    return count;
}

int CScreenPixels::CountLit(int threshold) const
{
    return CountWhere([&](const int* v) { return v[0] > threshold || v[1] > threshold || v[2] > threshold; });
}

int CScreenPixels::CountDominated(int channel) const
{
    return CountWhere([&](const int* v) {
        const int own = v[channel];
        // The other two channels are added: (200, 90, 60) counts as red, but (200, 120, 100) does
        // not, as 200 is below 220.
        return own > 150 && own > v[(channel + 1) % 3] + v[(channel + 2) % 3];
    });
}

int CScreenPixels::CountTinted(int channel, int margin) const
{
    return CountWhere([&](const int* v) {
        const int own = v[channel];
        // With margin 10, dark (30, 15, 12) is red-tinted, since 30 exceeds both 25 and 22.
        return own > v[(channel + 1) % 3] + margin && own > v[(channel + 2) % 3] + margin;
    });
}

RECT WholeScreen()
{
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

} // namespace scrtest
