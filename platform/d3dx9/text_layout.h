// Lines and pen positions of a text in a rectangle, as DrawText arranges them: hard line breaks,
// word wrapping, horizontal and vertical alignment.
#pragma once

#include <windows.h>

#include <vector>

namespace d3dx {

struct PlacedCharacter {
    size_t index; // into the laid-out text
    LONG x;       // pen position
    LONG lineTop; // top of the character's line
};

class TextLayout {
public:
    // Lays out `count` code points with their pen advances. Honours DT_CENTER, DT_RIGHT, DT_VCENTER,
    // DT_BOTTOM, DT_SINGLELINE and DT_WORDBREAK; line breaks (CR, LF, CR LF) are not placed.
    void Arrange(const char32_t* text, const INT* advances, size_t count, INT lineHeight, const RECT& rect,
                 DWORD format);

    const std::vector<PlacedCharacter>& Placed() const { return m_placed; }
    LONG Width() const { return m_width; }          // of the widest line
    LONG Height() const { return m_height; }        // of all lines
    // What DrawText returns: the text's height, or with DT_VCENTER / DT_BOTTOM the distance from the
    // rectangle's top to the text's bottom.
    LONG DrawnHeight() const { return m_drawnHeight; }

private:
    struct Line {
        size_t begin;
        size_t end; // past the last character placed on the line
        LONG width;
    };

    void BreakLines(const char32_t* text, const INT* advances, size_t count, LONG maxWidth, DWORD format);
    void WrapParagraph(const char32_t* text, const INT* advances, size_t begin, size_t end, LONG maxWidth,
                       bool wrap);
    void AddLine(const char32_t* text, const INT* advances, size_t begin, size_t end);

    std::vector<Line> m_lines;
    std::vector<PlacedCharacter> m_placed;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_drawnHeight = 0;
};

} // namespace d3dx
