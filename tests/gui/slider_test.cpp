// Sliders: track clicks, thumb drags, wheel and keys move the value inside its range and report each
// change; the dialog's own operations (SetValue, SetRange, AddSlider) clamp silently.
#include "dialog_test_fixture.h"

namespace {

constexpr int kSliderId = 4;

// The shared slider is 140 pixels wide from x = 120 and covers the values 6 to 1000, so one pixel
// is worth about 7 values (994 / 140). The pixel positions and tolerances in the tests follow from
// this.
class SliderTest : public DialogTest {
protected:
    SliderTest() { m_dialog.AddSlider(kSliderId, 120, 90, 140, 20, 6, 1000, 100, false, &m_slider); }

    POINT ThumbCenter() const
    {
        const RECT thumb = m_slider->GetThumbRect();
        return POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    }
    // Builds the exact event list for `count` changes, so comparing it with m_events also catches
    // surplus events and events of another control.
    std::vector<RecordedEvent> Changes(size_t count) const
    {
        return std::vector<RecordedEvent>(count, RecordedEvent{EVENT_SLIDER_VALUE_CHANGED, kSliderId});
    }

    CDXUTSlider* m_slider = nullptr;
};

TEST_F(SliderTest, DraggingTheThumbPastEitherEndStopsAtThatEnd)
{
    ASSERT_NE(nullptr, m_slider);
    Drag(ThumbCenter(), POINT{-50, 100});
    EXPECT_EQ(6, m_slider->GetValue());
    // The thumb centre is read again because the first drag moved the thumb; both drags end
    // outside the slider, which must still follow the mouse.
    Drag(ThumbCenter(), POINT{900, 40});
    EXPECT_EQ(1000, m_slider->GetValue());
    EXPECT_EQ(Changes(2), m_events) << "one event per move that changed the value";
}

TEST_F(SliderTest, GrabbingTheThumbOffCentreDoesNotMoveIt)
{
    // Three pixels off centre are worth about 21 values, so a slider that centred its thumb on the
    // mouse would leave 100. The offset at the grab has to be kept through the whole drag.
    const POINT grip{ThumbCenter().x + 3, 95};
    MouseMove(grip.x, grip.y);
    LeftDown(grip.x, grip.y);
    EXPECT_EQ(100, m_slider->GetValue());
    MouseMove(grip.x + 1, grip.y);
    MouseMove(grip.x, grip.y);
    LeftUp(grip.x, grip.y);
    EXPECT_EQ(100, m_slider->GetValue());
}

TEST_F(SliderTest, ClickOnTheTrackMovesTheThumbThere)
{
    Click(190, 100); // the middle of the track
    // The middle is 6 + 994 / 2 = 503; the tolerance of 8 allows for one pixel of rounding.
    EXPECT_NEAR(503, m_slider->GetValue(), 8);
    EXPECT_EQ(Changes(1), m_events);
    EXPECT_NEAR(190, ThumbCenter().x, 1);

    Click(120, 95); // the left end
    EXPECT_EQ(6, m_slider->GetValue());
    Click(120, 95); // the same value again: no change, no event
    EXPECT_EQ(Changes(2), m_events);
}

TEST_F(SliderTest, WheelStepsTheValueOnlyOverTheSlider)
{
    MouseMove(190, 100);
    EXPECT_TRUE(Wheel(3));
    EXPECT_EQ(103, m_slider->GetValue());
    EXPECT_TRUE(Wheel(-1));
    EXPECT_EQ(102, m_slider->GetValue());
    MouseMove(30, 30);
    EXPECT_FALSE(Wheel(5));
    EXPECT_EQ(102, m_slider->GetValue());
    EXPECT_EQ(Changes(2), m_events);
}

TEST_F(SliderTest, KeysMoveTheFocusedSlider)
{
    struct Case {
        UINT key;
        int value;
    };
    // The cases run in sequence, each starting from the value the last one left: page up goes from
    // 100 to 199, page down back to 100. Only VK_LEFT at 6 and VK_RIGHT at 1000 change nothing,
    // hence 8 events for 10 keys.
    const Case cases[] = {
        {VK_RIGHT, 101}, {VK_UP, 102},   {VK_LEFT, 101}, {VK_DOWN, 100}, {VK_PRIOR, 199},
        {VK_NEXT, 100},  {VK_HOME, 6},   {VK_LEFT, 6},   {VK_END, 1000}, {VK_RIGHT, 1000},
    };
    PressKey(VK_END);
    EXPECT_EQ(100, m_slider->GetValue()) << "keys reach only a focused slider";

    Drag(ThumbCenter(), ThumbCenter()); // focus without a change
    for (const Case& c : cases) {
        EXPECT_TRUE(KeyDown(c.key));
        EXPECT_EQ(c.value, m_slider->GetValue()) << "key " << c.key;
    }
    EXPECT_EQ(Changes(8), m_events) << "keys at an end change nothing";
}

TEST_F(SliderTest, DialogOperationsClampWithoutEvents)
{
    m_slider->SetValue(5000);
    EXPECT_EQ(1000, m_slider->GetValue());
    m_slider->SetValue(-3);
    EXPECT_EQ(6, m_slider->GetValue());
    // The current value 6 lies below the new range and is pulled up to 200.
    m_slider->SetRange(200, 3000);
    EXPECT_EQ(200, m_slider->GetValue());
    m_slider->SetRange(50, 10); // reversed ends are taken in order
    int min = 0;
    int max = 0;
    m_slider->GetRange(min, max);
    EXPECT_EQ(10, min);
    EXPECT_EQ(50, max);
    EXPECT_EQ(50, m_slider->GetValue());

    CDXUTSlider* low = nullptr;
    CDXUTSlider* high = nullptr;
    m_dialog.AddSlider(6, 120, 140, 140, 20, 200, 3000, 2, false, &low);
    m_dialog.AddSlider(8, 120, 170, 140, 20, 200, 3000, 99999, false, &high);
    EXPECT_EQ(200, low->GetValue());
    EXPECT_EQ(3000, high->GetValue());
    EXPECT_EQ(120, (low->GetThumbRect().left + low->GetThumbRect().right) / 2) << "shown at its left end";
    EXPECT_EQ(260, (high->GetThumbRect().left + high->GetThumbRect().right) / 2) << "shown at its right end";
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(SliderTest, ReleaseAnywhereEndsTheDrag)
{
    LeftDown(ThumbCenter().x, 100);
    LeftUp(500, 500);
    const int value = m_slider->GetValue();
    // The thumb for value 100 is centred near x = 133, so a drag still in progress would change
    // the value here.
    MouseMove(130, 100);
    EXPECT_EQ(value, m_slider->GetValue());
}

} // namespace
