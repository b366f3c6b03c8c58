// The image-decoding hook on PNG files of every kind: the same files decode to the same bytes on
// every system (libpng on Linux, WIC on Windows), with the same properties.
#include "png_encoder.h"
#include "png_image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// Members stand in the decoder's byte order, blue first, so an expected red texel reads {0, 0,
// 255, 255}.
struct Texel {
    BYTE b, g, r, a;
    bool operator==(const Texel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Texel& t)
{
    return out << "(r " << int(t.r) << ", g " << int(t.g) << ", b " << int(t.b) << ", a " << int(t.a) << ")";
}

// The properties a decode should report. isGrey is compared only when hasAlpha is false, so
// kWithAlpha serves both the grey-alpha and the colour-alpha pictures.
struct Kind {
    bool isGrey;
    bool hasAlpha;
};
constexpr Kind kGreyOpaque{true, false};
constexpr Kind kColourOpaque{false, false};
constexpr Kind kWithAlpha{false, true};

struct DecodeCase {
    const char* name;
    PngPicture picture;
    Texel expected[4]; // the picture's texels, row by row
    Kind kind;
};

// Samples below 8 bits are packed from the high bits down and every row starts on a new byte: at 1
// bit, 0x40 is 01..., black then white; at 4 bits, 0x20 is palette entries 2 and 0. 16-bit samples
// keep their high byte without rounding, so 0x01FF gives 0x01, not 0x02. In the last case the
// alpha list {0, 128} covers entries 0 and 1 only, and entry 2 stays opaque at 255.
const DecodeCase kDecodeCases[] = {
    {"grey", {2, 2, kPngGrey, 8, {0, 100, 200, 255}, {}, {}},
     {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}}, kGreyOpaque},
    {"grey 1 bit", {2, 2, kPngGrey, 1, {0x40, 0x80}, {}, {}},
     {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}, kGreyOpaque},
    {"grey alpha", {2, 2, kPngGreyAlpha, 8, {10, 0, 20, 64, 30, 128, 40, 255}, {}, {}},
     {{10, 10, 10, 0}, {20, 20, 20, 64}, {30, 30, 30, 128}, {40, 40, 40, 255}}, kWithAlpha},
    {"rgb", {2, 2, kPngRgb, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3}, {}, {}},
     {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {3, 2, 1, 255}}, kColourOpaque},
    {"rgb 16 bit",
     {2, 2, kPngRgb, 16, {0x12, 0x34, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD, 0, 0, 0, 0}, {}, {}},
     {{0xFF, 0, 0x12, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0xAB, 255}}, kColourOpaque},
    {"rgba", {2, 2, kPngRgba, 8, {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 9, 8, 7, 40}, {}, {}},
     {{0, 0, 255, 10}, {0, 255, 0, 20}, {255, 0, 0, 30}, {7, 8, 9, 40}}, kWithAlpha},
    {"palette", {2, 2, kPngPalette, 8, {0, 1, 2, 1}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {}},
     {{30, 20, 10, 255}, {60, 50, 40, 255}, {90, 80, 70, 255}, {60, 50, 40, 255}}, kColourOpaque},
    {"grey 16 bit", {2, 1, kPngGrey, 16, {0xAB, 0xCD, 0x01, 0xFF}, {}, {}},
     {{0xAB, 0xAB, 0xAB, 255}, {0x01, 0x01, 0x01, 255}}, kGreyOpaque},
    {"palette 4 bit", {2, 2, kPngPalette, 4, {0x01, 0x20}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {}},
     {{30, 20, 10, 255}, {60, 50, 40, 255}, {90, 80, 70, 255}, {30, 20, 10, 255}}, kColourOpaque},
    {"palette transparency", {2, 2, kPngPalette, 2, {0x10, 0x80}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 128}},
     {{30, 20, 10, 0}, {60, 50, 40, 128}, {90, 80, 70, 255}, {30, 20, 10, 0}}, kWithAlpha},
};

class PngDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecoding, GivesEightBitBgraAndTheImagesProperties)
{
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> file = EncodePng(c.picture);
    d3dx::BgraImage image;
    d3dx::PngImageProperties properties;
    ASSERT_TRUE(d3dx::DecodePng(file.data(), file.size(), &image, &properties));
    ASSERT_EQ(UINT(c.picture.width), image.width);
    ASSERT_EQ(UINT(c.picture.height), image.height);
    for (UINT i = 0; i < image.width * image.height; ++i) {
        // The running index becomes column and row: in a 2 x 2 picture, i = 3 is texel (1, 1).
        const BYTE* t = image.Texel(i % image.width, i / image.width);
        EXPECT_EQ(c.expected[i], (Texel{t[0], t[1], t[2], t[3]})) << "texel " << i;
    }
    if (!c.kind.hasAlpha) {
        EXPECT_EQ(c.kind.isGrey, properties.isGrey);
    }
    EXPECT_EQ(c.kind.hasAlpha, properties.hasAlpha);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngDecoding, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "grey 1 bit" is registered as "grey_1_bit".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(PngDecodingFailure, DataThatIsNoWholePngIsRefused)
{
    PngPicture picture{64, 64, kPngRgb, 8, std::vector<uint8_t>(64 * 64 * 3, 7), {}, {}};
    std::vector<uint8_t> cut = EncodePng(picture);
    // Half the file still opens with a valid signature and header, so the decoder gets past its
    // first checks and must notice that the data ends early.
    cut.resize(cut.size() / 2);
    const std::vector<uint8_t> garbage(100, 0x42);
    d3dx::BgraImage image;
    d3dx::PngImageProperties properties;
    EXPECT_FALSE(d3dx::DecodePng(cut.data(), cut.size(), &image, &properties));
    // A failed decode must leave no partly filled texels behind. The image was empty before the
    // call, so any texel here would come from the cut file.
    EXPECT_EQ(0u, image.texels.size());
    EXPECT_FALSE(d3dx::DecodePng(garbage.data(), garbage.size(), &image, &properties));
    // Null data with zero length is refused as well, through the return value and not a crash.
    EXPECT_FALSE(d3dx::DecodePng(nullptr, 0, &image, &properties));
}

} // namespace
