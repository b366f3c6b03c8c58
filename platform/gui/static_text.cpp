/*
 * Holds a line of text, cut to a byte limit without splitting a double-byte character, and draws
 * it in the dialog's first font. Both constructors end in SetText, so the limit holds from the
 * start.
 */
#include "DXUTgui.h"

#include "gui_look.h"
#include "gui_painter.h"

namespace {

// First byte of a double-byte character in code page 932.
bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// At most `limit` bytes of `text`, never ending inside a double-byte character.
std::string Truncated(LPCSTR text, size_t limit)
{
    // Walks from the start because a trail byte can look like a lead byte. With limit 2, one
    // single-byte character and a double-byte one give length 1. A lead byte just before the
    // terminator counts as one, so the walk cannot pass the end.
    size_t length = 0;
    while (text[length] != '\0') {
        const size_t step = IsLeadByte(static_cast<unsigned char>(text[length])) && text[length + 1] ? 2 : 1;
        if (length + step > limit)
            break;
        length += step;
    }
    return std::string(text, length);
}

} // namespace

CDXUTStatic::CDXUTStatic(CDXUTDialog* dialog, int id, LPCSTR text, int x, int y, int width, int height,
                         bool isDefault)
    : CDXUTStatic(dialog, DXUT_CONTROL_STATIC, id, text, x, y, width, height, 0, isDefault)
{
}

CDXUTStatic::CDXUTStatic(CDXUTDialog* dialog, UINT type, int id, LPCSTR text, int x, int y, int width,
                         int height, UINT hotkey, bool isDefault)
    : CDXUTControl(dialog, type, id, x, y, width, height, hotkey, isDefault)
{
    SetText(text);
}

HRESULT CDXUTStatic::SetText(LPCSTR text)
{
    // Null becomes empty text, and shortening is not reported.
    m_text = text ? Truncated(text, kMaxTextLength) : std::string();
    return S_OK;
}

LPCSTR CDXUTStatic::GetText() const
{
    // Never null, but the pointer holds only until the text changes.
    return m_text.c_str();
}

bool CDXUTStatic::ContainsPoint(POINT) const
{
    // Hit tests pass this control by, even within m_bounds.
    return false;
}

void CDXUTStatic::Render(CGuiPainter& painter)
{
    painter.DrawText(0, GetText(), m_bounds, DT_LEFT | DT_VCENTER | DT_SINGLELINE, gui::look::kText);
}
