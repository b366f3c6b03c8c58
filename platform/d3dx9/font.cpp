// The font: DrawText in code page 932, laid out in a rectangle, drawn as glyph quads from the
// glyph atlas through a sprite batch.
#include "d3dx9.h"

#include "device_child.h"
#include "glyph_atlas.h"
#include "glyph_rasterizer.h"
#include "text_layout.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

using d3dx::AtlasGlyph;
using d3dx::PlacedCharacter;

// DT_LEFT and DT_TOP are zero, so they need no place in this mask and always pass.
constexpr DWORD kSupportedFormat = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE |
                                   DT_NOCLIP | DT_CALCRECT;
constexpr UINT kBoldFrom = 600; // weights from semi-bold up are drawn bold

// DrawTextA decodes the bytes to code points, finds a glyph and advance for each, arranges them in
// the rectangle, then draws the placed ones. These steps pass their results through the member
// buffers, so calls on one font must not overlap.
class CFont final : public CDeviceChild<ID3DXFont, IID_ID3DXFont> {
public:
    // Takes over the caller's reference on `sprite`. The atlas is set up from m_rasterizer, not
    // from the parameter, which is empty once moved from.
    CFont(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, std::unique_ptr<d3dx::GlyphRasterizer> rasterizer,
          std::unique_ptr<d3dx::Cp932Decoder> decoder, ID3DXSprite* sprite)
        : CDeviceChild(device),
          m_desc(desc),
          m_rasterizer(std::move(rasterizer)),
          m_decoder(std::move(decoder)),
          m_pOwnSprite(sprite),
          m_atlas(device, m_rasterizer.get(), d3dx::GlyphAtlas::PageSizeFor(m_rasterizer->Metrics().lineHeight))
    {}

    HRESULT STDMETHODCALLTYPE GetDescA(D3DXFONT_DESCA* desc) override
    {
        if (!desc) {
            return D3DERR_INVALIDCALL;
        }
        *desc = m_desc;
        return S_OK;
    }

    INT STDMETHODCALLTYPE DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) override;

    // Only the sprite needs to hear of a lost or reset device: the atlas pages are in the managed
    // pool, so Direct3D restores them itself.
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return m_pOwnSprite->OnLostDevice(); }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return m_pOwnSprite->OnResetDevice(); }

private:
    ~CFont() override
    {
        m_pOwnSprite->Release();
    }

    HRESULT FindGlyphs();
    HRESULT DrawGlyphs(ID3DXSprite* sprite, const RECT& clip, bool clipped, D3DCOLOR color);
    HRESULT DrawGlyph(ID3DXSprite* sprite, const PlacedCharacter& placed, const RECT& clip, bool clipped,
                      D3DCOLOR color);

    D3DXFONT_DESCA m_desc;
    std::unique_ptr<d3dx::GlyphRasterizer> m_rasterizer;
    std::unique_ptr<d3dx::Cp932Decoder> m_decoder;
    ID3DXSprite* m_pOwnSprite; // the batch for calls that bring none
    // Declared after m_rasterizer because its initialiser reads the line height from there and it
    // keeps a raw pointer to it. Members are destroyed in reverse order, so the atlas goes first.
    d3dx::GlyphAtlas m_atlas;
    d3dx::TextLayout m_layout;

    // Buffers of one call, kept so that drawing known text allocates nothing.
    std::vector<char32_t> m_codePoints;
    std::vector<const AtlasGlyph*> m_glyphs;
    std::vector<INT> m_advances;
};

INT STDMETHODCALLTYPE CFont::DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color)
{
    // DT_CALCRECT writes its result to the rectangle, so it cannot work without one.
    if (!text || (format & ~kSupportedFormat) || (!rect && (format & DT_CALCRECT))) {
        return 0;
    }
    const size_t length = count < 0 ? std::strlen(text) : size_t(count);
    // Without a rectangle the text starts at the origin and is not clipped.
    RECT area = rect ? *rect : RECT{0, 0, 0, 0};
    // Clipping against the empty rectangle would drop every glyph.
    if (!rect) {
        format |= DT_NOCLIP;
    }
    try {
        m_decoder->Decode(text, length, &m_codePoints);
        // Has to precede Arrange, which takes the advances filled in here.
        if (FAILED(FindGlyphs())) {
            return 0;
        }
        m_layout.Arrange(m_codePoints.data(), m_advances.data(), m_codePoints.size(),
                         m_rasterizer->Metrics().lineHeight, area, format);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Measuring ends here, before a sprite is touched. Left and top stay as they are: a left of 10
    // and a width of 50 give a right of 60.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + m_layout.Width();
        rect->bottom = rect->top + m_layout.Height();
        return m_layout.DrawnHeight();
    }
    const bool clipped = (format & DT_NOCLIP) == 0;
    // The caller's batch must already be open; its settings decide the blending, and this call
    // neither begins nor ends it.
    if (sprite) {
        return SUCCEEDED(DrawGlyphs(sprite, area, clipped, color)) ? m_layout.DrawnHeight() : 0;
    }
    if (FAILED(m_pOwnSprite->Begin(D3DXSPRITE_ALPHABLEND))) {
        return 0;
    }
    const HRESULT drawn = DrawGlyphs(m_pOwnSprite, area, clipped, color);
    // End runs even after a failed draw, so the font's own batch is not left open for the next
    // call.
    const HRESULT ended = m_pOwnSprite->End();
    return SUCCEEDED(drawn) && SUCCEEDED(ended) ? m_layout.DrawnHeight() : 0;
}

HRESULT CFont::FindGlyphs()
{
    m_glyphs.resize(m_codePoints.size());
    m_advances.resize(m_codePoints.size());
    for (size_t i = 0; i < m_codePoints.size(); ++i) {
        const HRESULT hr = m_atlas.Find(m_codePoints[i], &m_glyphs[i]);
        if (FAILED(hr)) {
            return hr;
        }
        m_advances[i] = m_glyphs[i]->advance;
    }
    return S_OK;
}

HRESULT CFont::DrawGlyphs(ID3DXSprite* sprite, const RECT& clip, bool clipped, D3DCOLOR color)
{
    for (const PlacedCharacter& placed : m_layout.Placed()) {
        const HRESULT hr = DrawGlyph(sprite, placed, clip, clipped, color);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// One glyph quad; with clipping, only the part of the bitmap inside the rectangle.
HRESULT CFont::DrawGlyph(ID3DXSprite* sprite, const PlacedCharacter& placed, const RECT& clip, bool clipped,
                         D3DCOLOR color)
{
    const AtlasGlyph& glyph = *m_glyphs[placed.index];
    RECT source = glyph.source;
    if (source.right <= source.left || source.bottom <= source.top) {
        return S_OK; // blank
    }
    LONG x = placed.x + glyph.left;
    // y runs downwards while glyph.top is measured up from the baseline: a line top of 100, an
    // ascent of 12 and a top of 10 put the bitmap at y 102.
    LONG y = placed.lineTop + m_rasterizer->Metrics().ascent - glyph.top;
    if (clipped) {
        // Each cut is the number of pixels that stick out past one edge, or 0. A bitmap 8 wide at
        // x 15, with the clip's right edge at 20, has a cutRight of 3 and keeps 5 columns.
        const LONG cutLeft = std::max<LONG>(0, (clip.left - x));
        const LONG cutTop = std::max<LONG>(0, (clip.top - y));
        const LONG cutRight = std::max<LONG>(0, (x + (source.right - source.left) - clip.right));
        const LONG cutBottom = std::max<LONG>(0, (y + (source.bottom - source.top) - clip.bottom));
        source = RECT{source.left + cutLeft, source.top + cutTop, source.right - cutRight, source.bottom - cutBottom};
        // A bitmap beyond an edge is cut by at least its own size, which leaves an empty or
        // inverted source.
        if (source.right <= source.left || source.bottom <= source.top) {
            return S_OK; // wholly outside
        }
        // Left and top cuts move the quad by the same amount, so the remaining texels keep their
        // place; right and bottom cuts only shrink it.
        x += cutLeft;
        y += cutTop;
    }
    const D3DXVECTOR3 position(FLOAT(x), FLOAT(y), 0.0f);
    return sprite->Draw(m_atlas.Page(glyph.page), &source, nullptr, &position, color);
}

} // namespace

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName, ID3DXFont** font)
{
    if (!font) {
        return D3DERR_INVALIDCALL;
    }
    *font = nullptr;
    const bool supported = height != 0 && width == 0 && weight <= 1000 &&
                           (mipLevels <= 1 || mipLevels == D3DX_DEFAULT) &&
                           (charSet == DEFAULT_CHARSET || charSet == SHIFTJIS_CHARSET);
    if (!device || !supported) {
        return D3DERR_INVALIDCALL;
    }
    D3DXFONT_DESCA desc = {};
    desc.Height = height;
    desc.Width = width;
    desc.Weight = weight;
    desc.MipLevels = 1; // glyphs are drawn texel for texel
    desc.Italic = italic;
    desc.CharSet = BYTE(charSet);
    desc.OutputPrecision = BYTE(outputPrecision);
    desc.Quality = BYTE(quality);
    desc.PitchAndFamily = BYTE(pitchAndFamily);
    // desc starts zeroed and at most 31 bytes are copied, so the name stays terminated. A longer
    // name is cut, and the face is looked up by the cut name.
    if (faceName) {
        std::strncpy(desc.FaceName, faceName, sizeof(desc.FaceName) - 1);
    }
    try {
        auto rasterizer =
            d3dx::GlyphRasterizer::Create(d3dx::FontRequest{desc.FaceName, height, weight >= kBoldFrom, italic != FALSE});
        auto decoder = d3dx::Cp932Decoder::Create();
        // Either one missing fails the call, and its unique_ptr frees the other.
        if (!rasterizer || !decoder) {
            return D3DXERR_INVALIDDATA;
        }
        ID3DXSprite* sprite = nullptr;
        const HRESULT hr = D3DXCreateSprite(device, &sprite);
        if (FAILED(hr)) {
            return hr;
        }
        *font = new CFont(device, desc, std::move(rasterizer), std::move(decoder), sprite);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
