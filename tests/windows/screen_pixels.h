// The screen read back through GDI, as B, G, R bytes of each pixel.
#pragma once

#include <windows.h>

#include <vector>

namespace scrtest {

struct ScreenPixel {
    int r, g, b;
};

class CScreenPixels {
public:
    static CScreenPixels Capture(const RECT& area); // in screen coordinates

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    ScreenPixel At(int x, int y) const;
    // Pixels with a channel above `threshold`.
    int CountLit(int threshold = 100) const;
    // Pixels where one channel clearly dominates: red, green or blue (index 0, 1, 2).
    int CountDominated(int channel) const;
    // Pixels, dark ones too, where one channel exceeds both others by more than `margin`: a tint that
    // white, grey or black never has.
    int CountTinted(int channel, int margin) const;

private:
    template <typename Predicate> int CountWhere(Predicate predicate) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<BYTE> m_bgra;
};

RECT WholeScreen();

} // namespace scrtest
