// The font on the real device: the dialog's Japanese labels drawn, measured, aligned and clipped,
// with the back buffer read back.
#include "offscreen_device_fixture.h"

#include <d3dx9.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);

// The dialog's labels as it stores them: code page 932 bytes.
const char* const kLabels[] = {
    "\x89\xe6\x96\xca\x89\xf0\x91\x9c\x93\x78", // 画面解像度
    "\x97\xb1\x8e\x71\x90\x94",                 // 粒子数
    "\x8d\x4c\x82\xb3",                         // 広さ
    "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", // キャンセル
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",         // リセット
};

// The box around every lit pixel of the back buffer.
struct Ink {
    int pixels = 0;
    RECT box{LONG(OffscreenDeviceTest::kWidth), LONG(OffscreenDeviceTest::kHeight), -1, -1};

    explicit Ink(const std::vector<Pixel>& buffer)
    {
        for (LONG y = 0; y < LONG(OffscreenDeviceTest::kHeight); ++y) {
            for (LONG x = 0; x < LONG(OffscreenDeviceTest::kWidth); ++x) {
                if (buffer[size_t(y) * OffscreenDeviceTest::kWidth + x].g > 40) {
                    ++pixels;
                    box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                               std::max(box.bottom, y + 1)};
                }
            }
        }
    }

    bool Within(const RECT& r) const
    {
        return box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom;
    }
};

class FontTest : public OffscreenDeviceTest {
protected:
    void SetUp() override
    {
        OffscreenDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The dialog's font: "MS UI Gothic", 12 pixels, normal weight.
        ASSERT_EQ(S_OK, D3DXCreateFontA(m_pDevice, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS UI Gothic", &m_pFont));
        ASSERT_EQ(S_OK, m_pDevice->BeginScene());
    }

    void TearDown() override
    {
        if (m_pFont) {
            m_pFont->Release();
        }
        OffscreenDeviceTest::TearDown();
    }

    Ink Draw(const char* text, RECT rect, DWORD format, D3DCOLOR color = kWhite, INT* height = nullptr)
    {
        EXPECT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
        const INT drawn = m_pFont->DrawTextA(nullptr, text, -1, &rect, format, color);
        if (height) {
            *height = drawn;
        }
        return Ink(ReadBack());
    }

    ID3DXFont* m_pFont = nullptr;
};

TEST_F(FontTest, JapaneseLabelsDrawVisibleGlyphsInsideTheirRectangle)
{
    const RECT label{20, 30, 120, 50}; // a row label of the dialog: 100 x 20
    for (const char* text : kLabels) {
        INT height = 0;
        const Ink ink = Draw(text, label, DT_LEFT | DT_VCENTER, kWhite, &height);
        EXPECT_GT(ink.pixels, 20 * int(std::strlen(text) / 2)) << text; // every character has ink
        EXPECT_TRUE(ink.Within(label)) << text;
        EXPECT_EQ(4 + 12, height) << text; // centred: 4 pixels down, one 12-pixel line
        // Every character is there: the ink spans most of the measured width (the first and last
        // glyphs have side bearings) and stays within it.
        RECT measured = label;
        ASSERT_EQ(12, m_pFont->DrawTextA(nullptr, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE, kWhite));
        EXPECT_GE(ink.box.right - ink.box.left, (measured.right - measured.left) * 3 / 4) << text;
        EXPECT_GE(ink.box.left, measured.left) << text;
        EXPECT_LE(ink.box.right, measured.right) << text;
    }
}

TEST_F(FontTest, CalcRectMeasuresWithoutDrawing)
{
    RECT rect{10, 10, 10, 10};
    const char* cancel = kLabels[3];
    ASSERT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
    EXPECT_EQ(12, m_pFont->DrawTextA(nullptr, cancel, -1, &rect, DT_CALCRECT | DT_SINGLELINE, kWhite));
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(10, rect.top);
    EXPECT_EQ(22, rect.bottom);
    // Five full-width characters of a 12-pixel cell: about 11 pixels each.
    EXPECT_GE(rect.right - rect.left, 5 * 9);
    EXPECT_LE(rect.right - rect.left, 5 * 13);
    EXPECT_EQ(0, Ink(ReadBack()).pixels);

    // Wrapped into a 30-pixel rectangle: two 11-pixel characters a line, three lines.
    RECT narrow{0, 0, 30, 0};
    EXPECT_EQ(36, m_pFont->DrawTextA(nullptr, cancel, -1, &narrow, DT_CALCRECT | DT_WORDBREAK, kWhite));
    EXPECT_EQ(36, narrow.bottom);
    EXPECT_LE(narrow.right, 30);
}

TEST_F(FontTest, CentreAndRightAlignWithinTheRectangle)
{
    const RECT button{40, 190, 120, 210}; // the OK button: 80 x 20
    const Ink left = Draw("OK", button, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const Ink centred = Draw("OK", button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const Ink right = Draw("OK", button, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    ASSERT_GT(centred.pixels, 10);
    EXPECT_EQ(left.pixels, centred.pixels);
    const LONG width = centred.box.right - centred.box.left;
    EXPECT_EQ(width, left.box.right - left.box.left);
    // The ink's centre is the rectangle's centre, give or take the glyphs' side bearings.
    EXPECT_NEAR(80, (centred.box.left + centred.box.right) / 2, 2);
    EXPECT_NEAR(200, (centred.box.top + centred.box.bottom) / 2, 3);
    EXPECT_LE(left.box.left, 42);
    EXPECT_GE(right.box.right, 118);
    EXPECT_LE(right.box.right, 120);
}

TEST_F(FontTest, TextIsClippedToItsRectangleUnlessNoClip)
{
    const RECT small{20, 20, 40, 30}; // narrower and lower than the label
    const Ink clipped = Draw(kLabels[0], small, DT_LEFT | DT_TOP | DT_SINGLELINE);
    EXPECT_GT(clipped.pixels, 0);
    EXPECT_TRUE(clipped.Within(small));
    const Ink unclipped = Draw(kLabels[0], small, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(unclipped.box.right, 40);
    EXPECT_GT(unclipped.pixels, clipped.pixels);
}

TEST_F(FontTest, ColourTintsTheGlyphs)
{
    const Ink ink = Draw(kLabels[1], RECT{0, 0, 100, 20}, DT_LEFT, D3DCOLOR_ARGB(255, 0, 255, 0));
    ASSERT_GT(ink.pixels, 0);
    const std::vector<Pixel> pixels = ReadBack();
    for (const Pixel& p : pixels) {
        ASSERT_EQ(0, p.r);
        ASSERT_EQ(0, p.b);
    }
}

#ifndef _WIN32
// Code page 932 byte pairs whose characters the dialog face lacks; fontconfig's other faces fill in
// (GDI's font linking is not used by our Windows hook: such characters are left out there).
TEST_F(FontTest, CharactersTheFaceLacksComeFromAnotherFaceOrAreLeftOut)
{
    // 0x8794 (U+2211, a summation sign of the code page's extensions) is in another installed face.
    EXPECT_GT(Draw("\x87\x94", RECT{0, 0, 100, 20}, DT_LEFT).pixels, 5);
    // 0xF040 is a user-defined character (U+E000) that no face has: nothing is drawn, no box.
    EXPECT_EQ(0, Draw("\xf0\x40", RECT{0, 0, 100, 20}, DT_LEFT).pixels);
    RECT measured{0, 0, 0, 0};
    EXPECT_EQ(12, m_pFont->DrawTextA(nullptr, "\xf0\x40", -1, &measured, DT_CALCRECT, kWhite));
    EXPECT_EQ(0, measured.right);
}
#endif

// A dialog's text through its own sprite batch: every label in a few GL draws.
TEST_F(FontTest, LabelsThroughOneSpriteBatchTakeFewDraws)
{
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateSprite(m_pDevice, &sprite));
    RECT warm{0, 0, 200, 20};
    for (const char* text : kLabels) { // glyphs into the atlas before counting
        m_pFont->DrawTextA(nullptr, text, -1, &warm, DT_LEFT, kWhite);
    }
    const uint64_t before = DrawCalls();
    ASSERT_EQ(S_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND));
    LONG top = 0;
    for (const char* text : kLabels) {
        RECT row{20, top, 120, top + 20};
        EXPECT_EQ(12, m_pFont->DrawTextA(sprite, text, -1, &row, DT_LEFT | DT_TOP, kWhite));
        top += 30;
    }
    ASSERT_EQ(S_OK, sprite->End());
    if (CountsDrawCalls()) {
        EXPECT_LE(DrawCalls() - before, 2u);
        EXPECT_GT(DrawCalls() - before, 0u);
    }
    sprite->Release();
}

TEST_F(FontTest, BadArgumentsFailWithoutDrawing)
{
    RECT rect{0, 0, 100, 20};
    EXPECT_EQ(0, m_pFont->DrawTextA(nullptr, nullptr, -1, &rect, DT_LEFT, kWhite));
    EXPECT_EQ(0, m_pFont->DrawTextA(nullptr, "OK", -1, nullptr, DT_CALCRECT, kWhite));
    EXPECT_EQ(0, m_pFont->DrawTextA(nullptr, "OK", -1, &rect, 0x00008000u /* DT_END_ELLIPSIS */, kWhite));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pFont->GetDescA(nullptr));

    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(1);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontA(nullptr, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                                  "MS UI Gothic", &font));
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontA(m_pDevice, 12, 0, FW_NORMAL, 1, FALSE, 77, 0, 0, 0,
                                                  "MS UI Gothic", &font));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontA(m_pDevice, 0, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                                  "MS UI Gothic", &font));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontA(m_pDevice, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                                  "MS UI Gothic", nullptr));
}

TEST_F(FontTest, DescriptionKeepsTheRequest)
{
    D3DXFONT_DESCA desc = {};
    ASSERT_EQ(S_OK, m_pFont->GetDescA(&desc));
    EXPECT_EQ(12, desc.Height);
    EXPECT_EQ(FW_NORMAL, desc.Weight);
    EXPECT_STREQ("MS UI Gothic", desc.FaceName);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(S_OK, m_pFont->GetDevice(&device));
    EXPECT_EQ(m_pDevice, device);
    device->Release();
}

} // namespace
