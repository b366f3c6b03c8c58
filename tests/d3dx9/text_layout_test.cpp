// Line breaking and alignment of DrawText, with fixed advances so that positions are known exactly.
#include "text_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr INT kAdvance = 10;
constexpr INT kLineHeight = 12;

struct Arranged {
    std::u32string text;
    d3dx::TextLayout layout;

    Arranged(std::u32string t, RECT rect, DWORD format) : text(std::move(t))
    {
        const std::vector<INT> advances(text.size(), kAdvance);
        layout.Arrange(text.data(), advances.data(), text.size(), kLineHeight, rect, format);
    }

    // Placed characters as "c@x,y" in placing order.
    std::vector<std::string> Positions() const
    {
        std::vector<std::string> positions;
        for (const d3dx::PlacedCharacter& p : layout.Placed()) {
            // p.index points into the original text, so text has to be kept beside the layout.
            // Characters outside ASCII do not fit a char and show as '*'.
            std::string entry(1, char(text[p.index] < 0x80 ? text[p.index] : '*'));
            positions.push_back(entry + "@" + std::to_string(p.x) + "," + std::to_string(p.lineTop));
        }
        return positions;
    }
};

using Positions = std::vector<std::string>;

struct AlignCase {
    DWORD format;
    LONG firstX;
    LONG top;
    // Reaches from the rectangle's top to the bottom of the text, so it includes the gap above: 14
    // + 12 = 26 when centred vertically, 28 + 12 = 40 at the bottom.
    LONG drawnHeight;
};

void PrintTo(const AlignCase& c, std::ostream* out)
{
    *out << "format 0x" << std::hex << c.format;
}

// "abc" is 30 wide and one 12-pixel line, in the rectangle (0, 0)-(100, 40).
class AlignmentTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignmentTest, PlacesLineInRectangle)
{
    const AlignCase& c = GetParam();
    // DrawText honours DT_VCENTER and DT_BOTTOM for single-line text, hence the added flag. The
    // spare width is 100 - 30 = 70, so centring starts at 35; the spare height is 40 - 12 = 28, so
    // the middle starts at 14.
    Arranged a(U"abc", RECT{0, 0, 100, 40}, c.format | DT_SINGLELINE);
    ASSERT_EQ(3u, a.layout.Placed().size());
    EXPECT_EQ(c.firstX, a.layout.Placed()[0].x);
    EXPECT_EQ(c.firstX + 20, a.layout.Placed()[2].x);
    EXPECT_EQ(c.top, a.layout.Placed()[0].lineTop);
    EXPECT_EQ(c.drawnHeight, a.layout.DrawnHeight());
    EXPECT_EQ(30, a.layout.Width());
    EXPECT_EQ(kLineHeight, a.layout.Height());
}

INSTANTIATE_TEST_SUITE_P(Formats, AlignmentTest,
                         testing::Values(AlignCase{DT_LEFT | DT_TOP, 0, 0, 12}, AlignCase{DT_CENTER, 35, 0, 12},
                                         AlignCase{DT_RIGHT, 70, 0, 12}, AlignCase{DT_VCENTER, 0, 14, 26},
                                         AlignCase{DT_BOTTOM | DT_RIGHT, 70, 28, 40},
                                         AlignCase{DT_CENTER | DT_VCENTER, 35, 14, 26}),
                         [](const testing::TestParamInfo<AlignCase>& info) {
                             // DT_LEFT and DT_TOP are zero and cannot be tested as bits, so they
                             // are the fallbacks. Test names must be unique within the suite, so a
                             // new case needs a new pair of alignments.
                             const DWORD f = info.param.format;
                             std::string name = (f & DT_CENTER) ? "Centre" : (f & DT_RIGHT) ? "Right" : "Left";
                             return name + ((f & DT_VCENTER) ? "Middle" : (f & DT_BOTTOM) ? "Bottom" : "Top");
                         });

TEST(TextLayout, WordBreakWrapsAtSpacesAndDropsThem)
{
    // "aa bb" takes 50 of the 55 available and " cc" would make it 80, so the line breaks at the
    // second space. That space is not placed, while the one inside the line is.
    Arranged a(U"aa bb cc", RECT{10, 5, 10 + 55, 100}, DT_WORDBREAK);
    EXPECT_EQ((Positions{"a@10,5", "a@20,5", " @30,5", "b@40,5", "b@50,5", "c@10,17", "c@20,17"}), a.Positions());
    EXPECT_EQ(50, a.layout.Width()); // the space at the wrap takes no room
    EXPECT_EQ(2 * kLineHeight, a.layout.Height());
}

TEST(TextLayout, WordBreakCentresEachLine)
{
    // Each line is centred by its own width: (60 - 40) / 2 = 10 for "aaaa" and (60 - 20) / 2 = 20
    // for "bb".
    Arranged a(U"aaaa bb", RECT{0, 0, 60, 100}, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ((Positions{"a@10,0", "a@20,0", "a@30,0", "a@40,0", "b@20,12", "b@30,12"}), a.Positions());
}

TEST(TextLayout, JapaneseTextWrapsBetweenAnyCharacters)
{
    // Nine characters without spaces, four to a line (40 of 45), make lines of 4, 4 and 1.
    // Character 4 therefore opens the second line.
    Arranged a(U"キャンセルリセット", RECT{0, 0, 45, 100}, DT_WORDBREAK);
    EXPECT_EQ(3 * kLineHeight, a.layout.Height());
    EXPECT_EQ(40, a.layout.Width());
    EXPECT_EQ(0, a.layout.Placed()[4].x);
    EXPECT_EQ(kLineHeight, a.layout.Placed()[4].lineTop);
}

TEST(TextLayout, WordWiderThanRectangleStaysWhole)
{
    // The 80-wide word runs past the right edge at 35 instead of being split.
    Arranged a(U"abcdefgh ij", RECT{0, 0, 35, 100}, DT_WORDBREAK);
    EXPECT_EQ((Positions{"a@0,0", "b@10,0", "c@20,0", "d@30,0", "e@40,0", "f@50,0", "g@60,0", "h@70,0", "i@0,12",
                         "j@10,12"}),
              a.Positions());
}

TEST(TextLayout, LineBreaksStartLinesUnlessSingleLine)
{
    // "\r\n" is one break, not two, and a lone "\n" or "\r" is one as well.
    Arranged lines(U"a\r\nb\nc\rd", RECT{0, 0, 100, 100}, DT_LEFT);
    EXPECT_EQ((Positions{"a@0,0", "b@0,12", "c@0,24", "d@0,36"}), lines.Positions());

    // With DT_SINGLELINE the break characters are neither placed nor given any width, so b follows
    // a directly.
    Arranged single(U"a\r\nb", RECT{0, 0, 100, 100}, DT_SINGLELINE);
    EXPECT_EQ((Positions{"a@0,0", "b@10,0"}), single.Positions());
    EXPECT_EQ(20, single.layout.Width());
}

TEST(TextLayout, EmptyLinesCountTrailingBreakDoesNot)
{
    // The lines are "a", "" and "b": the empty one moves b down to 24, and the final break opens
    // no fourth line.
    Arranged a(U"a\n\nb\n", RECT{0, 0, 100, 100}, DT_LEFT);
    EXPECT_EQ(3 * kLineHeight, a.layout.Height());
    EXPECT_EQ((Positions{"a@0,0", "b@0,24"}), a.Positions());
}

TEST(TextLayout, EmptyTextHasNoHeight)
{
    Arranged a(U"", RECT{0, 0, 100, 100}, DT_CENTER | DT_VCENTER);
    EXPECT_TRUE(a.layout.Placed().empty());
    EXPECT_EQ(0, a.layout.Height());
}

} // namespace
