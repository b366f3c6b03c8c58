// Draws the dialogs: filled rectangles, corner gradients and triangles with DrawPrimitiveUP, text with
// the D3DX fonts through the shared sprite. Coordinates are the dialog's; the painter adds the dialog's
// location. It saves the render states it changes in Begin and restores them in End, so the scene's
// own drawing is not disturbed. The first failing status of a frame is kept and returned by End.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <vector>

class CGuiPainter {
public:
    CGuiPainter(IDirect3DDevice9* device, ID3DXSprite* sprite, std::vector<ID3DXFont*> fonts, POINT origin);
    ~CGuiPainter();
    CGuiPainter(const CGuiPainter&) = delete;
    CGuiPainter& operator=(const CGuiPainter&) = delete;

    HRESULT Begin();
    HRESULT End();

    void FillRect(const RECT& rect, D3DCOLOR color);
    void FrameRect(const RECT& rect, D3DCOLOR color); // one-pixel outline inside the rectangle
    // Colours interpolated between the corners: top-left, top-right, bottom-left, bottom-right.
    void FillGradient(const RECT& rect, const D3DCOLOR corners[4]);
    void FillTriangle(POINT a, POINT b, POINT c, D3DCOLOR color);
    // Text in one of the dialog's fonts, DT_* alignment, clipped to the rectangle, with a soft shadow
    // one pixel below and to the right so it stays readable over the animation.
    void DrawText(UINT font, LPCSTR text, const RECT& rect, DWORD format, D3DCOLOR color);

private:
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    struct SavedState {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };

    void BeginShapes();
    void BeginText();
    void EndSprite();
    void DrawTriangles(const Vertex* vertices, UINT triangleCount, D3DPRIMITIVETYPE type);
    void DrawTextOnce(ID3DXFont* font, LPCSTR text, const RECT& rect, DWORD format, D3DCOLOR color);
    Vertex MakeVertex(LONG x, LONG y, D3DCOLOR color) const;
    void Check(HRESULT hr);

    IDirect3DDevice9* m_pDevice;
    ID3DXSprite* m_pSprite;
    std::vector<ID3DXFont*> m_fonts;
    POINT m_origin;
    std::vector<SavedState> m_savedStates;
    IDirect3DBaseTexture9* m_pSavedTexture = nullptr;
    DWORD m_savedFvf = 0;
    bool m_begun = false;
    bool m_spriteOpen = false;
    bool m_shapeStates = false; // the shape states are set and no text has changed them since
    HRESULT m_status = S_OK;
};
