// The dialog itself: registration and fonts, placement of its controls in the window, messages it
// has no control for, and its life with and without a resource manager or a device.
#include "dialog_test_fixture.h"

#include <memory>

namespace {

// The fixture's constructor has already called Init and set font 0 to MS UI Gothic, so these are
// repeated calls. They must neither register the dialog a second time nor keep the custom font.
TEST_F(DialogTest, InitRegistersOnceAndRestoresTheDefaultFont)
{
    m_dialog.Init(&m_manager);
    m_dialog.Init(&m_manager, true);
    EXPECT_EQ(1u, m_manager.GetDialogs().size());
    ASSERT_NE(nullptr, m_dialog.GetFont(0));
    EXPECT_NE("MS UI Gothic", m_dialog.GetFont(0)->faceName) << "Init restores the default font 0";

    // The count is taken after both the default font and MS UI Gothic have been in the table, so
    // setting either of them again must find the existing entry. A table that grew here would grow
    // with each rebuild of a dialog.
    const size_t fonts = m_manager.GetFontCount();
    for (int i = 0; i < 3; ++i) { // a rebuild sets the same font again and again
        m_dialog.Init(&m_manager);
        EXPECT_EQ(S_OK, m_dialog.SetFont(0, "MS UI Gothic", 12, FW_NORMAL));
    }
    EXPECT_EQ(fonts, m_manager.GetFontCount()) << "one table entry per font description";
    EXPECT_EQ("MS UI Gothic", m_dialog.GetFont(0)->faceName);
    EXPECT_EQ(12, m_dialog.GetFontHeight(0));
}

TEST_F(DialogTest, SetFontNeedsAManager)
{
    CDXUTDialog loose;
    EXPECT_EQ(E_FAIL, loose.SetFont(0, "MS UI Gothic", 12, FW_NORMAL));
    EXPECT_EQ(nullptr, loose.GetFont(0));
    EXPECT_EQ(S_OK, loose.OnRender(0.016f)) << "nothing to draw with";
}

// Only the first and third clicks may hit. The fixture adds 20 to each coordinate, so the third
// click arrives at client (260, 300); less the new location (200, 100) that is (60, 200), inside
// the button. The second arrives at (80, 220) and becomes (-120, 120), outside it.
TEST_F(DialogTest, ControlsAreHitRelativeToTheDialogsLocation)
{
    m_dialog.AddButton(0, "OK", 40, 190, 80, 20);
    Click(60, 200);
    m_dialog.SetLocation(200, 100);
    Click(60, 200); // where the button was: now (40..120) - 180 in dialog terms
    Click(60 + 180, 200 + 80);
    EXPECT_EQ((std::vector<RecordedEvent>{{EVENT_BUTTON_CLICKED, 0}, {EVENT_BUTTON_CLICKED, 0}}), m_events);
}

TEST_F(DialogTest, MessagesWithoutControlsChangeNothing)
{
    m_dialog.AddButton(0, "OK", 40, 190, 80, 20);
    m_dialog.RemoveAllControls();
    EXPECT_EQ(nullptr, m_dialog.GetControl(0, DXUT_CONTROL_BUTTON));
    const UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                             WM_MOUSEWHEEL, WM_KEYDOWN,    WM_KEYUP,     WM_CHAR,          WM_PAINT,
                             WM_MOUSELEAVE, WM_SIZE};
    // MsgProc is called directly, so these positions are client coordinates without the fixture's
    // offset. The negative pair checks coordinates left of and above the window, the large pair
    // ones far outside the dialog.
    for (UINT message : messages)
        for (LPARAM where : {MAKELPARAM(60, 200), MAKELPARAM(-5, -5), MAKELPARAM(5000, 5000)})
            EXPECT_FALSE(m_dialog.MsgProc(nullptr, message, VK_SPACE, where)) << "message " << message;
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(DialogTest, ClickOnAnEmptyPlaceTakesTheFocusAway)
{
    CDXUTSlider* slider = nullptr;
    // The click at x 250 falls on the slider (120 to 260) and gives it the focus. The value is
    // read after that click, so the later comparison covers only the click beside it and the Home
    // key.
    m_dialog.AddSlider(4, 120, 90, 140, 20, 6, 1000, 100, false, &slider);
    Click(250, 100);
    const int value = slider->GetValue();
    Click(30, 240);
    EXPECT_EQ(nullptr, m_dialog.GetFocus());
    EXPECT_FALSE(KeyDown(VK_HOME));
    EXPECT_EQ(value, slider->GetValue());
}

TEST_F(DialogTest, WithoutACallbackUserActionsStillWork)
{
    CDXUTSlider* slider = nullptr;
    m_dialog.AddSlider(4, 120, 90, 140, 20, 6, 1000, 100, false, &slider);
    m_dialog.AddButton(0, "OK", 40, 190, 80, 20);
    // This replaces the callback set by the fixture, so m_events stays empty although the controls
    // still react. The click at x 120 is the left end of the slider's track and gives its minimum,
    // 6.
    m_dialog.SetCallback(nullptr);
    Click(120, 100);
    Click(60, 200);
    EXPECT_EQ(6, slider->GetValue());
    EXPECT_TRUE(HasNoEvents(m_events));
}

// Each side has to drop its link when the other ends: a destroyed dialog leaves the manager's
// list, and a destroyed manager leaves its dialogs as if Init had not been called, so SetFont
// fails instead of using a dead pointer.
TEST(DialogLifetime, DialogAndManagerMayEndInEitherOrder)
{
    auto manager = std::make_unique<CDXUTDialogResourceManager>();
    auto first = std::make_unique<CDXUTDialog>();
    auto second = std::make_unique<CDXUTDialog>();
    first->Init(manager.get());
    second->Init(manager.get());
    first.reset();
    EXPECT_EQ(std::vector<CDXUTDialog*>{second.get()}, manager->GetDialogs());
    manager.reset();
    EXPECT_EQ(E_FAIL, second->SetFont(0, "MS UI Gothic", 12, FW_NORMAL)) << "the dialog forgot the manager";
    second.reset();
}

TEST(DialogLifetime, ManagerWithoutDeviceHasNoDeviceObjects)
{
    CDXUTDialogResourceManager manager;
    EXPECT_EQ(E_INVALIDARG, manager.OnCreateDevice(nullptr));
    EXPECT_EQ(S_OK, manager.OnResetDevice());
    manager.OnLostDevice();
    manager.OnDestroyDevice();
    EXPECT_FALSE(manager.MsgProc(nullptr, WM_MOUSEMOVE, 0, 0));
    // A font description gets its table entry without a device; only the node's font object stays
    // null. Face name, height and weight identify the entry, so 12 and 14 give different indices.
    const int index = manager.AddFont("MS UI Gothic", 12, FW_NORMAL);
    EXPECT_EQ(index, manager.AddFont("ms ui gothic", 12, FW_NORMAL)) << "face names ignore case";
    EXPECT_NE(index, manager.AddFont("MS UI Gothic", 14, FW_NORMAL));
    ASSERT_NE(nullptr, manager.GetFontNode(index));
    EXPECT_EQ(nullptr, manager.GetFontNode(index)->font);
    EXPECT_EQ(nullptr, manager.GetFontNode(-1));
    EXPECT_EQ(nullptr, manager.GetSprite());
}

} // namespace
