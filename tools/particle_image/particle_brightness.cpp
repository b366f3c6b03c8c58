/*
 * Computes a square greyscale image of a glowing disc with a faint halo. Each pixel's distance to
 * a centre is looked up in one of two brightness curves, given as knots and joined smoothly.
 * Inside the disc the distance runs from a peak set slightly off the centre, outside it from the
 * centre itself.
 */
#include "particle_brightness.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct Knot {
    double at;
    double value;
};

// Inside the disc: brightness against the distance from the glow's peak.
constexpr Knot kGlow[] = {{0, 255}, {4, 246}, {8, 224}, {12, 191}, {16, 156},
                          {20, 123}, {24, 96}, {28, 75}, {32, 58}};
// Outside the disc: brightness against the distance from the disc's centre.
constexpr Knot kHalo[] = {{29, 45}, {30, 38}, {31, 24}, {32, 19}, {34, 14}, {36, 10},
                          {38, 7}, {40, 4}, {42, 3}, {43.5, 2}, {64, 2}};

constexpr double kDiscCentreX = 32.0;
constexpr double kDiscCentreY = 32.0;
constexpr double kDiscRadius = 29.3;
constexpr double kGlowPeakX = 33.0;
constexpr double kGlowPeakY = 31.0;
// With 51 as the floor inside and 50 as the ceiling outside, the disc stays brighter than its halo
// even if the knots change.
constexpr double kDarkestInside = 51.0;
constexpr double kBrightestOutside = 50.0;

// Monotone piecewise-cubic (Fritsch-Carlson) interpolation through the knots: smooth, and never
// overshooting, so the curve falls wherever its knots fall. Constant beyond the last knot.
template <size_t N>
double Interpolate(const Knot (&knots)[N], double at)
{
    if (at <= knots[0].at)
        return knots[0].value;
    if (at >= knots[N - 1].at)
        return knots[N - 1].value;

    double secant[N - 1];
    for (size_t i = 0; i + 1 < N; ++i)
        secant[i] = (knots[i + 1].value - knots[i].value) / (knots[i + 1].at - knots[i].at);

    double slope[N];
    slope[0] = secant[0];
    slope[N - 1] = secant[N - 2];
    // Where neighbouring secants differ in sign or one is zero, a flat tangent keeps the curve
    // from passing the knot's value.
    for (size_t i = 1; i + 1 < N; ++i)
        slope[i] = secant[i - 1] * secant[i] <= 0 ? 0 : (secant[i - 1] + secant[i]) / 2;
    for (size_t i = 0; i + 1 < N; ++i) {
        // Equal knots, such as the halo's last two at 2, need a level segment; this also avoids
        // dividing by zero below.
        if (secant[i] == 0) {
            slope[i] = slope[i + 1] = 0;
            continue;
        }
        const double a = slope[i] / secant[i];
        const double b = slope[i + 1] / secant[i];
        const double length = std::hypot(a, b);
        // Tangents too steep for their secant would make the cubic overshoot. Scaling the pair (a,
        // b) back to length 3 keeps it monotone.
        if (length > 3) {
            slope[i] = 3 * a / length * secant[i];
            slope[i + 1] = 3 * b / length * secant[i];
        }
    }

    // Finds the segment holding `at`: for 10 in the glow the first knot beyond is 12, so i = 2 and
    // t = (10 - 8) / 4 = 0.5. The early returns above keep i + 1 within the array.
    const size_t i = std::distance(std::begin(knots),
                                   std::upper_bound(std::begin(knots), std::end(knots), at,
                                                    [](double v, const Knot& k) { return v < k.at; })) - 1;
    const double h = knots[i + 1].at - knots[i].at;
    const double t = (at - knots[i].at) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * knots[i].value + (t3 - 2 * t2 + t) * h * slope[i] +
           (-2 * t3 + 3 * t2) * knots[i + 1].value + (t3 - t2) * h * slope[i + 1];
}

} // namespace

uint8_t ParticleBrightness(int x, int y)
{
    const double fromCentre = std::hypot(x - kDiscCentreX, y - kDiscCentreY);
    // Pixel (0, 0) is about 45.3 from the centre, past the halo's knot at 43.5, and gets 2. Pixel
    // (32, 32) is about 1.4 from the peak, so it falls between 246 and 255.
    const double brightness =
        fromCentre < kDiscRadius
            ? std::max(kDarkestInside, Interpolate(kGlow, std::hypot(x - kGlowPeakX, y - kGlowPeakY)))
            : std::min(kBrightestOutside, Interpolate(kHalo, fromCentre));
    // Both curves stay within 2 to 255, so the rounded value fits a byte.
    return static_cast<uint8_t>(std::lround(brightness));
}

std::vector<uint8_t> ParticleImage()
{
    std::vector<uint8_t> pixels;
    pixels.reserve(kParticleImageSize * kParticleImageSize);
    // Rows follow one another from y = 0, one byte per pixel.
    for (int y = 0; y < kParticleImageSize; ++y)
        for (int x = 0; x < kParticleImageSize; ++x)
            pixels.push_back(ParticleBrightness(x, y));
    return pixels;
}
