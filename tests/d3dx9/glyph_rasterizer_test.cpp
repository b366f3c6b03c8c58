// The face the system gives for the dialog's font (fontconfig on Linux, GDI on Windows), and code page
// 932 decoding of its labels. Both systems run the same cases.
#include "glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The dialog's Japanese labels as it stores them: code page 932 bytes.
struct Label {
    const char* bytes;
    std::u32string text;
};

const Label kLabels[] = {
    {"\x89\xe6\x96\xca\x89\xf0\x91\x9c\x93\x78", U"画面解像度"},
    {"\x97\xb1\x8e\x71\x90\x94", U"粒子数"},
    {"\x8d\x4c\x82\xb3", U"広さ"},
    {"\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", U"キャンセル"},
    {"\x83\x8a\x83\x5a\x83\x62\x83\x67", U"リセット"},
};

std::u32string Decode(const char* bytes, size_t length)
{
    auto decoder = d3dx::Cp932Decoder::Create();
    EXPECT_NE(nullptr, decoder);
    std::vector<char32_t> codePoints;
    decoder->Decode(bytes, length, &codePoints);
    return std::u32string(codePoints.begin(), codePoints.end());
}

std::unique_ptr<d3dx::GlyphRasterizer> DialogFont()
{
    return d3dx::GlyphRasterizer::Create(d3dx::FontRequest{"MS UI Gothic", 12, false, false});
}

TEST(Cp932Decoder, DecodesLabels)
{
    for (const Label& label : kLabels) {
        EXPECT_EQ(label.text, Decode(label.bytes, std::char_traits<char>::length(label.bytes)));
    }
}

TEST(Cp932Decoder, KeepsAsciiAndDropsBytesThatMakeNoCharacter)
{
    EXPECT_EQ(U"1024x768", Decode("1024x768", 8));
    // 0xA0 is no character of code page 932; a lead byte at the very end has no trail byte.
    EXPECT_EQ(U"a広b", Decode("a\xa0\x8d\x4c" "b\x83", 5));
}

TEST(GlyphRasterizer, DialogFaceHasEveryLabelCharacter)
{
    auto font = DialogFont();
    ASSERT_NE(nullptr, font);
    for (const Label& label : kLabels) {
        for (char32_t c : label.text) {
            EXPECT_NE(0u, font->PrimaryGlyphIndex(c)) << "U+" << std::hex << unsigned(c);
        }
    }
}

TEST(GlyphRasterizer, PositiveHeightIsTheCell)
{
    auto font = DialogFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(12, font->Metrics().lineHeight);
    EXPECT_GT(font->Metrics().ascent, 6);
    EXPECT_LT(font->Metrics().ascent, 12);

    // A negative height is the em: the cell of an em of 12 is taller than 12.
    auto emSized = d3dx::GlyphRasterizer::Create(d3dx::FontRequest{"MS UI Gothic", -12, false, false});
    ASSERT_NE(nullptr, emSized);
    EXPECT_GT(emSized->Metrics().lineHeight, 12);
}

struct MetricsCase {
    const char* name;
    INT height;
    INT lineHeight;
    INT ascent;
};

class GlyphRasterizerMetrics : public testing::TestWithParam<MetricsCase> {};

// As GDI sizes a font: the cell scaled to a whole-pixel em, ascent and descent rounded at that em. The
// figures are those of the Japanese gothic that Debian's fonts give for the family (IPAGothic), under
// which the Windows build is tested too.
TEST_P(GlyphRasterizerMetrics, LineHeightAndAscentAreGdis)
{
    auto font = d3dx::GlyphRasterizer::Create(d3dx::FontRequest{"MS UI Gothic", GetParam().height, false, false});
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(GetParam().lineHeight, font->Metrics().lineHeight);
    EXPECT_EQ(GetParam().ascent, font->Metrics().ascent);
}

INSTANTIATE_TEST_SUITE_P(Heights, GlyphRasterizerMetrics,
                         testing::Values(MetricsCase{"Dialog12", 12, 12, 10}, MetricsCase{"Em12", -12, 13, 11},
                                         MetricsCase{"Cell16", 16, 16, 13}, MetricsCase{"Cell20", 20, 21, 17},
                                         MetricsCase{"Cell14", 14, 14, 11}, MetricsCase{"Cell24", 24, 23, 19}),
                         [](const testing::TestParamInfo<MetricsCase>& info) { return info.param.name; });

// A rendered kanji has ink inside the cell; a blank has an advance and no pixels.
TEST(GlyphRasterizer, RendersCoverageInsideTheCell)
{
    auto font = DialogFont();
    ASSERT_NE(nullptr, font);
    d3dx::GlyphBitmap glyph;
    ASSERT_TRUE(font->Rasterize(U'画', &glyph));
    EXPECT_GT(glyph.width, 4u);
    EXPECT_LE(glyph.width, 13u);
    EXPECT_LE(glyph.top, font->Metrics().ascent);
    EXPECT_GE(INT(glyph.height) - glyph.top, -1);
    EXPECT_LE(INT(glyph.height) - glyph.top, font->Metrics().lineHeight - font->Metrics().ascent);
    EXPECT_GE(glyph.advance, 10);
    EXPECT_EQ(255, *std::max_element(glyph.coverage.begin(), glyph.coverage.end()));

    d3dx::GlyphBitmap blank;
    ASSERT_TRUE(font->Rasterize(U' ', &blank));
    EXPECT_EQ(0u, blank.width * blank.height);
    EXPECT_GT(blank.advance, 0);
}

TEST(GlyphRasterizer, BoldIsWiderThanRegular)
{
    auto regular = DialogFont();
    auto bold = d3dx::GlyphRasterizer::Create(d3dx::FontRequest{"MS UI Gothic", 12, true, false});
    ASSERT_NE(nullptr, regular);
    ASSERT_NE(nullptr, bold);
    d3dx::GlyphBitmap regularGlyph;
    d3dx::GlyphBitmap boldGlyph;
    ASSERT_TRUE(regular->Rasterize(U'l', &regularGlyph));
    ASSERT_TRUE(bold->Rasterize(U'l', &boldGlyph));
    auto ink = [](const d3dx::GlyphBitmap& g) {
        unsigned sum = 0;
        for (BYTE b : g.coverage) {
            sum += b;
        }
        return sum;
    };
    EXPECT_GT(ink(boldGlyph), ink(regularGlyph));
}

TEST(GlyphRasterizer, ZeroHeightIsRefused)
{
    EXPECT_EQ(nullptr, d3dx::GlyphRasterizer::Create(d3dx::FontRequest{"MS UI Gothic", 0, false, false}));
}

} // namespace
