// Push buttons: a click is a press and a release inside; the focused button also clicks with Space or
// Return; a hidden dialog takes nothing.
#include "dialog_test_fixture.h"

namespace {

class ButtonTest : public DialogTest {
protected:
    ButtonTest()
    {
        m_dialog.AddButton(7, "OK", 40, 190, 80, 20);
        m_dialog.AddButton(8, "Other", 140, 190, 80, 20);
    }
};

const RecordedEvent kOkClicked{EVENT_BUTTON_CLICKED, 7};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce)
{
    MouseMove(60, 200);
    EXPECT_TRUE(LeftDown(60, 200));
    EXPECT_TRUE(HasNoEvents(m_events)) << "a press alone is no click";
    auto* button = static_cast<CDXUTButton*>(m_dialog.GetControl(7, DXUT_CONTROL_BUTTON));
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(LeftUp(70, 205));
    EXPECT_EQ(std::vector<RecordedEvent>{kOkClicked}, m_events);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, PressOrReleaseOutsideIsNoClick)
{
    struct Case {
        POINT down;
        POINT up;
    };
    const Case cases[] = {
        {{60, 200}, {130, 200}}, // pressed on OK, released beside it
        {{60, 200}, {150, 200}}, // pressed on OK, released on the other button
        {{30, 200}, {60, 200}},  // pressed beside OK, released on it
        {{39, 200}, {39, 200}},  // one pixel left of OK
        {{60, 210}, {60, 210}},  // just below OK (bottom edge is outside)
    };
    for (const Case& c : cases) {
        LeftDown(c.down.x, c.down.y);
        LeftUp(c.up.x, c.up.y);
    }
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(ButtonTest, LeavingAndComingBackWhilePressedStillClicks)
{
    LeftDown(60, 200);
    MouseMove(300, 250);
    MouseMove(61, 201);
    LeftUp(61, 201);
    EXPECT_EQ(std::vector<RecordedEvent>{kOkClicked}, m_events);
}

TEST_F(ButtonTest, SpaceOrReturnClickTheFocusedButtonOnRelease)
{
    for (UINT key : {VK_SPACE, VK_RETURN}) {
        m_events.clear();
        Click(30, 100); // empty place: no control has the focus
        PressKey(key);
        EXPECT_TRUE(HasNoEvents(m_events)) << "no focused button, key " << key;

        LeftDown(60, 200); // focus OK without clicking it
        LeftUp(300, 250);
        EXPECT_TRUE(KeyDown(key));
        EXPECT_TRUE(HasNoEvents(m_events)) << "key " << key << " only holds the button down";
        EXPECT_TRUE(KeyUp(key));
        EXPECT_EQ(std::vector<RecordedEvent>{kOkClicked}, m_events) << "key " << key;
    }
}

TEST_F(ButtonTest, TabMovesTheFocusToTheNextButton)
{
    Click(60, 200);
    m_events.clear();
    EXPECT_TRUE(KeyDown(VK_TAB));
    PressKey(VK_SPACE);
    EXPECT_EQ((std::vector<RecordedEvent>{{EVENT_BUTTON_CLICKED, 8}}), m_events);
}

TEST_F(ButtonTest, HiddenDialogTakesNoInputAndShownAgainWorks)
{
    m_dialog.SetVisible(false);
    EXPECT_FALSE(m_dialog.GetVisible());
    EXPECT_FALSE(MouseMove(60, 200));
    EXPECT_FALSE(LeftDown(60, 200));
    EXPECT_FALSE(LeftUp(60, 200));
    EXPECT_FALSE(KeyDown(VK_SPACE));
    EXPECT_FALSE(KeyUp(VK_SPACE));
    EXPECT_TRUE(HasNoEvents(m_events));

    m_dialog.SetVisible(true);
    Click(60, 200);
    EXPECT_EQ(std::vector<RecordedEvent>{kOkClicked}, m_events);
}

TEST_F(ButtonTest, HidingWhilePressedForgetsThePress)
{
    LeftDown(60, 200);
    m_dialog.SetVisible(false);
    m_dialog.SetVisible(true);
    LeftUp(60, 200);
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(ButtonTest, HotkeyAndDefaultButtonClickWithoutFocus)
{
    m_dialog.AddButton(9, "Hot", 240, 190, 80, 20, 'H');
    m_dialog.AddButton(10, "Default", 240, 220, 80, 20, 0, true);
    EXPECT_TRUE(KeyDown('H'));
    EXPECT_TRUE(KeyDown(VK_RETURN));
    EXPECT_FALSE(KeyDown('Q'));
    EXPECT_EQ((std::vector<RecordedEvent>{{EVENT_BUTTON_CLICKED, 9}, {EVENT_BUTTON_CLICKED, 10}}), m_events);
}

TEST_F(ButtonTest, CallbackMayRebuildTheDialogDuringTheClick)
{
    // The settings dialog's Reset rebuilds every control from inside the button's own click.
    m_onEvent = [this](const RecordedEvent&) {
        m_dialog.RemoveAllControls();
        m_dialog.AddButton(7, "OK", 40, 190, 80, 20);
    };
    Click(60, 200);
    PressKey(VK_SPACE); // the new button has no focus
    Click(60, 200);
    EXPECT_EQ((std::vector<RecordedEvent>{kOkClicked, kOkClicked}), m_events);
}

} // namespace
