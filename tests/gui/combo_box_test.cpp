// Combo boxes: items, selection and search; the drop-down list opens on a click below the box, closes
// on a choice, a click outside or Escape, scrolls with the wheel and its scroll bar, and reports the
// user's choices only.
#include "dialog_test_fixture.h"

#include <string>

namespace {

constexpr int kComboId = 3;
const RecordedEvent kChosen{EVENT_COMBOBOX_SELECTION_CHANGED, kComboId};

// The box covers x 120 to 240 and y 30 to 50 of the dialog, which is where the fixed click
// positions in these tests come from.
class ComboBoxTest : public DialogTest {
protected:
    ComboBoxTest() { m_dialog.AddComboBox(kComboId, 120, 30, 120, 20, 0, false, &m_combo); }

    // Item i carries the data value 100 + i, so a test can tell the selected item from its index.
    // The drop height is 12 pixels per item, 36 for three, which leaves nothing to scroll unless a
    // test sets a smaller height afterwards.
    void AddItems(int count)
    {
        for (int i = 0; i < count; ++i)
            m_combo->AddItem(("item " + std::to_string(i)).c_str(), reinterpret_cast<void*>(intptr_t{100 + i}));
        m_combo->SetDropHeight(static_cast<UINT>(count) * 12);
    }
    // Asks the combo box for the rectangle at each call, since scrolling moves the items. The item
    // should be in view in the open list before its centre is clicked.
    POINT ItemCenter(int index) const
    {
        const RECT r = m_combo->GetItemRect(index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickItem(int index)
    {
        const POINT p = ItemCenter(index);
        Click(p.x, p.y);
    }
    // Clicks the centre of the box. This toggles: on a list that is already open, the same click
    // closes it.
    void OpenList() { Click(180, 40); }
    intptr_t SelectedData() const { return reinterpret_cast<intptr_t>(m_combo->GetSelectedData()); }

    CDXUTComboBox* m_combo = nullptr;
};

TEST_F(ComboBoxTest, FirstItemAddedIsSelectedWithoutAnEvent)
{
    ASSERT_NE(nullptr, m_combo);
    EXPECT_EQ(-1, m_combo->GetSelectedIndex());
    EXPECT_EQ(nullptr, m_combo->GetSelectedData());
    AddItems(3);
    EXPECT_EQ(3u, m_combo->GetNumItems());
    EXPECT_EQ(0, m_combo->GetSelectedIndex());
    EXPECT_EQ(100, SelectedData());
    EXPECT_EQ(S_OK, m_combo->SetSelectedByIndex(2));
    EXPECT_EQ(102, SelectedData());
    EXPECT_EQ(E_INVALIDARG, m_combo->SetSelectedByIndex(3));
    // As an unsigned index, -1 becomes the largest UINT, so this checks the upper bound far beyond
    // the item count.
    EXPECT_EQ(E_INVALIDARG, m_combo->SetSelectedByIndex(static_cast<UINT>(-1)));
    EXPECT_EQ(102, SelectedData()) << "a refused index keeps the selection";
    EXPECT_EQ(E_INVALIDARG, m_combo->AddItem(nullptr, nullptr));
    EXPECT_EQ(3u, m_combo->GetNumItems());
    EXPECT_TRUE(HasNoEvents(m_events));
}

// The whole text must match, including leading blanks and letter case; a prefix is not enough. The
// search runs from the start index onwards: "1024x 768" stands at 1 and 3, so starting at 2 finds
// 3. Starting at 4, the item count, or at 1000 finds nothing and does not read past the end.
TEST_F(ComboBoxTest, FindItemComparesByteForByte)
{
    m_combo->AddItem(" 800x 600", nullptr);
    m_combo->AddItem("1024x 768", nullptr);
    m_combo->AddItem("\x89\xe6\x96\xca", nullptr); // 画面 in code page 932
    m_combo->AddItem("1024x 768", nullptr);
    struct Case {
        LPCSTR text;
        UINT start;
        int index;
    };
    const Case cases[] = {
        {" 800x 600", 0, 0}, {"800x 600", 0, -1}, {" 800x 6000", 0, -1}, {"1024x 768", 0, 1},
        {"1024x 768", 2, 3}, {"1024X 768", 0, -1}, {"\x89\xe6\x96\xca", 0, 2}, {"\x89\xe6", 0, -1},
        {"1024x 768", 4, -1}, {"1024x 768", 1000, -1}, {"", 0, -1}, {nullptr, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, m_combo->FindItem(c.text, c.start)) << (c.text ? c.text : "(null)") << " from " << c.start;
}

TEST_F(ComboBoxTest, ClickOpensTheListBelowTheBox)
{
    AddItems(3);
    OpenList();
    ASSERT_TRUE(m_combo->IsOpened());
    const RECT list = m_combo->GetDropdownRect();
    // The box starts at y 30 and is 20 high, so the list begins directly below it at 50.
    EXPECT_EQ(50, list.top);
    EXPECT_EQ(120, list.left);
    EXPECT_EQ(240, list.right);
    EXPECT_GE(list.bottom - list.top, 36);
    EXPECT_FALSE(m_combo->HasScrollBar()) << "a drop height of items x 12 shows every item";
    for (int i = 0; i < 3; ++i) {
        const RECT item = m_combo->GetItemRect(i);
        EXPECT_GE(item.top, list.top);
        EXPECT_LE(item.bottom, list.bottom);
    }
    EXPECT_TRUE(HasNoEvents(m_events));
}

// Choosing the item that is already selected is still a choice by the user, hence two events for
// two clicks on item 2.
TEST_F(ComboBoxTest, ChoiceSelectsClosesAndReportsEvenTheSameItem)
{
    AddItems(3);
    OpenList();
    MouseMove(ItemCenter(2).x, ItemCenter(2).y);
    EXPECT_EQ(2, m_combo->GetHighlightedIndex());
    ClickItem(2);
    EXPECT_FALSE(m_combo->IsOpened());
    EXPECT_EQ(102, SelectedData());
    OpenList();
    ClickItem(2);
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen, kChosen}), m_events);
}

// Each way of closing starts from a freshly opened list. The highlight on item 1 must not turn
// into a selection, and the click that closes the list is used up by it: the button under the
// pointer reports nothing.
TEST_F(ComboBoxTest, ClickOutsideOrEscapeClosesWithoutChange)
{
    AddItems(3);
    m_dialog.AddButton(0, "OK", 40, 190, 80, 20);
    OpenList();
    MouseMove(ItemCenter(1).x, ItemCenter(1).y); // highlighted, not chosen
    Click(60, 200);                               // on the button: only closes the list
    EXPECT_FALSE(m_combo->IsOpened());
    OpenList();
    Click(330, 250); // an empty place of the dialog
    EXPECT_FALSE(m_combo->IsOpened());
    OpenList();
    Click(500, 500); // outside the dialog
    EXPECT_FALSE(m_combo->IsOpened());
    OpenList();
    EXPECT_TRUE(KeyDown(VK_ESCAPE));
    EXPECT_FALSE(m_combo->IsOpened());
    OpenList();
    Click(180, 40); // the box itself
    EXPECT_FALSE(m_combo->IsOpened());
    EXPECT_EQ(0, m_combo->GetSelectedIndex());
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(ComboBoxTest, OpenListCoversTheControlsBelowIt)
{
    AddItems(3);
    // The button spans y 55 to 75 while the list starts at 50 with rows of about 12 pixels, so the
    // centre of item 1 lies over the button too.
    m_dialog.AddButton(0, "Below", 120, 55, 120, 20); // under items 0 and 1
    OpenList();
    ClickItem(1);
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen}), m_events) << "the button under the list stays unclicked";
    EXPECT_EQ(101, SelectedData());
}

// With the list closed, each step changes the selection and reports it: 0 to 1, 1 to 2, nothing at
// the last item, then back to 1, which makes three events. With the list open, Up moves only the
// highlight, from 1 to 0, and Return then takes it over with a single event.
TEST_F(ComboBoxTest, KeysStepTheSelectionOrMoveThroughTheOpenList)
{
    AddItems(3);
    OpenList();
    KeyDown(VK_ESCAPE); // focused and closed
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_TRUE(KeyDown(VK_DOWN)); // already the last
    EXPECT_EQ(2, m_combo->GetSelectedIndex());
    EXPECT_TRUE(KeyDown(VK_UP));
    EXPECT_EQ(1, m_combo->GetSelectedIndex());
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen, kChosen, kChosen}), m_events);

    m_events.clear();
    EXPECT_TRUE(KeyDown(VK_RETURN));
    EXPECT_TRUE(m_combo->IsOpened());
    KeyDown(VK_UP);
    EXPECT_EQ(1, m_combo->GetSelectedIndex()) << "in the open list the keys only move the highlight";
    EXPECT_TRUE(HasNoEvents(m_events));
    KeyDown(VK_RETURN);
    EXPECT_FALSE(m_combo->IsOpened());
    EXPECT_EQ(0, m_combo->GetSelectedIndex());
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen}), m_events);
}

// With 10 items and three in view, the first visible item can be at most 10 - 3 = 7. A notch moves
// three rows: 0 to 3, then five notches down stop at 7, and one notch up returns to 4. The arrows
// move a single row.
TEST_F(ComboBoxTest, LongListScrollsWithWheelAndScrollBar)
{
    AddItems(10);
    m_combo->SetDropHeight(36); // three items at a time
    OpenList();
    ASSERT_TRUE(m_combo->HasScrollBar());
    EXPECT_EQ(0, m_combo->GetFirstVisibleItem());

    MouseMove(ItemCenter(1).x, ItemCenter(1).y);
    Wheel(-1);
    EXPECT_EQ(3, m_combo->GetFirstVisibleItem());
    Wheel(-5);
    EXPECT_EQ(7, m_combo->GetFirstVisibleItem()) << "stops with the last item at the bottom";
    Wheel(1);
    EXPECT_EQ(4, m_combo->GetFirstVisibleItem());

    const RECT bar = m_combo->GetScrollBarRect();
    const int barX = (bar.left + bar.right) / 2;
    Click(barX, bar.top + 2); // up arrow
    EXPECT_EQ(3, m_combo->GetFirstVisibleItem());
    Click(barX, bar.bottom - 2); // down arrow
    EXPECT_EQ(4, m_combo->GetFirstVisibleItem());
    EXPECT_TRUE(m_combo->IsOpened()) << "the scroll bar keeps the list open";

    // The first visible item is 4 here, so item 5 is in the second row; a choice must take the
    // scroll position into account.
    ClickItem(5); // second visible row
    EXPECT_EQ(105, SelectedData());
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen}), m_events);
}

TEST_F(ComboBoxTest, DraggingTheScrollBarThumbScrollsToTheEnds)
{
    AddItems(20);
    m_combo->SetDropHeight(60); // five items at a time
    OpenList();
    const RECT bar = m_combo->GetScrollBarRect();
    const int barX = (bar.left + bar.right) / 2;
    // The arrow buttons are taken to be as high as the bar is wide, so the track begins one bar
    // width below the top.
    const int trackTop = bar.top + (bar.right - bar.left);
    // Grabs the thumb at the top of the track and pulls it far below the bar. The position is
    // limited to 20 - 5 = 15, the last one that still fills the list.
    Drag(POINT{barX, trackTop + 2}, POINT{barX, bar.bottom + 200});
    EXPECT_EQ(15, m_combo->GetFirstVisibleItem());
    EXPECT_TRUE(m_combo->IsOpened());
    const RECT thumbArea = {bar.left, trackTop, bar.right, bar.bottom - (bar.right - bar.left)};
    // After the first drag the thumb rests at the lower end, so a press just above the down arrow
    // catches it again.
    Drag(POINT{barX, thumbArea.bottom - 2}, POINT{barX, -300});
    EXPECT_EQ(0, m_combo->GetFirstVisibleItem());
    EXPECT_TRUE(HasNoEvents(m_events));
}

TEST_F(ComboBoxTest, ClosedBoxWheelStepsTheSelectionOverTheBoxOnly)
{
    AddItems(3);
    MouseMove(180, 40);
    Wheel(-1);
    EXPECT_EQ(1, m_combo->GetSelectedIndex());
    // The pointer is now beside the box, so this notch must leave the selection at 1 and add no
    // second event.
    MouseMove(30, 150);
    Wheel(-1);
    EXPECT_EQ(1, m_combo->GetSelectedIndex());
    EXPECT_EQ((std::vector<RecordedEvent>{kChosen}), m_events);
}

TEST_F(ComboBoxTest, EmptyBoxNeverOpensOrReports)
{
    OpenList();
    EXPECT_FALSE(m_combo->IsOpened());
    for (UINT key : {VK_DOWN, VK_UP, VK_RETURN, VK_SPACE, VK_ESCAPE})
        PressKey(key);
    MouseMove(180, 40);
    Wheel(-2);
    // This is where the first items would be if the list had opened.
    Click(180, 60);
    EXPECT_EQ(nullptr, m_combo->GetSelectedData());
    EXPECT_EQ(-1, m_combo->GetSelectedIndex());
    EXPECT_TRUE(HasNoEvents(m_events));
}

// Hiding the dialog takes the input away from the box, and an open list must not survive that.
TEST_F(ComboBoxTest, LosingTheFocusClosesTheList)
{
    AddItems(3);
    OpenList();
    m_dialog.SetVisible(false);
    EXPECT_FALSE(m_combo->IsOpened());
}

} // namespace
