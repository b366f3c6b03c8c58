// The glyph-rasterising hook: finds a face for a family name, renders glyphs to 8-bit coverage, and
// turns code page 932 text into Unicode code points.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

namespace d3dx {

struct FontMetrics {
    INT lineHeight; // cell height: ascent + descent, in pixels
    INT ascent;     // from the top of the cell to the baseline
};

// One rendered glyph: coverage 0..255, rows top to bottom, `width` bytes a row.
struct GlyphBitmap {
    UINT width = 0;
    UINT height = 0;
    INT left = 0;    // from the pen position to the bitmap's left column
    INT top = 0;     // from the baseline up to the bitmap's top row
    INT advance = 0; // pen movement in whole pixels
    std::vector<BYTE> coverage;
};

struct FontRequest {
    const char* family; // as the program names it, e.g. "MS UI Gothic"
    INT height;         // > 0: cell height in pixels; < 0: character (em) height in pixels
    bool bold;
    bool italic;
};

class GlyphRasterizer {
public:
    // Null when no face can be found or opened, or the height is 0.
    static std::unique_ptr<GlyphRasterizer> Create(const FontRequest& request);
    ~GlyphRasterizer();

    FontMetrics Metrics() const;
    // Index of the code point's glyph in the face found for the family; 0 when it has none.
    UINT PrimaryGlyphIndex(char32_t codePoint) const;
    // Renders the code point from the face found for the family or, when that face lacks it, from the
    // first of fontconfig's alternatives for the same request that has it. False when no face has it.
    bool Rasterize(char32_t codePoint, GlyphBitmap* bitmap);

private:
    struct Faces; // the FreeType faces and fontconfig's choices

    explicit GlyphRasterizer(std::unique_ptr<Faces> faces);
    std::unique_ptr<Faces> m_faces;
};

// Code page 932 (Shift-JIS as Windows extends it) to code points. Bytes that form no character are
// dropped.
class Cp932Decoder {
public:
    static std::unique_ptr<Cp932Decoder> Create(); // null when the system has no converter
    ~Cp932Decoder();

    // Replaces `codePoints` with the decoded text; reuses its capacity.
    void Decode(const char* text, size_t length, std::vector<char32_t>* codePoints);

private:
    explicit Cp932Decoder(void* converter) : m_converter(converter) {}
    void* m_converter;
};

} // namespace d3dx
