#include "icon_image.h"

#include <algorithm>
#include <cmath>

namespace {

// A fused particle's yellow (red and green lit, blue dim), as the saver tints it.
constexpr uint8_t kRed = 255;
constexpr uint8_t kGreen = 255;
constexpr uint8_t kBlue = 55;

// How much of source pixel `index` the interval [from, to) covers.
double Overlap(int index, double from, double to)
{
    return std::max(0.0, std::min(to, index + 1.0) - std::max(from, double(index)));
}

// Mean brightness of the source area under pixel (x, y) of a size * size image.
double AreaMean(const std::vector<uint8_t>& grey, int sourceSize, int size, int x, int y)
{
    const double scale = double(sourceSize) / size;
    const double left = x * scale, right = left + scale, top = y * scale, bottom = top + scale;
    double sum = 0;
    for (int sy = int(top); sy < std::min(sourceSize, int(std::ceil(bottom))); ++sy)
        for (int sx = int(left); sx < std::min(sourceSize, int(std::ceil(right))); ++sx)
            sum += grey[size_t(sy) * sourceSize + sx] * Overlap(sx, left, right) * Overlap(sy, top, bottom);
    return sum / (scale * scale);
}

} // namespace

IconImage DrawIconImage(const std::vector<uint8_t>& grey, int sourceSize, int size)
{
    IconImage image{size, std::vector<uint8_t>(size_t(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* pixel = &image.bgra[(size_t(y) * size + x) * 4];
            pixel[0] = kBlue;
            pixel[1] = kGreen;
            pixel[2] = kRed;
            pixel[3] = uint8_t(std::lround(AreaMean(grey, sourceSize, size, x, y)));
        }
    }
    return image;
}
