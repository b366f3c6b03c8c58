// Glyphs rendered once into pages of an A8R8G8B8 texture atlas (white colour, alpha = coverage), found
// again by code point.
#pragma once

#include "glyph_rasterizer.h"

#include <d3d9.h>

#include <unordered_map>
#include <vector>

namespace d3dx {

struct AtlasGlyph {
    UINT page;    // index of the page texture
    RECT source;  // the bitmap in the page; empty for blanks and missing characters
    INT left;     // bitmap offset from the pen position
    INT top;      // bitmap top above the baseline
    INT advance;  // pen movement; 0 for a character no face has
};

class GlyphAtlas {
public:
    GlyphAtlas(IDirect3DDevice9* device, GlyphRasterizer* rasterizer, UINT pageSize);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    ~GlyphAtlas();

    // The code point's glyph, rendered and stored on first use. A character that no face has is
    // stored as an empty glyph of no width: it is never drawn as a replacement box.
    HRESULT Find(char32_t codePoint, const AtlasGlyph** glyph);
    IDirect3DTexture9* Page(UINT index) const { return m_pages[index]; }

    // Page side in pixels for a font of this line height: room for a few hundred glyphs.
    static UINT PageSizeFor(INT lineHeight);

private:
    HRESULT Store(const GlyphBitmap& bitmap, AtlasGlyph* glyph);
    HRESULT Reserve(UINT width, UINT height, UINT* x, UINT* y);
    HRESULT AddPage();
    HRESULT Upload(const GlyphBitmap& bitmap, UINT x, UINT y);

    IDirect3DDevice9* m_pDevice; // not held: the font holds it
    GlyphRasterizer* m_pRasterizer;
    UINT m_pageSize;
    std::vector<IDirect3DTexture9*> m_pages;
    std::unordered_map<char32_t, AtlasGlyph> m_glyphs;
    GlyphBitmap m_bitmap; // reused for every rendering
    // Shelf packing on the last page: glyphs left to right along a shelf, shelves top to bottom.
    UINT m_shelfX = 0;
    UINT m_shelfY = 0;
    UINT m_shelfHeight = 0;
};

} // namespace d3dx
