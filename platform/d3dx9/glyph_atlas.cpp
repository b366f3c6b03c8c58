/*
 * Looks up a character's glyph and, the first time it is asked for, renders it and copies its
 * coverage into a texture page. Find asks the map first, then has the rasterizer fill the shared
 * bitmap, which Store places through Reserve and Upload. New glyphs go only to the last page, and
 * room left on earlier pages is not used again. Glyphs and pages stay until the atlas is
 * destroyed.
 */
#include "glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace d3dx {

namespace {

// Transparent texels between glyphs, so filtering never picks up a neighbour.
constexpr UINT kPadding = 1;
constexpr UINT kMinPageSize = 256;
constexpr UINT kMaxPageSize = 4096;

// White texels: the sprite colour alone tints the glyph, and filtered edges keep that colour.
constexpr DWORD kTransparentWhite = 0x00FFFFFFu;

} // namespace

GlyphAtlas::GlyphAtlas(IDirect3DDevice9* device, GlyphRasterizer* rasterizer, UINT pageSize)
    : m_pDevice(device), m_pRasterizer(rasterizer), m_pageSize(pageSize)
{
}

GlyphAtlas::~GlyphAtlas()
{
    for (IDirect3DTexture9* page : m_pages) {
        page->Release();
    }
}

UINT GlyphAtlas::PageSizeFor(INT lineHeight)
{
    UINT size = kMinPageSize;
    // Doubles until the side reaches 16 line heights: a height of 20 needs 320 and gets 512. The
    // cap ends the doubling at 4096, and max keeps a negative height from becoming a huge UINT.
    while (size < kMaxPageSize && size < UINT(std::max(lineHeight, 1)) * 16) {
        size *= 2;
    }
    return size;
}

HRESULT GlyphAtlas::Find(char32_t codePoint, const AtlasGlyph** glyph)
{
    const auto found = m_glyphs.find(codePoint);
    if (found != m_glyphs.end()) {
        *glyph = &found->second;
        return S_OK;
    }
    AtlasGlyph stored{0, RECT{0, 0, 0, 0}, 0, 0, 0};
    // When no face has the character, the zeroed entry is cached too, so the search is not
    // repeated.
    if (m_pRasterizer->Rasterize(codePoint, &m_bitmap)) {
        const HRESULT hr = Store(m_bitmap, &stored);
        // A failure caches nothing, so the next Find for this character tries again.
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The map keeps its entries in place when it grows, so pointers handed out earlier stay valid.
    try {
        *glyph = &m_glyphs.emplace(codePoint, stored).first->second;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT GlyphAtlas::Store(const GlyphBitmap& bitmap, AtlasGlyph* glyph)
{
    glyph->left = bitmap.left;
    glyph->top = bitmap.top;
    glyph->advance = bitmap.advance;
    // The metrics are set before this test, so a blank such as a space still moves the pen.
    if (bitmap.width == 0 || bitmap.height == 0) {
        return S_OK;
    }
    UINT x = 0;
    UINT y = 0;
    HRESULT hr = Reserve(bitmap.width, bitmap.height, &x, &y);
    if (SUCCEEDED(hr)) {
        hr = Upload(bitmap, x, y);
    }
    if (SUCCEEDED(hr)) {
        glyph->page = UINT(m_pages.size() - 1);
        glyph->source = RECT{LONG(x), LONG(y), LONG(x + bitmap.width), LONG(y + bitmap.height)};
    }
    return hr;
}

// Finds room on the last page, starting a new shelf or a new page when it is full.
HRESULT GlyphAtlas::Reserve(UINT width, UINT height, UINT* x, UINT* y)
{
    if (width + 2 * kPadding > m_pageSize || height + 2 * kPadding > m_pageSize) {
        return D3DERR_INVALIDCALL; // larger than any page of this font
    }
    if (!m_pages.empty() && m_shelfX + width + kPadding > m_pageSize) {
        m_shelfY += m_shelfHeight;
        m_shelfX = kPadding;
        m_shelfHeight = 0;
    }
    // Tested after the shelf change, which may have moved m_shelfY. It also catches a glyph too
    // tall for the height left below the current shelf's top. AddPage resets the position, and the
    // size test above guarantees a fit there.
    if (m_pages.empty() || m_shelfY + height + kPadding > m_pageSize) {
        const HRESULT hr = AddPage();
        if (FAILED(hr)) {
            return hr;
        }
    }
    *x = m_shelfX;
    *y = m_shelfY;
    // From an x of 1, a glyph 10 wide puts the next one at 12.
    m_shelfX += width + kPadding;
    m_shelfHeight = std::max(m_shelfHeight, height + kPadding);
    return S_OK;
}

HRESULT GlyphAtlas::AddPage()
{
    IDirect3DTexture9* page = nullptr;
    HRESULT hr = m_pDevice->CreateTexture(m_pageSize, m_pageSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &page,
                                          nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    D3DLOCKED_RECT locked = {};
    hr = page->LockRect(0, &locked, nullptr, 0);
    if (SUCCEEDED(hr)) {
        for (UINT y = 0; y < m_pageSize; ++y) {
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch);
            std::fill(row, row + m_pageSize, kTransparentWhite);
        }
        hr = page->UnlockRect(0);
    }
    if (SUCCEEDED(hr)) {
        try {
            m_pages.push_back(page);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    // Reached by a failure of any step above; the page is not in m_pages then, so its reference is
    // dropped here.
    if (FAILED(hr)) {
        page->Release();
        return hr;
    }
    m_shelfX = kPadding;
    m_shelfY = kPadding;
    m_shelfHeight = 0;
    return S_OK;
}

HRESULT GlyphAtlas::Upload(const GlyphBitmap& bitmap, UINT x, UINT y)
{
    IDirect3DTexture9* page = m_pages.back();
    const RECT area{LONG(x), LONG(y), LONG(x + bitmap.width), LONG(y + bitmap.height)};
    D3DLOCKED_RECT locked = {};
    // With an area given, pBits points at that area's top-left texel, so rows and columns count
    // from 0.
    const HRESULT hr = page->LockRect(0, &locked, &area, 0);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT row = 0; row < bitmap.height; ++row) {
        BYTE* texel = static_cast<BYTE*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch;
        const BYTE* coverage = &bitmap.coverage[size_t(row) * bitmap.width];
        for (UINT column = 0; column < bitmap.width; ++column, texel += 4) {
            texel[0] = texel[1] = texel[2] = 0xFF;
            texel[3] = coverage[column];
        }
    }
    return page->UnlockRect(0);
}

} // namespace d3dx
