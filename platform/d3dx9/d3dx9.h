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
// D3DERR_INVALIDCALL). Draw places a quad of the source rectangle's size (the whole texture when
// null) with its top-left corner at position - centre and sends its corners through the current
// transform; coordinates are back-buffer pixels. The colour modulates texture colour and alpha.
// Sprites are drawn in call order; each run of one texture is one indexed draw (split only at the
// device's primitive limits). Begin sets the FVF, texture 0 and, unless DONOTMODIFY_RENDERSTATE:
// culling off, depth and stencil tests off, alpha test off (with depth off it would change no
// pixel), solid fill, all colour channels, clamped linear sampling; the blending states only with
// D3DXSPRITE_ALPHABLEND (source alpha, inverse source alpha), so without it the caller's blending
// applies. Begin saves those states and End restores them, unless DONOTSAVESTATE. Buffers are kept
// from batch to batch: a steady frame allocates nothing.
extern const IID IID_ID3DXSprite;
struct ID3DXSprite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTransform(const D3DXMATRIX* transform) = 0;
    virtual HRESULT STDMETHODCALLTYPE Begin(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR color) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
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

// Reads a PNG from an RT_RCDATA resource of `module` (null: the program's own). Supported: width and
// height 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE or the image's own (the image is never
// resized); mip levels 0 or D3DX_DEFAULT (a full chain) or a count (at most the full chain); formats
// D3DFMT_A8R8G8B8 and D3DFMT_X8R8G8B8; any filter (none resizes) or D3DX_DEFAULT; mip filter
// D3DX_FILTER_BOX (mirror and dither flags accepted) or D3DX_DEFAULT: each level the 2x2 average of the
// one above, rounded to nearest; colour key 0. Any PNG decodes to 8-bit channels, missing alpha 255.
// A missing resource or undecodable data gives D3DXERR_INVALIDDATA, other arguments D3DERR_INVALIDCALL.
// The source information reports D3DFMT_L8 for grey images, else A8R8G8B8 or X8R8G8B8 by alpha.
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
// The face is the one fontconfig gives for the face name with language "ja" (characters it lacks come
// from fontconfig's next choices; a character no face has is left out, never drawn as a box). Glyphs
// are rendered once into A8R8G8B8 atlas pages (white, alpha = coverage) and drawn through a sprite.
// DrawText supports DT_LEFT, DT_CENTER, DT_RIGHT, DT_TOP, DT_VCENTER, DT_BOTTOM (both also for several
// lines), DT_SINGLELINE, DT_WORDBREAK (at spaces, and between Japanese characters), DT_NOCLIP and
// DT_CALCRECT (right = left + widest line, bottom = top + height); other flags fail (return 0).
// Without DT_NOCLIP glyph quads are cut to the rectangle.
extern const IID IID_ID3DXFont;
struct ID3DXFont : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescA(D3DXFONT_DESCA* desc) = 0;
    // Draws `text` (count -1: up to its terminator) in `rect` with DT_* flags; with DT_CALCRECT only
    // measures. Returns the text's height in pixels, 0 on failure. With a null sprite the font uses a
    // batch of its own.
    virtual INT STDMETHODCALLTYPE DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, LPRECT rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};

// Height > 0: cell height in pixels; < 0: character (em) height; 0 fails. Width 0 only; weights from
// 600 draw bold (synthesised when the face has no bold); italic is sheared when the face has none;
// mip levels 0, 1 or D3DX_DEFAULT (glyphs are drawn texel for texel, one level).
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName, ID3DXFont** font);
#define D3DXCreateFont D3DXCreateFontA
