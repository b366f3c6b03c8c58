/*
 * Owns the controls, routes window messages to them and draws them. Mouse positions are turned
 * into dialog coordinates and offered to the focused control, then to the one under the pointer;
 * keys go to the focused control and, if it declines, to Tab, hot keys and the default control.
 * m_pFocus and m_pMouseOver point into m_controls, so RequestFocus and SetMouseOver change them
 * and tell both controls, while RemoveAllControls clears them along with the list. Init with a
 * manager must come before SetFont and before anything can be drawn.
 */
#include "DXUTgui.h"

#include "gui_painter.h"
#include "gui_rect.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// The look every dialog starts with, until its owner sets fonts of its own.
constexpr LPCSTR kDefaultFontFace = "Arial";
constexpr LONG kDefaultFontHeight = 14;
// Stands in when a font slot has no node or no positive height, so GetFontHeight stays above zero
// for layout code that divides by it.
constexpr LONG kUnknownFontHeight = 12;

} // namespace

CDXUTDialog::CDXUTDialog() = default;

CDXUTDialog::~CDXUTDialog()
{
    // The controls hold a pointer back to this dialog, so they go while it is still whole.
    RemoveAllControls();
    if (m_pManager)
        m_pManager->UnregisterDialog(this);
}

void CDXUTDialog::Init(CDXUTDialogResourceManager* manager, bool registerDialog)
{
    // Moving to another manager leaves the old one first. Each Init also resets the font slots and
    // background colours but keeps the controls.
    if (m_pManager && m_pManager != manager)
        m_pManager->UnregisterDialog(this);
    m_pManager = manager;
    m_fontIndices.clear();
    std::fill(std::begin(m_backgroundColors), std::end(m_backgroundColors), 0);
    if (!manager)
        return;
    if (registerDialog)
        manager->RegisterDialog(this);
    // This becomes slot 0, the font the buttons and combo boxes draw with.
    m_fontIndices.push_back(manager->AddFont(kDefaultFontFace, kDefaultFontHeight, FW_NORMAL));
}

// ---- Controls ----

HRESULT CDXUTDialog::AddControl(std::unique_ptr<CDXUTControl> control)
{
    // The dialog takes ownership, and the order of adding matters: later controls are drawn on
    // top, and Tab follows the same order.
    m_controls.push_back(std::move(control));
    return S_OK;
}

HRESULT CDXUTDialog::AddStatic(int id, LPCSTR text, int x, int y, int width, int height, bool isDefault,
                               CDXUTStatic** created)
{
    auto control = std::make_unique<CDXUTStatic>(this, id, text, x, y, width, height, isDefault);
    // Taken before the move empties the local pointer. The caller only borrows it: it dies with
    // the control in RemoveAllControls.
    if (created)
        *created = control.get();
    return AddControl(std::move(control));
}

HRESULT CDXUTDialog::AddButton(int id, LPCSTR text, int x, int y, int width, int height, UINT hotkey,
                               bool isDefault, CDXUTButton** created)
{
    auto control = std::make_unique<CDXUTButton>(this, id, text, x, y, width, height, hotkey, isDefault);
    if (created)
        *created = control.get();
    return AddControl(std::move(control));
}

HRESULT CDXUTDialog::AddComboBox(int id, int x, int y, int width, int height, UINT hotkey, bool isDefault,
                                 CDXUTComboBox** created)
{
    auto control = std::make_unique<CDXUTComboBox>(this, id, x, y, width, height, hotkey, isDefault);
    if (created)
        *created = control.get();
    return AddControl(std::move(control));
}

HRESULT CDXUTDialog::AddSlider(int id, int x, int y, int width, int height, int min, int max, int value,
                               bool isDefault, CDXUTSlider** created)
{
    auto control = std::make_unique<CDXUTSlider>(this, id, x, y, width, height, min, max, value, isDefault);
    if (created)
        *created = control.get();
    return AddControl(std::move(control));
}

CDXUTControl* CDXUTDialog::GetControl(int id, UINT controlType)
{
    // Both id and type must match; of several matches the first added wins.
    for (const auto& control : m_controls)
        if (control->GetID() == id && control->GetType() == controlType)
            return control.get();
    return nullptr;
}

CDXUTControl* CDXUTDialog::GetControlByIndex(size_t index) const
{
    return index < m_controls.size() ? m_controls[index].get() : nullptr;
}

void CDXUTDialog::RemoveAllControls()
{
    // Cleared before the controls are destroyed, so neither pointer dangles. The controls get no
    // OnFocusOut or OnMouseLeave here.
    m_pFocus = nullptr;
    m_pMouseOver = nullptr;
    m_controls.clear();
}

// ---- Look and place ----

void CDXUTDialog::SetCallback(PCALLBACKDXUTGUIEVENT callback, void* userContext)
{
    m_callback = callback;
    m_pCallbackContext = userContext;
}

HRESULT CDXUTDialog::SetFont(UINT index, LPCSTR faceName, LONG height, LONG weight)
{
    if (!m_pManager || !faceName)
        return E_FAIL;
    // Skipped slots are filled with -1: setting slot 3 when only slot 0 exists leaves 1 and 2 at
    // -1 until they get a font.
    if (index >= m_fontIndices.size())
        m_fontIndices.resize(index + 1, -1);
    m_fontIndices[index] = m_pManager->AddFont(faceName, height, weight);
    return S_OK;
}

const DXUTFontNode* CDXUTDialog::GetFont(UINT index) const
{
    if (!m_pManager || index >= m_fontIndices.size())
        return nullptr;
    return m_pManager->GetFontNode(m_fontIndices[index]);
}

LONG CDXUTDialog::GetFontHeight(UINT index) const
{
    const DXUTFontNode* node = GetFont(index);
    return node && node->height > 0 ? node->height : kUnknownFontHeight;
}

int CDXUTDialog::GetSpaceBelow(int y) const
{
    const UINT height = m_pManager ? m_pManager->GetBackBufferHeight() : 0;
    // The control's y is relative to the dialog, so m_y is added: a 600 high buffer, a dialog at
    // 500 and y = 40 leave 60. Past the bottom edge gives 0, while -1 means the height is unknown.
    return height == 0 ? -1 : std::max(0, static_cast<int>(height) - (m_y + y));
}

void CDXUTDialog::SetLocation(int x, int y)
{
    // The controls keep dialog coordinates, so moving the dialog changes none of them.
    m_x = x;
    m_y = y;
}

void CDXUTDialog::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void CDXUTDialog::SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                      D3DCOLOR bottomRight)
{
    m_backgroundColors[0] = topLeft;
    m_backgroundColors[1] = topRight;
    m_backgroundColors[2] = bottomLeft;
    m_backgroundColors[3] = bottomRight;
}

bool CDXUTDialog::GetVisible() const
{
    return m_visible;
}

void CDXUTDialog::SetVisible(bool visible)
{
    // Hiding takes away focus and hover first, which closes an open list and ends a held press;
    // once hidden, the dialog ignores messages that would do so.
    if (!visible) {
        ClearFocus();
        SetMouseOver(nullptr);
    }
    m_visible = visible;
}

// ---- Focus and events ----

void CDXUTDialog::RequestFocus(CDXUTControl* control)
{
    // Asking again for the focused control must do nothing: an OnFocusOut here would close its
    // open list.
    if (m_pFocus == control)
        return;
    if (m_pFocus)
        m_pFocus->OnFocusOut();
    m_pFocus = control;
    if (m_pFocus)
        m_pFocus->OnFocusIn();
}

void CDXUTDialog::ClearFocus()
{
    RequestFocus(nullptr);
}

void CDXUTDialog::SendEvent(UINT event, CDXUTControl* control)
{
    if (m_callback)
        m_callback(event, control->GetID(), control, m_pCallbackContext);
}

void CDXUTDialog::FocusNextControl(bool backwards)
{
    std::vector<CDXUTControl*> focusable;
    for (const auto& control : m_controls)
        if (control->CanHaveFocus())
            focusable.push_back(control.get());
    if (focusable.empty())
        return;
    const auto current = std::find(focusable.begin(), focusable.end(), m_pFocus);
    const int count = static_cast<int>(focusable.size());
    int next = backwards ? count - 1 : 0;
    if (current != focusable.end()) {
        const int index = static_cast<int>(current - focusable.begin());
        // Adding count - 1 steps back without going negative: with 3 controls, back from index 0
        // gives 2 % 3 = 2, the last. When nothing focusable has the focus, Tab starts at the first
        // and Shift+Tab at the last.
        next = (index + (backwards ? count - 1 : 1)) % count;
    }
    RequestFocus(focusable[next]);
}

// ---- Messages ----

bool CDXUTDialog::MsgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_visible)
        return false;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        return HandleKeyboard(message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        return HandleMouse(message, wParam, lParam);
    // The hover goes, but the message is reported as not handled.
    case WM_MOUSELEAVE:
        SetMouseOver(nullptr);
        return false;
    default:
        return false;
    }
}

bool CDXUTDialog::HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pFocus && m_pFocus->HandleKeyboard(message, wParam, lParam))
        return true;
    // Releases stop here; dialog keys act only on the key going down.
    return message == WM_KEYDOWN && HandleDialogKey(static_cast<UINT>(wParam));
}

// Keys no focused control took: Tab moves the focus, hot keys and Return press their buttons.
bool CDXUTDialog::HandleDialogKey(UINT virtualKey)
{
    if (virtualKey == VK_TAB) {
        FocusNextControl(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    for (const auto& control : m_controls) {
        // A hot key of 0 means none. The first match in the order of adding wins, and Return
        // passes over a default control that cannot take the focus, such as one that keeps the
        // base class's answer.
        const bool isHotkey = control->GetHotkey() != 0 && control->GetHotkey() == virtualKey;
        if (isHotkey || (virtualKey == VK_RETURN && control->IsDefault() && control->CanHaveFocus())) {
            control->OnHotkey(); // may rebuild the dialog: nothing after this touches the controls
            return true;
        }
    }
    return false;
}

bool CDXUTDialog::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The second press of a quick pair arrives as a double click; treated as a plain press, it
    // lets fast clicks on a button count one by one.
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    // The wheel message carries screen coordinates, unlike the other mouse messages, so the last
    // known pointer position is used for it.
    POINT point = m_mousePoint;
    if (message != WM_MOUSEWHEEL) {
        // With the dialog at (100, 50), a client position of (130, 60) becomes (30, 10), the
        // coordinates the control bounds use.
        point = POINT{GET_X_LPARAM(lParam) - m_x, GET_Y_LPARAM(lParam) - m_y};
        m_mousePoint = point;
    }
    CDXUTControl* hit = GetControlAtPoint(point);
    SetMouseOver(hit);

    // The focused control sees the mouse first: a drag or an open list follows the pointer anywhere.
    if (m_pFocus && m_pFocus->HandleMouse(message, point, wParam, lParam))
        return true;
    // A press on empty ground takes the focus away. An open list has already taken such a press
    // above, so that one only closes the list.
    if (!hit) {
        if (message == WM_LBUTTONDOWN)
            ClearFocus();
        return false;
    }
    // The focused control has already declined this message and must not get it twice.
    if (hit == m_pFocus)
        return false;
    // The focus moves before the press is delivered, so the old control has ended its own state
    // and the new one gets the following moves and the release even outside its bounds.
    if (message == WM_LBUTTONDOWN && hit->CanHaveFocus())
        RequestFocus(hit);
    return hit->HandleMouse(message, point, wParam, lParam);
}

// The focused control first (an open list lies over the controls below it), then the one drawn last.
CDXUTControl* CDXUTDialog::GetControlAtPoint(POINT point) const
{
    if (m_pFocus && m_pFocus->ContainsPoint(point))
        return m_pFocus;
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        if ((*it)->ContainsPoint(point))
            return it->get();
    return nullptr;
}

void CDXUTDialog::SetMouseOver(CDXUTControl* control)
{
    // Enter and leave are sent only on a change, not on every mouse move.
    if (m_pMouseOver == control)
        return;
    if (m_pMouseOver)
        m_pMouseOver->OnMouseLeave();
    m_pMouseOver = control;
    if (m_pMouseOver)
        m_pMouseOver->OnMouseEnter();
}

// ---- Drawing ----

HRESULT CDXUTDialog::OnRender(float)
{
    IDirect3DDevice9* device = m_pManager ? m_pManager->GetD3DDevice() : nullptr;
    // Being hidden or having no device is not an error: nothing is drawn and the call succeeds.
    if (!m_visible || !device)
        return S_OK;
    std::vector<ID3DXFont*> fonts;
    for (int index : m_fontIndices) {
        const DXUTFontNode* node = m_pManager->GetFontNode(index);
        // A missing font still takes its place as null, so positions in this list match the slot
        // numbers that controls pass to DrawText.
        fonts.push_back(node ? node->font : nullptr);
    }
    CGuiPainter painter(device, m_pManager->GetSprite(), std::move(fonts), POINT{m_x, m_y});
    painter.Begin();
    RenderBackground(painter);
    for (const auto& control : m_controls)
        control->Render(painter);
    // A second pass after all controls are drawn, so an open list lies over controls added later
    // than its box.
    for (const auto& control : m_controls)
        control->RenderPopup(painter);
    return painter.End();
}

void CDXUTDialog::RenderBackground(CGuiPainter& painter) const
{
    // Starts at (0, 0) because the painter was given the dialog's position as its origin.
    painter.FillGradient(gui::MakeRect(0, 0, m_width, m_height), m_backgroundColors);
}
