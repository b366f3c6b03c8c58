// The D3DX 9 subset that Sparkdrift calls: 2-D transformation matrix, sprite batcher, texture from a
// module resource, font. Implemented in platform/d3dx9 on Direct3D 9 names alone (plus libpng and
// FreeType behind its two hooks), so it builds on any system that supplies <d3d9.h>.
#pragma once

#include <d3d9.h>

constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);

#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_FROM_FILE ((UINT)-3)

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000u;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000u;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000u;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000u;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000u;

struct D3DXVECTOR2 {
    FLOAT x;
    FLOAT y;
    D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(FLOAT px, FLOAT py) : x(px), y(py) {}
};

struct D3DXVECTOR3 {
    FLOAT x;
    FLOAT y;
    FLOAT z;
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(FLOAT px, FLOAT py, FLOAT pz) : x(px), y(py), z(pz) {}
};

struct D3DXMATRIX : D3DMATRIX {};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Scaling about a centre (with a scaling rotation), then rotation about a centre, then translation;
// null vectors mean no scaling, the origin, and no translation. Row-vector convention (p' = p * M).
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCenter,
                                       FLOAT scalingRotation, const D3DXVECTOR2* scaling,
                                       const D3DXVECTOR2* rotationCenter, FLOAT rotation,
                                       const D3DXVECTOR2* translation);

// ---- Sprite batcher ----
constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x00000001u;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x00000002u;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x00000004u;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x00000008u;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010u;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000020u;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x00000040u;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x00000080u;

// Supports screen-space batches (no OBJECTSPACE, BILLBOARD or sorting flags: those fail with
// D3DERR_INVALIDCALL). Sprites are drawn in call order, with few draw calls per batch.
struct ID3DXSprite : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    virtual HRESULT Begin(DWORD flags) = 0;
    virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);

// ---- Textures from module resources ----
enum D3DXIMAGE_FILEFORMAT : DWORD { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3 };

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Reads a PNG from an RT_RCDATA resource of `module` (null: the program's own). Supported: width and
// height 0 (from the image), D3DX_DEFAULT or 0 mip levels (a full chain), formats D3DFMT_A8R8G8B8 and
// D3DFMT_X8R8G8B8, filter D3DX_FILTER_NONE, mip filter D3DX_FILTER_BOX (mirror flags accepted),
// colour key 0.
HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* device, HMODULE module, LPCSTR resource,
                                         UINT width, UINT height, UINT mipLevels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo,
                                         PALETTEENTRY* palette, IDirect3DTexture9** texture);
#define D3DXCreateTextureFromResourceEx D3DXCreateTextureFromResourceExA

// ---- Fonts ----
struct D3DXFONT_DESCA {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[32];
};

// Text is 8-bit multibyte: code page 932 (Shift-JIS) for SHIFTJIS_CHARSET and DEFAULT_CHARSET fonts.
struct ID3DXFont : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA* desc) = 0;
    // Draws `text` (count -1: up to its terminator) in `rect` with DT_* flags; with DT_CALCRECT only
    // measures. Returns the text's height in pixels, 0 on failure. With a null sprite the font uses a
    // batch of its own.
    virtual INT DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, LPRECT rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName, ID3DXFont** font);
#define D3DXCreateFont D3DXCreateFontA
