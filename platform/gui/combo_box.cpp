/*
 * Shows one selected item in a closed box and opens a scrolling list below it to choose another.
 * m_selected is the real choice, while m_highlighted follows the pointer or arrow keys in the open
 * list and becomes the selection only through Choose. Keyboard and mouse input split on m_opened:
 * the closed box steps the selection directly, the open list moves the highlight or scrolls. Hit
 * testing and drawing share the rectangles and scroll position set up by UpdateDropdownLayout,
 * which must run again when the items or the drop height change.
 */
#include "DXUTgui.h"

#include "gui_look.h"
#include "gui_painter.h"
#include "gui_rect.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kListPadding = 2;     // between the list's border and its items
constexpr int kWheelLines = 3;      // items scrolled per wheel notch in the open list

int WheelNotches(WPARAM wParam)
{
    // Whole notches only, with the sign kept: a delta of -240 gives -2, and one of 60 gives 0.
    return GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
}

} // namespace

CDXUTComboBox::CDXUTComboBox(CDXUTDialog* dialog, int id, int x, int y, int width, int height, UINT hotkey,
                             bool isDefault)
    : CDXUTButton(dialog, DXUT_CONTROL_COMBOBOX, id, x, y, width, height, hotkey, isDefault)
{
    // The arrow takes a square as wide as the box is high, and the text gets the rest: a box 100
    // wide and 20 high has an 80 wide text part.
    m_arrowRect = RECT{m_bounds.right - height, m_bounds.top, m_bounds.right, m_bounds.bottom};
    m_textRect = RECT{m_bounds.left, m_bounds.top, m_arrowRect.left, m_bounds.bottom};
    UpdateDropdownLayout();
}

// ---- Items ----

HRESULT CDXUTComboBox::AddItem(LPCSTR text, void* data)
{
    if (!text)
        return E_INVALIDARG;
    m_items.push_back(DXUTComboBoxItem{text, data});
    // The first item becomes the selection at once, without an event.
    if (m_items.size() == 1)
        m_selected = m_highlighted = 0;
    UpdateDropdownLayout();
    return S_OK;
}

int CDXUTComboBox::FindItem(LPCSTR text, UINT start) const
{
    if (!text)
        return -1;
    // An exact, case-sensitive match; a start past the end finds nothing and gives -1.
    for (size_t i = start; i < m_items.size(); ++i)
        if (std::strcmp(m_items[i].text.c_str(), text) == 0)
            return static_cast<int>(i);
    return -1;
}

UINT CDXUTComboBox::GetNumItems() const
{
    return static_cast<UINT>(m_items.size());
}

LPCSTR CDXUTComboBox::GetItemText(UINT index) const
{
    // The pointer leads into the item's own text, so don't keep it across AddItem, which may move
    // the items.
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

HRESULT CDXUTComboBox::SetSelectedByIndex(UINT index)
{
    // The index is unsigned, so a -1 from FindItem arrives as a huge value and is refused here
    // too. A valid index changes the selection without an event.
    if (index >= m_items.size())
        return E_INVALIDARG;
    m_selected = m_highlighted = static_cast<int>(index);
    return S_OK;
}

void* CDXUTComboBox::GetSelectedData() const
{
    return m_selected >= 0 ? m_items[m_selected].data : nullptr;
}

void CDXUTComboBox::SetDropHeight(UINT height)
{
    m_dropHeight = height;
    UpdateDropdownLayout();
}

// ---- Layout of the list ----

int CDXUTComboBox::ItemHeight() const
{
    // Never below 1, because the layout, hit testing and drawing divide by it.
    return std::max<LONG>(1, m_pDialog->GetFontHeight(0));
}

// The list never runs off the back buffer: it ends at its bottom edge (a row at least) and scrolls.
void CDXUTComboBox::UpdateDropdownLayout()
{
    // The cap is applied while the value is still unsigned; a huge height would otherwise turn
    // negative in the cast or overflow the sums below.
    int listHeight = static_cast<int>(std::min<UINT>(m_dropHeight, 0x7FFF));
    // A negative space means the back buffer height is unknown, so no limit applies. With a drop
    // height of 200, 100 pixels of space and rows of 14, the list gets 100 - 4 = 96 pixels and a
    // page of 6 rows. With only 10 pixels of space it still gets 14, one row.
    if (const int space = m_pDialog->GetSpaceBelow(m_bounds.bottom); space >= 0)
        listHeight = std::min(listHeight, std::max(space - 2 * kListPadding, ItemHeight()));
    m_dropdownRect = RECT{m_bounds.left, m_bounds.bottom, m_bounds.right,
                          m_bounds.bottom + listHeight + 2 * kListPadding};
    m_dropdownTextRect = gui::Inset(m_dropdownRect, kListPadding, kListPadding);
    m_scrollBar.SetItemCount(static_cast<int>(m_items.size()));
    m_scrollBar.SetPageSize(std::max(1, listHeight / ItemHeight()));
    m_scrollBar.SetBounds(RECT{m_dropdownRect.right - CGuiScrollBar::kWidth, m_dropdownRect.top,
                               m_dropdownRect.right, m_dropdownRect.bottom});
    // Asked only after the item count and page size are set; the rows then give up the width of
    // the bar.
    if (m_scrollBar.IsNeeded())
        m_dropdownTextRect.right = m_scrollBar.GetBounds().left - kListPadding;
}

RECT CDXUTComboBox::GetItemRect(UINT index) const
{
    // Rows count from the scroll position: with rows of 14 and position 3, item 5 starts 28 pixels
    // below the top of the text area. Items scrolled off above get a top before that area.
    const int top = m_dropdownTextRect.top + (static_cast<int>(index) - m_scrollBar.GetTrackPos()) * ItemHeight();
    return RECT{m_dropdownTextRect.left, top, m_dropdownTextRect.right, top + ItemHeight()};
}

int CDXUTComboBox::ItemAtPoint(POINT point) const
{
    if (!gui::Contains(m_dropdownTextRect, point))
        return -1;
    // The reverse of GetItemRect: 30 pixels down with rows of 14 at position 3 is 3 + 2 = item 5.
    // The count check rejects the blank space below the last item of a short list.
    const int index = m_scrollBar.GetTrackPos() + (point.y - m_dropdownTextRect.top) / ItemHeight();
    return index < static_cast<int>(m_items.size()) && gui::Contains(GetItemRect(index), point) ? index : -1;
}

// ---- Opening, closing, choosing ----

void CDXUTComboBox::Open()
{
    if (m_items.empty())
        return;
    // Laid out afresh because the dialog may have moved or changed its font since the last time,
    // and neither change is reported to the controls.
    UpdateDropdownLayout();
    m_opened = true;
    m_highlighted = m_selected;
    m_scrollBar.ShowItem(m_selected);
}

void CDXUTComboBox::Close()
{
    m_opened = false;
    // Leaving the list without a choice drops the highlight and keeps the old selection.
    m_highlighted = m_selected;
}

// A choice in the list is reported even when it repeats the selected item.
void CDXUTComboBox::Choose(int index)
{
    // Selection and closed state are set before the event, so the callback already sees the new
    // choice.
    m_selected = m_highlighted = index;
    m_opened = false;
    m_pDialog->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, this); // last: the callback may delete this
}

// Steps the selection of the closed box; reported only when it changes.
void CDXUTComboBox::StepSelection(int step)
{
    if (m_items.empty())
        return;
    // The ends stop the step instead of wrapping: with 5 items, three notches down from item 3
    // land on 4, and a further step changes nothing and sends no event.
    const int next = std::clamp(m_selected + step, 0, static_cast<int>(m_items.size()) - 1);
    if (next == m_selected)
        return;
    m_selected = m_highlighted = next;
    m_pDialog->SendEvent(EVENT_COMBOBOX_SELECTION_CHANGED, this); // last: the callback may delete this
}

void CDXUTComboBox::MoveHighlight(int step)
{
    // Needs at least one item, or the upper bound would fall below the lower one. That holds
    // because it is called only for an open list, and Open refuses an empty box.
    m_highlighted = std::clamp(m_highlighted + step, 0, static_cast<int>(m_items.size()) - 1);
    m_scrollBar.ShowItem(m_highlighted);
}

// ---- Input ----

bool CDXUTComboBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM)
{
    // Acts on the key going down, unlike the plain button; the release is left unhandled.
    if (message != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_ESCAPE:
        if (!m_opened)
            return false;
        Close();
        return true;
    case VK_RETURN:
    case VK_SPACE:
        if (!m_opened)
            Open();
        else if (m_highlighted >= 0)
            Choose(m_highlighted);
        else
            Close();
        return true;
    case VK_UP:
    case VK_LEFT:
        m_opened ? MoveHighlight(-1) : StepSelection(-1);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        m_opened ? MoveHighlight(1) : StepSelection(1);
        return true;
    default:
        return false;
    }
}

bool CDXUTComboBox::HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM)
{
    return m_opened ? HandleOpenedMouse(message, point, wParam) : HandleClosedMouse(message, point, wParam);
}

bool CDXUTComboBox::HandleClosedMouse(UINT message, POINT point, WPARAM wParam)
{
    if (!gui::Contains(m_bounds, point))
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
        Open();
        return true;
    case WM_MOUSEWHEEL:
        StepSelection(-WheelNotches(wParam)); // wheel up: the item above
        return true;
    default:
        return false;
    }
}

// While the list is open the box takes every press: on an item it chooses it, on the box it closes
// the list, anywhere else it only closes the list.
bool CDXUTComboBox::HandleOpenedMouse(UINT message, POINT point, WPARAM wParam)
{
    const bool onScrollBar = m_scrollBar.IsNeeded() && gui::Contains(m_scrollBar.GetBounds(), point);
    // The scroll bar comes before the items, and a drag stays with it even when the pointer leaves
    // its bounds. The wheel skips it, since the list scrolls from anywhere.
    if (message != WM_MOUSEWHEEL && (m_scrollBar.IsDragging() || onScrollBar) &&
        m_scrollBar.HandleMouse(message, point))
        return true;
    switch (message) {
    case WM_MOUSEMOVE: {
        const int item = ItemAtPoint(point);
        // Off the items the last highlight stays, so Return can still choose it.
        if (item >= 0)
            m_highlighted = item;
        return ContainsPoint(point);
    }
    case WM_LBUTTONDOWN: {
        const int item = ItemAtPoint(point);
        if (item >= 0)
            Choose(item);
        else if (!gui::Contains(m_dropdownRect, point))
            Close();
        return true;
    }
    case WM_LBUTTONUP:
        return ContainsPoint(point);
    case WM_MOUSEWHEEL:
        // One notch up is +1 and scrolls by -3, towards the first item.
        m_scrollBar.Scroll(-WheelNotches(wParam) * kWheelLines);
        return true;
    default:
        return false;
    }
}

bool CDXUTComboBox::ContainsPoint(POINT point) const
{
    // The open list counts as part of the box, so the dialog's hit test finds the box there and
    // not the controls underneath.
    return gui::Contains(m_bounds, point) || (m_opened && gui::Contains(m_dropdownRect, point));
}

void CDXUTComboBox::OnFocusOut()
{
    Close();
    CDXUTButton::OnFocusOut();
}

void CDXUTComboBox::OnHotkey()
{
    // Focus comes first: the dialog offers the focused control its input before the others, which
    // the open list relies on.
    m_pDialog->RequestFocus(this);
    Open();
}

// ---- Drawing ----

void CDXUTComboBox::Render(CGuiPainter& painter)
{
    using namespace gui::look;
    painter.FillRect(m_bounds, m_opened ? kFacePressed : (m_mouseOver ? kFaceHover : kFace));
    painter.FrameRect(m_bounds, m_hasFocus ? kBorderFocus : kBorder);
    painter.FrameRect(m_arrowRect, kBorder);
    const LONG cx = (m_arrowRect.left + m_arrowRect.right) / 2;
    const LONG cy = (m_arrowRect.top + m_arrowRect.bottom) / 2;
    painter.FillTriangle(POINT{cx - 4, cy - 2}, POINT{cx + 4, cy - 2}, POINT{cx, cy + 3}, kArrow);
    // With no item selected the text part stays blank.
    if (m_selected >= 0)
        painter.DrawText(0, m_items[m_selected].text.c_str(), gui::Inset(m_textRect, kTextInset, 0),
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE, kText);
}

void CDXUTComboBox::RenderPopup(CGuiPainter& painter)
{
    using namespace gui::look;
    if (!m_opened)
        return;
    painter.FillRect(m_dropdownRect, kListBackground);
    painter.FrameRect(m_dropdownRect, kBorder);
    const int first = m_scrollBar.GetTrackPos();
    // Only whole rows are drawn, and at least one: 96 pixels with rows of 14 give 6, cut short
    // where the items end.
    const int rows = std::max(1, gui::Height(m_dropdownTextRect) / ItemHeight());
    const int last = std::min(static_cast<int>(m_items.size()), first + rows);
    for (int i = first; i < last; ++i) {
        const RECT item = GetItemRect(i);
        if (i == m_highlighted)
            painter.FillRect(item, kListHighlight);
        // The row already starts kListPadding inside the list, so that much is taken off the inset
        // to line its text up with the text in the closed box.
        const RECT text = {item.left + kTextInset - kListPadding, item.top, item.right, item.bottom};
        painter.DrawText(0, m_items[i].text.c_str(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, kText);
    }
    if (m_scrollBar.IsNeeded())
        m_scrollBar.Render(painter);
}
