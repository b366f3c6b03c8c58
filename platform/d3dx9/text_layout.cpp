#include "text_layout.h"

#include <algorithm>

namespace d3dx {

namespace {

bool IsLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r';
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Japanese and Chinese text may break between any two of its characters.
bool BreaksFreely(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Where an extent starts between `low` and `high`: at `low`, centred, or ending at `high`.
LONG AlignedStart(LONG low, LONG high, LONG extent, bool centre, bool end)
{
    if (end) {
        return high - extent;
    }
    return centre ? low + (high - low - extent) / 2 : low;
}

} // namespace

void TextLayout::Arrange(const char32_t* text, const INT* advances, size_t count, INT lineHeight,
                         const RECT& rect, DWORD format)
{
    m_lines.clear();
    m_placed.clear();
    BreakLines(text, advances, count, rect.right - rect.left, format);

    m_width = 0;
    for (const Line& line : m_lines) {
        m_width = std::max(m_width, line.width);
    }
    m_height = LONG(m_lines.size()) * lineHeight;
    LONG lineTop = AlignedStart(rect.top, rect.bottom, m_height, format & DT_VCENTER, format & DT_BOTTOM);
    m_drawnHeight = (format & (DT_BOTTOM | DT_VCENTER)) ? lineTop + m_height - rect.top : m_height;

    for (const Line& line : m_lines) {
        LONG x = AlignedStart(rect.left, rect.right, line.width, format & DT_CENTER, format & DT_RIGHT);
        for (size_t i = line.begin; i < line.end; ++i) {
            if (IsLineBreak(text[i])) {
                continue; // kept in a single line, but never drawn
            }
            m_placed.push_back(PlacedCharacter{i, x, lineTop});
            x += advances[i];
        }
        lineTop += lineHeight;
    }
}

// Paragraphs end at CR, LF or CR LF, unless the text is one line.
void TextLayout::BreakLines(const char32_t* text, const INT* advances, size_t count, LONG maxWidth, DWORD format)
{
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wrap = !singleLine && (format & DT_WORDBREAK) != 0;
    if (singleLine) {
        AddLine(text, advances, 0, count);
        return;
    }
    size_t begin = 0;
    while (begin < count) {
        size_t end = begin;
        while (end < count && !IsLineBreak(text[end])) {
            ++end;
        }
        WrapParagraph(text, advances, begin, end, maxWidth, wrap);
        if (end + 1 < count && text[end] == U'\r' && text[end + 1] == U'\n') {
            ++end;
        }
        begin = end + 1;
    }
}

// Greedy wrapping: a line ends before the character that would pass the right edge, at the last
// break opportunity (after a space, or next to a character that breaks freely). Spaces at a wrap
// end the line and take no room; a word wider than the rectangle stays whole.
void TextLayout::WrapParagraph(const char32_t* text, const INT* advances, size_t begin, size_t end,
                               LONG maxWidth, bool wrap)
{
    if (!wrap) {
        AddLine(text, advances, begin, end);
        return;
    }
    size_t lineBegin = begin;
    do {
        LONG width = 0;
        size_t lastBreak = lineBegin; // a line may end here; lineBegin means none yet
        size_t i = lineBegin;
        for (; i < end; ++i) {
            if (i > lineBegin && (IsSpace(text[i - 1]) || BreaksFreely(text[i]) || BreaksFreely(text[i - 1])) &&
                !IsSpace(text[i])) {
                lastBreak = i;
            }
            if (width + advances[i] > maxWidth && !IsSpace(text[i]) && lastBreak > lineBegin) {
                break;
            }
            width += advances[i];
        }
        const size_t lineEnd = i < end ? lastBreak : end;
        AddLine(text, advances, lineBegin, lineEnd);
        lineBegin = lineEnd;
    } while (lineBegin < end);
}

// A line's trailing spaces take no room.
void TextLayout::AddLine(const char32_t* text, const INT* advances, size_t begin, size_t end)
{
    size_t placedEnd = end;
    while (placedEnd > begin && IsSpace(text[placedEnd - 1])) {
        --placedEnd;
    }
    LONG width = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!IsLineBreak(text[i])) {
            width += i < placedEnd ? advances[i] : 0;
        }
    }
    m_lines.push_back(Line{begin, placedEnd, width});
}

} // namespace d3dx
