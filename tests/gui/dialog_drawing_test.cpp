// The settings dialog drawn on an offscreen device over a black frame, its pixels read back: the
// corner gradient of its background, Japanese labels as real glyphs, the open list on top, and the
// device's state left as it was found.
#include "faulty_direct3d.h"
#include "offscreen_device.h"
#include "settings/settings_dialog.h"

#include <gui_rect.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

using testsupport::Bgra;
using testsupport::BgraPixels;
using testsupport::COffscreenDevice;

// The rectangle is 360 by 260 pixels and leaves a margin of 20 on every side of the 400 by 300
// buffer. Right and bottom are exclusive: the pixel at kRight is already outside. Positions in
// dialog coordinates need kLeft and kTop added to become buffer positions.
constexpr int kLeft = 20; // the dialog's rectangle in the back buffer
constexpr int kTop = 20;
constexpr int kRight = 380;
constexpr int kBottom = 280;

class DialogDrawingTest : public ::testing::Test {
protected:
    // The factory is a parameter so that a derived fixture can run the same dialog on a device
    // whose calls can be made to fail.
    explicit DialogDrawingTest(COffscreenDevice::Direct3DFactory factory = Direct3DCreate9)
        : m_device(400, 300, factory)
    {
    }

    // The manager gets its device first and is reset next, before the dialog is created with it.
    // Each step is an ASSERT, because a fatal failure here makes the test framework skip the test
    // body.
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_device.Get());
        ASSERT_EQ(S_OK, m_manager.OnCreateDevice(m_device.Get()));
        ASSERT_EQ(S_OK, m_manager.OnResetDevice());
        m_record.m_particleCount = 100;
        m_record.m_spaceSize = 1000;
        ASSERT_NE(nullptr, m_pDialog);
        ASSERT_EQ(0, m_pDialog->Create(&m_record, &m_manager));
    }
    // Runs before the members are destroyed, so the manager lets go of its device objects while
    // the device still exists.
    void TearDown() override
    {
        m_manager.OnLostDevice();
        m_manager.OnDestroyDevice();
    }

    // One frame: black, then the dialog; the dialog's status is kept in m_renderStatus.
    BgraPixels Render()
    {
        IDirect3DDevice9* device = m_device.Get();
        // Black everywhere first, so every lit pixel read back later was drawn by the dialog.
        EXPECT_EQ(S_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
        EXPECT_EQ(S_OK, device->BeginScene());
        // The status is stored, not checked, since the fault test expects an error here. EndScene
        // and the read-back follow in either case, so a failed frame can be examined too.
        m_renderStatus = m_pDialog->m_dialog.OnRender(0.016f);
        EXPECT_EQ(S_OK, device->EndScene());
        return m_device.ReadBackBuffer();
    }
    // Takes dialog coordinates, while the messages carry back-buffer ones: (180, 40) is sent as
    // (200, 60). The move comes first so that the dialog knows what is under the pointer before
    // the press.
    void ClickAt(int dialogX, int dialogY)
    {
        const LPARAM at = MAKELPARAM(dialogX + kLeft, dialogY + kTop);
        m_pDialog->m_dialog.MsgProc(nullptr, WM_MOUSEMOVE, 0, at);
        m_pDialog->m_dialog.MsgProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, at);
        m_pDialog->m_dialog.MsgProc(nullptr, WM_LBUTTONUP, 0, at);
    }

    // Members are destroyed in reverse order, so the dialog goes before the record and the manager
    // whose addresses it was given, and the device goes last. Keep this order when adding members.
    COffscreenDevice m_device;
    CDXUTDialogResourceManager m_manager;
    CSaverSettings m_record;
    std::unique_ptr<ISettingsDialog> m_pDialog{CreateSettingsDialog()};
    // Starts as a failure, so a test that checks the status without having rendered cannot pass.
    HRESULT m_renderStatus = E_FAIL;
};

bool IsBlack(const Bgra& p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

// Bright, nearly white pixels: text over the translucent faces and background.
bool IsInk(const Bgra& p)
{
    // The 0x33 white of the background is about 51 over black, far below this limit, so only text
    // counts.
    return p.r > 150 && p.g > 150 && p.b > 150;
}

// The ink of a rectangle (back-buffer coordinates) as a string of '#' and '.', row by row.
std::string InkPattern(const BgraPixels& pixels, RECT r)
{
    // Rows are joined without a separator, so two patterns can be compared meaningfully only for
    // rectangles of equal width and height.
    std::string pattern;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pattern += IsInk(pixels.At(x, y)) ? '#' : '.';
    return pattern;
}

int InkCount(const BgraPixels& pixels, RECT r)
{
    int count = 0;
    for (char c : InkPattern(pixels, r))
        count += c == '#';
    return count;
}

// White at alpha 0x33 over black gives 255 x 51 / 255 = 51, so the light corners and the centre
// must lie within 46 to 54, which leaves room for interpolation and rounding. The probes one pixel
// outside each edge must stay exactly black, which pins down the rectangle.
TEST_F(DialogDrawingTest, BackgroundIsACornerGradientOverTheFrame)
{
    const BgraPixels pixels = Render();
    ASSERT_EQ(S_OK, m_renderStatus);
    ASSERT_EQ(400, pixels.width);
    struct Probe {
        int x, y;
        int low, high; // expected grey level
        const char* where;
    };
    const Probe probes[] = {
        {kLeft, kTop, 0, 1, "top-left corner: transparent, stays black"},
        {kRight - 1, kBottom - 1, 0, 1, "bottom-right corner: transparent"},
        {kRight - 1, kTop, 46, 54, "top-right corner: 0x33 white over black"},
        {kLeft, kBottom - 1, 46, 54, "bottom-left corner: 0x33 white over black"},
        {200, 150, 46, 54, "centre, on the band between the light corners"},
        {kLeft - 1, kBottom - 1, 0, 0, "left of the dialog"},
        {kRight, kTop, 0, 0, "right of the dialog"},
        {kLeft, kBottom, 0, 0, "below the dialog"},
        {kRight - 1, kTop - 1, 0, 0, "above the dialog"},
        {10, 10, 0, 0, "far outside"},
    };
    for (const Probe& p : probes) {
        const Bgra c = pixels.At(p.x, p.y);
        EXPECT_GE(c.r, p.low) << p.where;
        EXPECT_LE(c.r, p.high) << p.where;
        EXPECT_EQ(c.r, c.g) << p.where << ": grey";
        EXPECT_EQ(c.r, c.b) << p.where << ": grey";
    }
}

// Measures the extent of each label's ink, cuts it into equal cells, one per character, and
// compares the cells. Five characters of about 12 pixels cover some 60, so a cell is 12 wide.
// Comparing the cells with each other avoids any need for reference images of the font.
TEST_F(DialogDrawingTest, JapaneseLabelsAreDrawnAsDistinctGlyphs)
{
    const BgraPixels pixels = Render();
    ASSERT_EQ(S_OK, m_renderStatus);
    struct Label {
        RECT rect; // back-buffer coordinates
        int characters;
        const char* text;
    };
    const Label labels[] = {
        {{40, 50, 125, 70}, 5, "resolution label"},
        {{40, 110, 125, 130}, 3, "count label"},
        {{40, 160, 125, 180}, 2, "space label"},
    };
    for (const Label& label : labels) {
        const RECT& r = label.rect;
        // The glyphs' extent, split into one cell per character.
        int inkLeft = r.right;
        // The extent starts inverted, left at the right edge and right at the left edge, so a
        // label without ink fails the check after the loop instead of yielding a width.
        int inkRight = r.left;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (IsInk(pixels.At(x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    // One past the pixel, which makes the right end exclusive and the width a
                    // plain difference.
                    inkRight = std::max(inkRight, x + 1);
                }
        ASSERT_LT(inkLeft, inkRight) << label.text << " has no ink";
        EXPECT_LE(inkLeft, r.left + 2) << label.text << " starts at its left edge";
        const int cell = (inkRight - inkLeft) / label.characters;
        EXPECT_GE(cell, 8) << label.text << ": about 12 pixels per character";
        EXPECT_LE(cell, 14) << label.text;
        std::set<std::string> glyphs;
        for (int i = 0; i < label.characters; ++i) {
            const RECT cellRect = {inkLeft + i * cell, r.top, inkLeft + (i + 1) * cell, r.bottom};
            EXPECT_GE(InkCount(pixels, cellRect), 8) << label.text << " character " << i;
            glyphs.insert(InkPattern(pixels, cellRect));
        }
        // A font without these characters would draw the same box for each; the set would then
        // hold one pattern instead of, say, five.
        EXPECT_EQ(static_cast<size_t>(label.characters), glyphs.size())
            << label.text << ": every character has its own glyph (no placeholder boxes)";
    }
    // Button texts: white glyphs inside the faces; the two Japanese ones differ from each other.
    const RECT ok = {60, 210, 140, 230}, cancel = {160, 210, 240, 230}, reset = {260, 210, 340, 230};
    EXPECT_GE(InkCount(pixels, ok), 10);
    EXPECT_GE(InkCount(pixels, cancel), 30);
    EXPECT_GE(InkCount(pixels, reset), 30);
    // Both rectangles are 80 by 20, so the patterns can be compared directly.
    EXPECT_NE(InkPattern(pixels, cancel), InkPattern(pixels, reset));
    // The numbers beside the sliders.
    EXPECT_GE(InkCount(pixels, RECT{290, 110, 330, 130}), 10) << "count number";
    EXPECT_GE(InkCount(pixels, RECT{290, 160, 330, 180}), 10) << "space number";
}

TEST_F(DialogDrawingTest, HiddenDialogDrawsNothing)
{
    m_pDialog->m_dialog.SetVisible(false);
    const BgraPixels pixels = Render();
    // Drawing nothing counts as success, not as an error.
    EXPECT_EQ(S_OK, m_renderStatus);
    int lit = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            lit += !IsBlack(pixels.At(x, y));
    EXPECT_EQ(0, lit);
}

// The dummy X server's 27 modes in a 300-pixel back buffer: the list ends at the bottom edge and
// scrolls to its last item.
TEST_F(DialogDrawingTest, AListLongerThanTheSpaceBelowEndsAtTheBottomEdgeAndScrolls)
{
    auto* combo =
        static_cast<CDXUTComboBox*>(m_pDialog->m_dialog.GetControl(ResolutionCombo, DXUT_CONTROL_COMBOBOX));
    ASSERT_NE(nullptr, combo);
    constexpr int kModes = 27;
    for (int i = 0; i < kModes; ++i)
        combo->AddItem(("mode " + std::to_string(i)).c_str(), nullptr);
    // 27 x 12 = 324 pixels, more than the whole 300-pixel buffer, so the list has to be cut short.
    combo->SetDropHeight(kModes * 12);
    ClickAt(180, 40);
    ASSERT_TRUE(combo->IsOpened());
    // The list's rectangle is in dialog coordinates, hence kTop before comparing with the buffer's
    // height.
    EXPECT_LE(combo->GetDropdownRect().bottom + kTop, 300);
    EXPECT_TRUE(combo->HasScrollBar());
    const BgraPixels open = Render();
    EXPECT_GE(InkCount(open, RECT{142, 280, 250, 298}), 10) << "items down to the bottom edge";
    // One notch per item is enough to reach the end even if a notch moved a single row; further
    // notches have no effect there.
    for (int notch = 0; notch < kModes; ++notch)
        m_pDialog->m_dialog.MsgProc(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // A rectangle's bottom is exclusive, so the last item's lowest pixel row is bottom - 1. That
    // row inside the list means the item is not cut off.
    EXPECT_TRUE(gui::Contains(combo->GetDropdownRect(), POINT{150, combo->GetItemRect(kModes - 1).bottom - 1}))
        << "the last item scrolled into the list";
}

struct RangeEnd {
    const char* name;
    int value;          // of the count slider, with the thumb at one end of its track
    RECT label;         // that end's range label, back-buffer pixels
};

// DialogDrawingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SliderThumbTest : public DialogDrawingTest, public testing::WithParamInterface<RangeEnd> {};

// The thumb at the end of its track leaves the range label under that end as it is with the thumb in
// the middle.
TEST_P(SliderThumbTest, TheThumbAtTheEndOfTheTrackLeavesTheRangeLabelReadable)
{
    // 500 puts the thumb near the middle of the range 6 to 1000, away from both labels. The dialog
    // is created again after each change of the record so that the slider takes up the new value.
    m_record.m_particleCount = 500;
    m_pDialog->Create(&m_record, &m_manager);
    const std::string clear = InkPattern(Render(), GetParam().label);
    // Guards the comparison below: without a label, two blank patterns would be equal and prove
    // nothing.
    ASSERT_GE(std::count(clear.begin(), clear.end(), '#'), 10) << "no label there";
    m_record.m_particleCount = GetParam().value;
    m_pDialog->Create(&m_record, &m_manager);
    EXPECT_EQ(InkPattern(Render(), GetParam().label), clear);
}

INSTANTIATE_TEST_SUITE_P(Ends, SliderThumbTest,
                         testing::Values(RangeEnd{"Minimum", 6, RECT{130, 120, 150, 140}},
                                         RangeEnd{"Maximum", 1000, RECT{260, 120, 290, 140}}),
                         [](const testing::TestParamInfo<RangeEnd>& info) { return std::string(info.param.name); });

TEST_F(DialogDrawingTest, OpenListIsDrawnOverTheControlsBelowIt)
{
    auto* combo =
        static_cast<CDXUTComboBox*>(m_pDialog->m_dialog.GetControl(ResolutionCombo, DXUT_CONTROL_COMBOBOX));
    ASSERT_NE(nullptr, combo);
    for (int i = 0; i < 6; ++i)
        combo->AddItem(("mode " + std::to_string(i)).c_str(), nullptr);
    // 6 x 12 = 72 pixels. The list starts at about y 70 of the buffer and so ends near 142, past
    // the probe at y 120.
    combo->SetDropHeight(6 * 12); // reaches down over the count slider's track
    // The same pixel is read before and after opening; the closed state shows the slider's track
    // there.
    const Bgra track = Render().At(250, 120);
    ClickAt(180, 40);
    ASSERT_TRUE(combo->IsOpened());
    const BgraPixels open = Render();
    ASSERT_EQ(S_OK, m_renderStatus);
    const Bgra list = open.At(250, 120);
    EXPECT_GT(track.Brightest(), list.Brightest() + 20) << "the dark list covers the lighter track";
    EXPECT_GT(list.b, list.r) << "list background";
    EXPECT_GE(InkCount(open, RECT{142, 72, 250, 84}), 10) << "first item's text";
    EXPECT_GT(InkCount(open, RECT{142, 120, 250, 134}), 10) << "last item's text, over the slider row";
}

// The particle pass's additive blending, as the scene leaves it for the dialog.
const std::pair<D3DRENDERSTATETYPE, DWORD> kSceneStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE},
    {D3DRS_CULLMODE, D3DCULL_CCW},  {D3DRS_ZENABLE, D3DZB_FALSE},  {D3DRS_ALPHATESTENABLE, FALSE},
};
constexpr DWORD kSceneFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// An ASSERT here leaves only this helper, not the calling test, and it requires the helper to
// return void.
void SetSceneStates(IDirect3DDevice9* device)
{
    for (const auto& [state, value] : kSceneStates)
        ASSERT_EQ(S_OK, device->SetRenderState(state, value));
    ASSERT_EQ(S_OK, device->SetFVF(kSceneFvf));
}

void ExpectSceneStates(IDirect3DDevice9* device)
{
    for (const auto& [state, value] : kSceneStates) {
        DWORD now = 0;
        ASSERT_EQ(S_OK, device->GetRenderState(state, &now));
        EXPECT_EQ(value, now) << "render state " << state;
    }
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(kSceneFvf, fvf);
}

// The dialog may switch states while it draws, but the scene's blending, culling, depth and vertex
// format must be back in place when OnRender returns.
TEST_F(DialogDrawingTest, LeavesTheDevicesRenderStatesAsItFoundThem)
{
    SetSceneStates(m_device.Get());
    Render();
    EXPECT_EQ(S_OK, m_renderStatus);
    ExpectSceneStates(m_device.Get());
}

class DialogDrawingFaultTest : public DialogDrawingTest {
protected:
    DialogDrawingFaultTest() : DialogDrawingTest(testsupport::FaultyDirect3DCreate9) {}
    void SetUp() override
    {
        // The fault settings are reached through a global function and outlive a single test, so
        // they are cleared before the device is created. TearDown clears them first as well, so
        // that the cleanup runs without injected failures.
        testsupport::D3DFaults().Clear();
        DialogDrawingTest::SetUp();
    }
    void TearDown() override
    {
        testsupport::D3DFaults().Clear();
        DialogDrawingTest::TearDown();
    }
};

// An error in the middle of drawing must still pass through the code that restores the device's
// states, and it must not spoil the next frame.
TEST_F(DialogDrawingFaultTest, FailingDrawIsReturnedAndTheFrameStillEndsCleanly)
{
    SetSceneStates(m_device.Get());
    testsupport::D3DFaults().Fail(testsupport::D3DCall::DrawPrimitiveUP, E_OUTOFMEMORY, 1000);
    Render();
    EXPECT_EQ(E_OUTOFMEMORY, m_renderStatus);
    // Shows that the dialog really reached the failing call; otherwise the restored states would
    // say nothing about the error path.
    EXPECT_GT(testsupport::D3DFaults().Failures(testsupport::D3DCall::DrawPrimitiveUP), 0);
    ExpectSceneStates(m_device.Get());

    testsupport::D3DFaults().Clear();
    const BgraPixels pixels = Render();
    EXPECT_EQ(S_OK, m_renderStatus) << "the next frame draws again";
    EXPECT_GT(InkCount(pixels, RECT{40, 50, 125, 70}), 20);
}

// Compares the label's ink count across the life cycle: it must be identical after lost and reset,
// and again after destroy, create and reset. In between, without device objects, rendering must
// draw no text and still return S_OK.
TEST_F(DialogDrawingTest, FollowsTheDeviceLifeCycle)
{
    const RECT label = {40, 50, 140, 70};
    const int ink = InkCount(Render(), label);
    ASSERT_GT(ink, 20);

    m_manager.OnLostDevice();
    ASSERT_EQ(S_OK, m_manager.OnResetDevice());
    EXPECT_EQ(ink, InkCount(Render(), label)) << "after a reset";

    m_manager.OnDestroyDevice();
    EXPECT_EQ(nullptr, m_manager.GetSprite());
    EXPECT_EQ(0, InkCount(Render(), label)) << "no device objects: nothing drawn";
    EXPECT_EQ(S_OK, m_renderStatus);

    ASSERT_EQ(S_OK, m_manager.OnCreateDevice(m_device.Get()));
    ASSERT_EQ(S_OK, m_manager.OnResetDevice());
    EXPECT_EQ(ink, InkCount(Render(), label)) << "created again";
}

} // namespace
