// The committed particle image: its PNG header and the shape of its brightness.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr double kDiscRadius = 29.3;

// The -1 defaults matter because 0 is a real colour type and a real interlace value; an image that
// was never read cannot pass for one. The pixels stay empty unless the format is the expected one.
struct DecodedPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = -1;
    int interlace = -1;
    std::vector<png_byte> rgb; // 3 bytes a pixel, rows from the top
};

struct ByteReader {
    std::vector<png_byte> bytes;
    size_t offset = 0;
};

// Read callback for libpng. png_error does not return but jumps back to ReadPng, so nothing is
// copied past the end. The offset never exceeds the size, so the subtraction cannot wrap.
void ReadBytes(png_structp png, png_bytep out, size_t count)
{
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (reader->bytes.size() - reader->offset < count)
        png_error(png, "truncated");
    std::memcpy(out, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
}

DecodedPng ReadPng(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    ByteReader reader{{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    DecodedPng image;
    if (reader.bytes.empty()) {
        ADD_FAILURE() << "cannot read " << path;
        return image;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Errors raised by the libpng calls below land here. A new DecodedPng is returned because
    // locals changed after setjmp have no dependable value after the jump.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << path << " is not a readable PNG";
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodedPng{};
    }
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &image.width, &image.height, &image.bitDepth, &image.colourType,
                 &image.interlace, nullptr, nullptr);
    // Other formats need a different row size, so their rows are not read; the header fields are
    // still returned for the header test to report.
    if (image.colourType == PNG_COLOR_TYPE_RGB && image.bitDepth == 8 && image.interlace == PNG_INTERLACE_NONE) {
        image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        for (png_uint_32 y = 0; y < image.height; ++y)
            png_read_row(png, &image.rgb[static_cast<size_t>(y) * image.width * 3], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

class ParticleImage : public testing::Test {
protected:
    // The file is decoded once, and the tests share the result without changing it.
    static void SetUpTestSuite() { s_image = ReadPng(PARTICLE_PNG); }

    // Reads the red byte alone, which stands for the pixel because another test requires the three
    // to be equal. The index is not checked, so a test must assert Decoded first.
    static int Grey(int x, int y) { return s_image.rgb[(static_cast<size_t>(y) * kSize + x) * 3]; }
    static bool Decoded() { return s_image.rgb.size() == kSize * kSize * 3; }

    // Mean brightness of the pixels whose distance from (cx, cy), rounded, is each whole number; only
    // pixels inside (or outside) the disc count.
    static std::map<int, double> RingMeans(double cx, double cy, bool insideDisc)
    {
        std::map<int, std::pair<double, int>> sums;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The disc is centred on (32, 32) whatever centre the rings use, so the two
                // centres can differ.
                if ((std::hypot(x - 32.0, y - 32.0) < kDiscRadius) != insideDisc)
                    continue;
                // A new ring starts with sum and count at zero. With the centre (33, 31), pixel
                // (36, 35) is 3 and 4 away, distance 5, and joins ring 5.
                auto& [sum, count] = sums[static_cast<int>(std::lround(std::hypot(x - cx, y - cy)))];
                sum += Grey(x, y);
                ++count;
            }
        std::map<int, double> means;
        // A ring exists only once a pixel has joined it, so the count is never zero. For a
        // distance without pixels, at() throws in the tests.
        for (const auto& [distance, sum] : sums)
            means[distance] = sum.first / sum.second;
        return means;
    }

    static DecodedPng s_image;
};

DecodedPng ParticleImage::s_image;

TEST_F(ParticleImage, IsA64By64EightBitRgbPngWithoutInterlace)
{
    EXPECT_EQ(s_image.width, 64u);
    EXPECT_EQ(s_image.height, 64u);
    EXPECT_EQ(s_image.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(s_image.bitDepth, 8);
    EXPECT_EQ(s_image.interlace, PNG_INTERLACE_NONE);
}

TEST_F(ParticleImage, EveryPixelIsGrey)
{
    ASSERT_TRUE(Decoded());
    // Stops at the first coloured pixel. Byte 390 is pixel 130, reported as 2, 2 because 130 is 2
    // rows of 64 plus 2.
    for (size_t i = 0; i < s_image.rgb.size(); i += 3)
        ASSERT_TRUE(s_image.rgb[i] == s_image.rgb[i + 1] && s_image.rgb[i] == s_image.rgb[i + 2])
            << "pixel " << i / 3 % kSize << ", " << i / 3 / kSize;
}

TEST_F(ParticleImage, PeaksAtFullBrightnessAndFadesToTwoInTheCorners)
{
    ASSERT_TRUE(Decoded());
    // The peak lies one pixel right of and one above the disc's centre, which is why the glow and
    // the halo are measured from different points.
    EXPECT_EQ(Grey(33, 31), 255);
    EXPECT_EQ(Grey(0, 0), 2);
    EXPECT_EQ(Grey(63, 0), 2);
    EXPECT_EQ(Grey(0, 63), 2);
    EXPECT_EQ(Grey(63, 63), 2);
}

// Brighter than 50 inside a disc of radius about 29.3 around (32, 32), 50 or darker outside it.
TEST_F(ParticleImage, DiscOfRadiusAbout29IsTheOnlyPartBrighterThan50)
{
    ASSERT_TRUE(Decoded());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x - 32.0, y - 32.0);
            // Pixels within 0.3 of the rim are left unchecked, as either side of 50 is acceptable
            // there: (57, 47) is about 29.16 from the centre and is skipped.
            if (r <= kDiscRadius - 0.3) {
                EXPECT_GT(Grey(x, y), 50) << x << ", " << y;
            } else if (r >= kDiscRadius + 0.3) {
                EXPECT_LE(Grey(x, y), 50) << x << ", " << y;
            }
        }
}

struct TellingValue {
    int distance;
    double brightness;
};

// Inside the disc, against the distance from (33, 31); falls steadily from the peak.
TEST_F(ParticleImage, GlowFallsFromThePeakThroughItsTellingValues)
{
    ASSERT_TRUE(Decoded());
    const TellingValue kGlow[] = {{4, 246}, {8, 224}, {12, 191}, {16, 156}, {20, 123}, {24, 96}, {28, 75}};
    const std::map<int, double> means = RingMeans(33, 31, true);
    for (const TellingValue& t : kGlow)
        EXPECT_NEAR(means.at(t.distance), t.brightness, 3.0) << "distance " << t.distance;
    // Ring 0 is the peak pixel alone. The peak is about 1.4 off centre, so the rim begins to cut
    // into the rings at about 28, where the check stops.
    for (int d = 1; d <= 28; ++d)
        EXPECT_LT(means.at(d), means.at(d - 1)) << "distance " << d;
}

// Outside the disc, against the distance from (32, 32): a steep step at the rim, then a faint halo.
TEST_F(ParticleImage, HaloFadesOutsideTheRimThroughItsTellingValues)
{
    ASSERT_TRUE(Decoded());
    // The list ends at 45 because the farthest pixel, (0, 0), is about 45.25 from the centre.
    const TellingValue kHalo[] = {{30, 38}, {31, 24}, {32, 19}, {34, 14}, {36, 10},
                                  {38, 7},  {40, 4},  {42, 3},  {44, 2},  {45, 2}};
    const std::map<int, double> means = RingMeans(32, 32, false);
    for (const TellingValue& t : kHalo)
        EXPECT_NEAR(means.at(t.distance), t.brightness, 3.0) << "distance " << t.distance;
    // Compares the last glow ring with the first halo ring, each from its own centre; the listed
    // values 75 and 38 differ by 37, above the 30 required.
    EXPECT_GT(RingMeans(33, 31, true).at(28) - means.at(30), 30.0) << "no steep step at the rim";
}

} // namespace
