/*
 * Supplies the defaults that concrete controls override: no input handled, no focus accepted, and
 * the bounds as hit area. The dialog sets the focus and hover flags through the OnFocus and
 * OnMouse calls, and drawing reads them.
 */
#include "DXUTgui.h"

#include "gui_rect.h"

CDXUTControl::CDXUTControl(CDXUTDialog* dialog, UINT type, int id, int x, int y, int width, int height,
                           UINT hotkey, bool isDefault)
    : m_pDialog(dialog), m_bounds(gui::MakeRect(x, y, width, height)), m_id(id), m_type(type),
      m_hotkey(hotkey), m_isDefault(isDefault)
{
}

CDXUTControl::~CDXUTControl() = default;

int CDXUTControl::GetID() const
{
    return m_id;
}

UINT CDXUTControl::GetType() const
{
    return m_type;
}

bool CDXUTControl::HandleKeyboard(UINT, WPARAM, LPARAM)
{
    return false;
}

bool CDXUTControl::HandleMouse(UINT, POINT, WPARAM, LPARAM)
{
    return false;
}

bool CDXUTControl::CanHaveFocus() const
{
    return false;
}

bool CDXUTControl::ContainsPoint(POINT point) const
{
    return gui::Contains(m_bounds, point);
}

void CDXUTControl::OnFocusIn()
{
    m_hasFocus = true;
}

// An override must call this too, as CDXUTButton does, or the control keeps its focus flag.
void CDXUTControl::OnFocusOut()
{
    m_hasFocus = false;
}

void CDXUTControl::OnMouseEnter()
{
    m_mouseOver = true;
}

void CDXUTControl::OnMouseLeave()
{
    m_mouseOver = false;
}

void CDXUTControl::OnHotkey() {}

void CDXUTControl::RenderPopup(CGuiPainter&) {}
