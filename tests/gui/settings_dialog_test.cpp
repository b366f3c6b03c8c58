// The settings dialog on the framework's own enumeration (window and device under the private X
// server, adapter 0's mode list replaced by the test's), a real settings record, and synthetic window
// messages in client coordinates routed as the host routes them: events to OnGUIEvent.
#include "settings/settings_dialog.h"

#include <DXUT.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kDialogX = 20; // the dialog's location in the window
constexpr int kDialogY = 20;

// The format defaults to the 32-bit one, so only the mode that differs has to name it.
D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE{width, height, refresh, format};
}

// 1024 x 768 at three refresh rates and two formats, among others, in the enumeration's order.
const std::vector<D3DDISPLAYMODE> kModes = {
    Mode(640, 480, 60),   Mode(800, 600, 60),  Mode(800, 600, 75),  Mode(1024, 768, 60),
    Mode(1024, 768, 70),  Mode(1024, 768, 75), Mode(1024, 768, 60, D3DFMT_R5G6B5),
    Mode(1280, 1024, 60),
};

// ---- Without the framework ----

TEST(SettingsDialogWithoutEnumeration, BuildsAnEmptyListAndEditsNothing)
{
    // The case is meaningful only while the framework has no enumeration; SettingsDialogTest
    // starts the framework for its own suite.
    ASSERT_EQ(nullptr, DXUTGetEnumeration());
    CSaverSettings record;
    record.m_screenWidth = 1024;
    record.m_screenHeight = 768;
    std::unique_ptr<ISettingsDialog> dialog(CreateSettingsDialog());
    ASSERT_NE(nullptr, dialog);
    // The dialog has neither a record nor controls at this point, and the control passed is null,
    // so the handler must cope with all three being absent.
    dialog->OnGUIEvent(EVENT_COMBOBOX_SELECTION_CHANGED, ResolutionCombo, nullptr); // before any Create
    CDXUTDialogResourceManager manager;
    EXPECT_EQ(0, dialog->Create(&record, &manager));
    auto* combo = static_cast<CDXUTComboBox*>(dialog->m_dialog.GetControl(ResolutionCombo, DXUT_CONTROL_COMBOBOX));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(0u, combo->GetNumItems());
    // With an empty list there is no selected entry to look up, so the stored 1024 x 768 has to
    // survive the event.
    dialog->OnGUIEvent(EVENT_COMBOBOX_SELECTION_CHANGED, ResolutionCombo, combo);
    EXPECT_EQ(1024, record.m_screenWidth);
    EXPECT_EQ(768, record.m_screenHeight);
}

// ---- On the framework's enumeration ----

class SettingsDialogTest : public ::testing::Test {
protected:
    // Window and device are created once and shared by the tests of this suite, in the order the
    // framework needs: initialise, window, device.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, DXUTInit(false, true, false, false));
        ASSERT_EQ(S_OK, DXUTCreateWindow("settings dialog test", nullptr, nullptr, nullptr, CW_USEDEFAULT,
                                         CW_USEDEFAULT));
        ASSERT_EQ(S_OK, DXUTCreateDevice(0, true, 640, 480, nullptr, nullptr, nullptr));
    }
    static void TearDownTestSuite() { DXUTShutdown(0); }

    void SetUp() override
    {
        ASSERT_NE(nullptr, DXUTGetEnumeration());
        ASSERT_NE(nullptr, DXUTGetEnumeration()->GetAdapterInfo(0));
        // The mode list belongs to the shared framework, so a list replaced by one test would
        // carry over into the next. It is put back here, together with a fresh record and a fresh
        // dialog. Create is left to the test, which may change the record first.
        SetModes(kModes);
        m_record.m_screenWidth = 1024;
        m_record.m_screenHeight = 768;
        m_record.m_particleCount = 100;
        m_record.m_spaceSize = 1000;
        m_pDialog.reset(CreateSettingsDialog());
        ASSERT_NE(nullptr, m_pDialog);
    }

    static void SetModes(const std::vector<D3DDISPLAYMODE>& modes)
    {
        // Overwrites adapter 0's list in the framework's own enumeration, so a dialog that asks
        // the enumeration again sees the new modes at once.
        DXUTGetEnumeration()->GetAdapterInfo(0)->displayModeList = modes;
    }

    // Create, then the host's event callback (as the configure mode registers it).
    void Create()
    {
        ASSERT_EQ(0, m_pDialog->Create(&m_record, &m_manager));
        // The callback is set after the controls are built, so events from a first build would go
        // uncounted. A test that wants to count those sets the callback before calling the
        // dialog's Create itself.
        m_pDialog->m_dialog.SetCallback(&SettingsDialogTest::OnEvent, this);
    }
    // Stands in for the host: it counts the event and passes it on to the dialog, which edits the
    // record.
    static void CALLBACK OnEvent(UINT event, int id, CDXUTControl* control, void* context)
    {
        auto* test = static_cast<SettingsDialogTest*>(context);
        ++test->m_eventCount;
        test->m_pDialog->OnGUIEvent(event, id, control);
    }

    CDXUTDialog& Dialog() { return m_pDialog->m_dialog; }
    // The control is looked up on each call because Create rebuilds the controls, and a pointer
    // kept from before would no longer be the one in the dialog.
    CDXUTComboBox* Combo()
    {
        return static_cast<CDXUTComboBox*>(Dialog().GetControl(ResolutionCombo, DXUT_CONTROL_COMBOBOX));
    }
    CDXUTSlider* Slider(int id) { return static_cast<CDXUTSlider*>(Dialog().GetControl(id, DXUT_CONTROL_SLIDER)); }
    std::string Text(int id)
    {
        auto* text = static_cast<CDXUTStatic*>(Dialog().GetControl(id, DXUT_CONTROL_STATIC));
        return text ? text->GetText() : "(missing)";
    }
    // A negative index means that nothing is selected and gives "(none)", which cannot be mistaken
    // for a resolution.
    std::string SelectedText()
    {
        const int index = Combo()->GetSelectedIndex();
        return index >= 0 ? Combo()->GetItemText(index) : "(none)";
    }

    // Window messages at dialog coordinates.
    void Send(UINT message, WPARAM wParam, POINT at)
    {
        Dialog().MsgProc(DXUTGetHWND(), message, wParam, MAKELPARAM(at.x + kDialogX, at.y + kDialogY));
    }
    // The move comes first so that the dialog knows which control is under the pointer before the
    // button goes down.
    void Click(POINT at)
    {
        Send(WM_MOUSEMOVE, 0, at);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    // Grips the thumb at its middle and moves in four equal steps, with integer division. From x
    // 130 to -200 the pointer passes 48, -35 and -117. The y coordinate drifts by one pixel a
    // step, so the drag is not perfectly level. toX may lie beyond the track, which is how the
    // tests reach the ends of the range.
    void DragThumb(int sliderId, int toX)
    {
        const RECT thumb = Slider(sliderId)->GetThumbRect();
        const POINT grip{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        Send(WM_MOUSEMOVE, 0, grip);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, grip);
        for (int step = 1; step <= 4; ++step)
            Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{grip.x + (toX - grip.x) * step / 4, grip.y + step});
        Send(WM_LBUTTONUP, 0, POINT{toX, grip.y + 4});
    }
    // The text must match the entry exactly, padding included: " 800x 600", not "800x600". The
    // entry's rectangle is asked for only after the first click has opened the list, and the
    // second click in its middle must close it again.
    void ChooseResolution(LPCSTR text)
    {
        const int index = Combo()->FindItem(text, 0);
        ASSERT_GE(index, 0) << text;
        Click(POINT{180, 40}); // open the list
        ASSERT_TRUE(Combo()->IsOpened());
        const RECT item = Combo()->GetItemRect(index);
        Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        ASSERT_FALSE(Combo()->IsOpened());
    }
    // Compares all four fields, so a test that expects one to change also proves that the others
    // did not.
    void ExpectRecord(int width, int height, int count, int space)
    {
        EXPECT_EQ(width, m_record.m_screenWidth);
        EXPECT_EQ(height, m_record.m_screenHeight);
        EXPECT_EQ(count, m_record.m_particleCount);
        EXPECT_EQ(space, m_record.m_spaceSize);
    }

    CSaverSettings m_record;
    CDXUTDialogResourceManager m_manager;
    // Declared after the record and the manager and therefore destroyed before them; the dialog
    // keeps a pointer to the record.
    std::unique_ptr<ISettingsDialog> m_pDialog;
    // Counts only events that arrive through OnEvent. Tests that call OnGUIEvent directly do not
    // raise it.
    int m_eventCount = 0;
};

TEST_F(SettingsDialogTest, LaysOutItsControlsInCreationOrder)
{
    Create();
    struct Expected {
        int id;
        UINT type;
        RECT bounds;
        LPCSTR text; // null for controls without text of their own
    };
    // The order is the order of creation, which GetControlByIndex follows. Labels that are not
    // addressed later share the id -1, so only their position tells them apart. The Japanese texts
    // are spelled as bytes, which keeps the comparison independent of the source file's encoding.
    const Expected expected[] = {
        {-1, DXUT_CONTROL_STATIC, {20, 30, 120, 50}, "\x89\xe6\x96\xca\x89\xf0\x91\x9c\x93\x78"}, // 画面解像度
        {3, DXUT_CONTROL_COMBOBOX, {120, 30, 240, 50}, nullptr},
        {-1, DXUT_CONTROL_STATIC, {20, 90, 120, 110}, "\x97\xb1\x8e\x71\x90\x94"}, // 粒子数
        {4, DXUT_CONTROL_SLIDER, {120, 90, 260, 110}, nullptr},
        {5, DXUT_CONTROL_STATIC, {270, 90, 310, 110}, "100"},
        {-1, DXUT_CONTROL_STATIC, {110, 100, 130, 120}, "6"},
        {-1, DXUT_CONTROL_STATIC, {240, 100, 270, 120}, "1000"},
        {-1, DXUT_CONTROL_STATIC, {20, 140, 120, 160}, "\x8d\x4c\x82\xb3"}, // 広さ
        {6, DXUT_CONTROL_SLIDER, {120, 140, 260, 160}, nullptr},
        {7, DXUT_CONTROL_STATIC, {270, 140, 310, 160}, "1000"},
        {-1, DXUT_CONTROL_STATIC, {110, 150, 130, 170}, "200"},
        {-1, DXUT_CONTROL_STATIC, {240, 150, 270, 170}, "3000"},
        {0, DXUT_CONTROL_BUTTON, {40, 190, 120, 210}, "OK"},
        {1, DXUT_CONTROL_BUTTON, {140, 190, 220, 210}, "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b"}, // キャンセル
        {2, DXUT_CONTROL_BUTTON, {240, 190, 320, 210}, "\x83\x8a\x83\x5a\x83\x62\x83\x67"},         // リセット
    };
    // A wrong count ends the test here, because the loop uses one index for both lists.
    ASSERT_EQ(std::size(expected), Dialog().GetControlCount());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const CDXUTControl* control = Dialog().GetControlByIndex(i);
        EXPECT_EQ(e.id, control->GetID()) << "control " << i;
        EXPECT_EQ(e.type, control->GetType()) << "control " << i;
        const RECT& r = control->GetBoundingBox();
        // RECT has no comparison of its own; as vectors the four edges are compared together and
        // printed on failure.
        EXPECT_EQ((std::vector<LONG>{e.bounds.left, e.bounds.top, e.bounds.right, e.bounds.bottom}),
                  (std::vector<LONG>{r.left, r.top, r.right, r.bottom}))
            << "control " << i;
        if (e.text) {
            // The cast also serves the buttons, since the framework's button class derives from
            // its static text class. The combo box and sliders have a null text and skip this
            // check.
            EXPECT_STREQ(e.text, static_cast<const CDXUTStatic*>(control)->GetText()) << "control " << i;
        }
    }
    ASSERT_NE(nullptr, Dialog().GetFont(0));
    EXPECT_EQ("MS UI Gothic", Dialog().GetFont(0)->faceName);
    EXPECT_EQ(12, Dialog().GetFont(0)->height);
}

TEST_F(SettingsDialogTest, OpeningChangesNothingInTheRecordAndDeliversNoEvent)
{
    // With the callback in place before Create, an event raised while the controls are filled
    // would be counted and could write back into the record.
    m_pDialog->m_dialog.SetCallback(&SettingsDialogTest::OnEvent, this); // as during a Reset rebuild
    ASSERT_EQ(0, m_pDialog->Create(&m_record, &m_manager));
    EXPECT_EQ(0, m_eventCount);
    ExpectRecord(1024, 768, 100, 1000);
    // The dialog must hold the address of the caller's record and not a copy, or its edits would
    // not reach the host.
    EXPECT_EQ(&m_record, static_cast<CSettingsDialog*>(m_pDialog.get())->m_pSettings);
}

TEST_F(SettingsDialogTest, ListsEachResolutionOnceAndSelectsTheStoredOne)
{
    Create();
    CDXUTComboBox* combo = Combo();
    ASSERT_NE(nullptr, combo);
    // The number is the entry's item data: the index of the first mode with that resolution. 800 x
    // 600 occurs at 1 and 2 and keeps 1; 1024 x 768 occurs at 3 to 6, with other rates and another
    // format, and keeps 3. Width and height are each padded to four places.
    const std::vector<std::pair<std::string, intptr_t>> expected = {
        {" 640x 480", 0}, {" 800x 600", 1}, {"1024x 768", 3}, {"1280x1024", 7}};
    ASSERT_EQ(expected.size(), combo->GetNumItems());
    for (UINT i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, combo->GetItemText(i));
        ASSERT_EQ(S_OK, combo->SetSelectedByIndex(i));
        EXPECT_EQ(expected[i].second, reinterpret_cast<intptr_t>(combo->GetSelectedData())) << "item " << i;
    }
    // The loop has left the last entry selected. Building again takes the selection from the
    // record, so 1024 x 768 also shows that selecting by code did not change the stored
    // resolution.
    ASSERT_EQ(0, m_pDialog->Create(&m_record, &m_manager));
    EXPECT_EQ("1024x 768", SelectedText());
    EXPECT_FALSE(Combo()->HasScrollBar()) << "the list's drop height shows every item";
}

TEST_F(SettingsDialogTest, ChoosingAnEntrySetsWidthAndHeightOnly)
{
    Create();
    ChooseResolution("1280x1024");
    ExpectRecord(1280, 1024, 100, 1000);
    ChooseResolution(" 800x 600");
    ExpectRecord(800, 600, 100, 1000);
    // One event for each choice: opening and closing the list must not add any.
    EXPECT_EQ(2, m_eventCount);
}

// An entry carries only an index into the mode list, and the handler looks that index up in the
// enumeration at the time of the event. The combo box keeps the entries from Create, so the two
// can disagree once the modes are replaced, and an index outside the current list must be ignored.
TEST_F(SettingsDialogTest, ResolutionIsTakenFromTheListAskedAfresh)
{
    Create();
    // The framework enumerates again (a new device) with the same resolutions in other places.
    SetModes({Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 60), Mode(1280, 1024, 60), Mode(1600, 1200, 60)});
    ChooseResolution(" 800x 600"); // data 1: mode 1 of the new list is 800 x 600 as well
    ExpectRecord(800, 600, 100, 1000);
    SetModes({Mode(640, 480, 60)});
    ChooseResolution("1280x1024"); // data 7 is past the new list's end: nothing is taken
    ExpectRecord(800, 600, 100, 1000);
}

TEST_F(SettingsDialogTest, SlidersDraggedToTheirEndsGiveTheRangeAndTheNumberFollows)
{
    struct Case {
        int sliderId;
        int textId;
        int toX;
        int value;
    };
    // The targets -200 and 600 lie well outside the tracks, which run from 120 to 260, so the
    // sliders have to stop at their ends. The expected values are the limits printed under each
    // slider: 6 and 1000, 200 and 3000.
    const Case cases[] = {
        {CountSlider, CountText, -200, 6},  {CountSlider, CountText, 600, 1000},
        {SpaceSlider, SpaceText, -200, 200}, {SpaceSlider, SpaceText, 600, 3000},
    };
    Create();
    for (const Case& c : cases) {
        DragThumb(c.sliderId, c.toX);
        // Each slider edits its own field, so the field to check follows from the slider's id.
        const int field = c.sliderId == CountSlider ? m_record.m_particleCount : m_record.m_spaceSize;
        EXPECT_EQ(c.value, field) << "slider " << c.sliderId << " to x " << c.toX;
        EXPECT_EQ(std::to_string(c.value), Text(c.textId));
        EXPECT_EQ(c.value, Slider(c.sliderId)->GetValue());
    }
    EXPECT_EQ(1024, m_record.m_screenWidth);
    EXPECT_EQ(768, m_record.m_screenHeight);
}

TEST_F(SettingsDialogTest, SliderMovedByKeyAndWheelEditsItsOwnField)
{
    Create();
    Click(POINT{190, 100}); // middle of the count slider's track
    const int count = m_record.m_particleCount;
    // The middle of 6 to 1000 is 503. The tolerance is needed because one pixel stands for several
    // values: 994 steps over at most 140 pixels are about 7 a pixel.
    EXPECT_NEAR(503, count, 8);
    // The key goes to the count slider because the click gave it the focus, and it moves the value
    // by one.
    Dialog().MsgProc(DXUTGetHWND(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(count + 1, m_record.m_particleCount);
    Send(WM_MOUSEMOVE, 0, POINT{190, 150}); // over the space slider
    // Two notches up add 2, from 1000 to 1002. The wheel works on the slider under the pointer
    // although the count slider was clicked last. The message's own position is 0 and has no
    // influence; the move before it decides.
    Dialog().MsgProc(DXUTGetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), 0);
    EXPECT_EQ(1002, m_record.m_spaceSize);
    EXPECT_EQ("1002", Text(SpaceText));
    EXPECT_EQ(std::to_string(count + 1), Text(CountText));
}

TEST_F(SettingsDialogTest, ResetShowsTheDefaults)
{
    // All four values differ from the defaults, so a Reset that missed one of them would show.
    m_record.m_particleCount = 700;
    m_record.m_spaceSize = 2500;
    m_record.m_screenWidth = 640;
    m_record.m_screenHeight = 480;
    Create();
    // The host's Reset: the record's defaults, then the dialog rebuilt from them.
    m_record.Defaults();
    ASSERT_EQ(0, m_pDialog->Create(&m_record, &m_manager));
    char primary[32];
    // The default resolution is the primary screen's, so it is formatted as the list's entries
    // are, four places for each number. The next check ties the test to a 1024 x 768 screen, a
    // resolution that kModes contains.
    std::snprintf(primary, sizeof primary, "%4dx%4d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_STREQ("1024x 768", primary) << "the private X server's screen";
    EXPECT_EQ(primary, SelectedText());
    EXPECT_EQ(100, Slider(CountSlider)->GetValue());
    EXPECT_EQ(1000, Slider(SpaceSlider)->GetValue());
    EXPECT_EQ("100", Text(CountText));
    EXPECT_EQ("1000", Text(SpaceText));
    // The callback was already registered during the second Create, so this also shows that
    // rebuilding an open dialog delivers no event.
    EXPECT_EQ(0, m_eventCount);
}

TEST_F(SettingsDialogTest, CreatingTwiceLeavesOneSetOfControls)
{
    Create();
    const size_t controls = Dialog().GetControlCount();
    m_record.m_particleCount = 500;
    // The second Create has to clear the first set of controls. Otherwise the count would double,
    // and a lookup by id could find an old control that still shows 100.
    Create();
    EXPECT_EQ(controls, Dialog().GetControlCount());
    EXPECT_EQ(4u, Combo()->GetNumItems());
    EXPECT_EQ("500", Text(CountText));
    DragThumb(CountSlider, -100); // the visible slider is the one the dialog reads
    EXPECT_EQ(6, m_record.m_particleCount);
    EXPECT_EQ("6", Text(CountText));
}

TEST_F(SettingsDialogTest, ValueOutsideTheRangeShowsTheSliderAtItsEndAndTheRecordsNumber)
{
    struct Case {
        int count;
        int space;
        int countShown;
        int spaceShown;
    };
    // The slider is clamped, but the number beside it is the record's own: a count of -7 puts the
    // slider at 6 and shows "-7". Opening the dialog must not write the clamped value back, so a
    // record out of range stays as it is until the user moves a slider.
    const Case cases[] = {{5000, 100, 1000, 200}, {2, 99999, 6, 3000}, {-7, 0, 6, 200}};
    for (const Case& c : cases) {
        m_record.m_particleCount = c.count;
        m_record.m_spaceSize = c.space;
        Create();
        EXPECT_EQ(c.countShown, Slider(CountSlider)->GetValue());
        EXPECT_EQ(c.spaceShown, Slider(SpaceSlider)->GetValue());
        EXPECT_EQ(std::to_string(c.count), Text(CountText));
        EXPECT_EQ(std::to_string(c.space), Text(SpaceText));
        ExpectRecord(1024, 768, c.count, c.space);
    }
    EXPECT_EQ(0, m_eventCount);
}

TEST_F(SettingsDialogTest, StoredResolutionMissingFromTheListKeepsTheRecord)
{
    // No entry of kModes is 1366 x 700. The selection then shows a resolution that is not stored,
    // and the record must keep its own until the user chooses one.
    m_record.m_screenWidth = 1366;
    m_record.m_screenHeight = 700;
    Create();
    EXPECT_EQ(" 640x 480", SelectedText()) << "the first entry stays selected";
    ExpectRecord(1366, 700, 100, 1000);
}

TEST_F(SettingsDialogTest, AdapterWithoutModesLeavesTheListEmpty)
{
    SetModes({});
    Create();
    EXPECT_EQ(0u, Combo()->GetNumItems());
    // Opens the box, presses Down and clicks just below it, where a first entry would be. With no
    // entries none of these may select anything or raise an event.
    Click(POINT{180, 40});
    Dialog().MsgProc(DXUTGetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    Click(POINT{180, 60});
    EXPECT_EQ(0, m_eventCount);
    ExpectRecord(1024, 768, 100, 1000);
}

TEST_F(SettingsDialogTest, OtherEventsAndControlsChangeNothing)
{
    Create();
    // Pairs a known id with the wrong event, a known event with the wrong id, and adds ids the
    // dialog does not edit. The control passed is null, so these calls must be rejected by event
    // and id alone.
    const std::pair<UINT, int> events[] = {
        {EVENT_BUTTON_CLICKED, ResolutionCombo},      {EVENT_SLIDER_VALUE_CHANGED, ResolutionCombo},
        {EVENT_COMBOBOX_SELECTION_CHANGED, CountSlider}, {EVENT_BUTTON_CLICKED, SpaceSlider},
        {EVENT_SLIDER_VALUE_CHANGED, CountText},      {EVENT_SLIDER_VALUE_CHANGED, 99},
        {EVENT_BUTTON_CLICKED, OkButton},             {EVENT_BUTTON_CLICKED, ResetButton},
        {0, -1},
    };
    // The slider now differs from the record. If one of the events below were taken for a change
    // of the count, the record would become 300 and the text would follow.
    Slider(CountSlider)->SetValue(300); // shown but not chosen by the user
    for (const auto& [event, id] : events)
        m_pDialog->OnGUIEvent(event, id, nullptr);
    ExpectRecord(1024, 768, 100, 1000);
    EXPECT_EQ("100", Text(CountText));
    // The buttons are the host's: clicking them edits nothing here.
    for (LONG x : {60, 160, 260})
        Click(POINT{x, 200});
    // One event for each button. The direct calls above bypass the counter, and setting the
    // slider's value by code added none.
    EXPECT_EQ(3, m_eventCount);
    ExpectRecord(1024, 768, 100, 1000);
}

} // namespace
