/*
 * Draws a dialog's shapes and texts on a device whose state it borrows. Shapes go straight to
 * DrawPrimitiveUP while text is gathered in the sprite, and the private helpers switch between the
 * two so that later calls cover earlier ones. Drawing belongs between Begin, which saves the
 * device's state, and End, which flushes the text and puts that state back; the destructor calls
 * End if it is still due. Failures collected by Check do not stop later drawing.
 */
#include "gui_painter.h"

#include "gui_look.h"

#include <utility>

namespace {

// Must match Vertex member for member: four floats of position already in screen space, then the
// colour.
constexpr DWORD kShapeFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The states the dialog's shapes need, saved before and restored after drawing.
constexpr std::pair<D3DRENDERSTATETYPE, DWORD> kShapeStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE}, {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_ZENABLE, D3DZB_FALSE},         {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},       {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SCISSORTESTENABLE, FALSE},     {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},             {D3DRS_LIGHTING, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0000000Fu},
};

} // namespace

// The device, sprite and fonts are borrowed without added references, so they must stay alive
// until End or the destructor has run.
CGuiPainter::CGuiPainter(IDirect3DDevice9* device, ID3DXSprite* sprite, std::vector<ID3DXFont*> fonts,
                         POINT origin)
    : m_pDevice(device), m_pSprite(sprite), m_fonts(std::move(fonts)), m_origin(origin)
{
}

CGuiPainter::~CGuiPainter()
{
    if (m_begun)
        End();
}

HRESULT CGuiPainter::Begin()
{
    m_status = S_OK;
    m_savedStates.clear();
    for (const auto& [state, value] : kShapeStates) {
        DWORD saved = 0;
        // A state that cannot be read is left out, so End does not write a made-up value for it.
        if (SUCCEEDED(m_pDevice->GetRenderState(state, &saved)))
            m_savedStates.push_back({state, saved});
    }
    m_pSavedTexture = nullptr;
    // GetTexture adds a reference to the texture it returns; End gives it back after rebinding the
    // texture.
    m_pDevice->GetTexture(0, &m_pSavedTexture);
    m_savedFvf = 0;
    m_pDevice->GetFVF(&m_savedFvf);
    m_begun = true;
    m_shapeStates = false;
    BeginShapes();
    return m_status;
}

HRESULT CGuiPainter::End()
{
    if (!m_begun)
        return m_status;
    // The sprite must finish first: its End draws the pending text and changes device states,
    // which would otherwise undo the restoring below.
    EndSprite();
    for (const SavedState& saved : m_savedStates)
        m_pDevice->SetRenderState(saved.state, saved.value);
    m_pDevice->SetTexture(0, m_pSavedTexture);
    if (m_pSavedTexture)
        m_pSavedTexture->Release();
    m_pSavedTexture = nullptr;
    m_pDevice->SetFVF(m_savedFvf);
    m_begun = false;
    return m_status;
}

void CGuiPainter::FillRect(const RECT& rect, D3DCOLOR color)
{
    const D3DCOLOR corners[4] = {color, color, color, color};
    FillGradient(rect, corners);
}

// The side strips leave out the top and bottom rows, so a translucent colour is not blended twice
// at the corners. For {0, 0, 10, 6} the rows are y 0 and y 5, and the sides cover y 1 to 4.
void CGuiPainter::FrameRect(const RECT& r, D3DCOLOR color)
{
    FillRect(RECT{r.left, r.top, r.right, r.top + 1}, color);
    FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, color);
    FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, color);
}

void CGuiPainter::FillGradient(const RECT& r, const D3DCOLOR corners[4])
{
    // Empty and reversed rectangles draw nothing; FrameRect's sides become empty this way when the
    // frame is two pixels high.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // A strip of two triangles split along the top-right/bottom-left diagonal.
    const Vertex strip[4] = {MakeVertex(r.left, r.top, corners[0]), MakeVertex(r.right, r.top, corners[1]),
                             MakeVertex(r.left, r.bottom, corners[2]), MakeVertex(r.right, r.bottom, corners[3])};
    DrawTriangles(strip, 2, D3DPT_TRIANGLESTRIP);
}

// The corners may come in either winding, since the shape states turn culling off.
void CGuiPainter::FillTriangle(POINT a, POINT b, POINT c, D3DCOLOR color)
{
    const Vertex triangle[3] = {MakeVertex(a.x, a.y, color), MakeVertex(b.x, b.y, color),
                                MakeVertex(c.x, c.y, color)};
    DrawTriangles(triangle, 1, D3DPT_TRIANGLELIST);
}

void CGuiPainter::DrawText(UINT font, LPCSTR text, const RECT& rect, DWORD format, D3DCOLOR color)
{
    if (font >= m_fonts.size() || !m_fonts[font] || !text || !*text)
        return;
    BeginText();
    RECT placed = {rect.left + m_origin.x, rect.top + m_origin.y, rect.right + m_origin.x,
                   rect.bottom + m_origin.y};
    // The clipping rectangle moves with the shadow, and the shadow is drawn first so that the text
    // lies on top.
    RECT shadow = {placed.left + 1, placed.top + 1, placed.right + 1, placed.bottom + 1};
    DrawTextOnce(m_fonts[font], text, shadow, format, gui::look::kTextShadow);
    DrawTextOnce(m_fonts[font], text, placed, format, color);
}

void CGuiPainter::DrawTextOnce(ID3DXFont* font, LPCSTR text, const RECT& rect, DWORD format, D3DCOLOR color)
{
    // DrawTextA takes a writable rectangle and changes it under DT_CALCRECT, so it gets a copy.
    RECT target = rect;
    font->DrawTextA(m_pSprite, text, -1, &target, format, color);
}

void CGuiPainter::BeginShapes()
{
    // Comes before the early return and the state changes: ending the sprite draws the text
    // gathered so far, which keeps it beneath the shape about to be drawn.
    EndSprite();
    if (m_shapeStates)
        return;
    m_shapeStates = true;
    for (const auto& [state, value] : kShapeStates)
        m_pDevice->SetRenderState(state, value);
    Check(m_pDevice->SetTexture(0, nullptr));
    Check(m_pDevice->SetFVF(kShapeFvf));
}

void CGuiPainter::BeginText()
{
    // Text changes the device's states (its own batch, or the sprite's): shapes set theirs again.
    m_shapeStates = false;
    if (m_spriteOpen || !m_pSprite)
        return;
    Check(m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
    m_spriteOpen = true;
}

void CGuiPainter::EndSprite()
{
    if (!m_spriteOpen)
        return;
    Check(m_pSprite->End());
    m_spriteOpen = false;
}

void CGuiPainter::DrawTriangles(const Vertex* vertices, UINT triangleCount, D3DPRIMITIVETYPE type)
{
    BeginShapes();
    Check(m_pDevice->DrawPrimitiveUP(type, triangleCount, vertices, sizeof(Vertex)));
}

// The one place where shapes get the dialog's location, so callers pass dialog coordinates. With
// the origin at (100, 50), the point (4, 6) becomes (104, 56).
CGuiPainter::Vertex CGuiPainter::MakeVertex(LONG x, LONG y, D3DCOLOR color) const
{
    // Edges on integer coordinates cover whole pixels under the fill rule (left and top edges inside,
    // right and bottom outside), wherever the device puts pixel centres.
    return Vertex{static_cast<float>(x + m_origin.x), static_cast<float>(y + m_origin.y), 0.0f, 1.0f, color};
}

void CGuiPainter::Check(HRESULT hr)
{
    if (FAILED(hr) && SUCCEEDED(m_status))
        m_status = hr;
}
