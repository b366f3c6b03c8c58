// A texture from a PNG stored as a raw-data resource of a module, with a box-filtered mip chain.
#include "d3dx9.h"

#include "mip_chain.h"
#include "png_image_decoder.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

using d3dx::BgraImage;

// The low byte of a D3DX filter value names the filter type, and the modifier flags sit in the
// bits above it, so the two masks can be tested separately.
constexpr DWORD kFilterTypeMask = 0xFFu;
constexpr DWORD kFilterModifierMask = D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER;

// Besides the type, this rejects every bit outside the type byte and the mirror and dither flags,
// so an sRGB flag makes a filter unsupported.
bool IsFilter(DWORD filter, DWORD type)
{
    return (filter & kFilterTypeMask) == type && (filter & ~(kFilterTypeMask | kFilterModifierMask)) == 0;
}

// The image keeps its own size, so every image filter leaves it unchanged.
bool IsSupportedImageFilter(DWORD filter)
{
    // D3DX_DEFAULT has all bits set and would fail the stray-bit test below, so it is accepted
    // first.
    if (filter == D3DX_DEFAULT) {
        return true;
    }
    const DWORD type = filter & kFilterTypeMask;
    // Type 0 falls below D3DX_FILTER_NONE and is refused. IsFilter gets the value's own type here,
    // so it only checks for stray bits.
    return type >= D3DX_FILTER_NONE && type <= D3DX_FILTER_BOX && IsFilter(filter, type);
}

bool IsSupportedMipFilter(DWORD mipFilter)
{
    // BoxFilterHalve is the one filter UploadChain applies, so any other explicit mip filter is
    // refused rather than replaced.
    return mipFilter == D3DX_DEFAULT || IsFilter(mipFilter, D3DX_FILTER_BOX);
}

bool TakesImageSide(UINT requested, UINT imageSide)
{
    // Nothing here rescales, so an explicit side must match exactly: a 256-wide image accepts 0 or
    // 256 and refuses 128.
    return requested == 0 || requested == D3DX_DEFAULT || requested == D3DX_DEFAULT_NONPOW2 ||
           requested == D3DX_FROM_FILE || requested == imageSide;
}

bool IsSupportedFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Arguments that do not depend on the image.
bool AreSupportedArguments(D3DFORMAT format, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey)
{
    return IsSupportedFormat(format) && IsSupportedImageFilter(filter) && IsSupportedMipFilter(mipFilter) &&
           colorKey == 0;
}

UINT LevelCount(UINT requested, UINT width, UINT height)
{
    // Requests are capped at the full chain: with 9 possible levels, asking for 4 gives 4 and
    // asking for 20 gives 9.
    const UINT full = d3dx::FullMipLevelCount(width, height);
    if (requested == 0 || requested == D3DX_DEFAULT) {
        return full;
    }
    if (requested == D3DX_FROM_FILE) {
        return 1; // a PNG holds one level
    }
    return requested < full ? requested : full;
}

HRESULT FindResourceBytes(HMODULE module, LPCSTR resource, const void** bytes, DWORD* size)
{
    // The returned bytes belong to the module and stay readable while it is loaded, so callers
    // must not free them. A resource that is missing, fails to load or is empty ends in
    // D3DXERR_INVALIDDATA.
    HRSRC found = FindResourceA(module, resource, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    *bytes = loaded ? LockResource(loaded) : nullptr;
    *size = found ? SizeofResource(module, found) : 0;
    return *bytes && *size ? S_OK : D3DXERR_INVALIDDATA;
}

// Copies `image` into one level; X8R8G8B8 textures get an opaque alpha byte.
HRESULT UploadLevel(IDirect3DTexture9* texture, UINT level, const BgraImage& image, bool opaque)
{
    D3DLOCKED_RECT locked = {};
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    const size_t rowBytes = size_t(image.width) * 4;
    for (UINT y = 0; y < image.height; ++y) {
        // The driver's pitch can be larger than the row's pixel bytes, so rows are stepped by
        // Pitch but only width * 4 bytes are copied. A 3-pixel row copies 12 bytes even when the
        // pitch is 16.
        BYTE* row = static_cast<BYTE*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch;
        std::memcpy(row, image.Texel(0, y), rowBytes);
        if (opaque) {
            for (UINT x = 0; x < image.width; ++x) {
                // Texels lie in memory as B, G, R, A, so offset 3 is the alpha byte.
                row[x * 4 + 3] = 0xFF;
            }
        }
    }
    return texture->UnlockRect(level);
}

// Fills every level: the image on top, then each level box-filtered from the one above.
HRESULT UploadChain(IDirect3DTexture9* texture, UINT levels, BgraImage image, bool opaque)
{
    // Halving may allocate. Turning the exception into a result here lets CreateTexture release
    // the texture it has already made.
    try {
        BgraImage half;
        for (UINT level = 0; level < levels; ++level) {
            if (level > 0) {
                d3dx::BoxFilterHalve(image, &half);
                // After the swap, image holds the new level and half the previous one, so the next
                // pass filters from the level just made.
                std::swap(image, half);
            }
            const HRESULT hr = UploadLevel(texture, level, image, opaque);
            if (FAILED(hr)) {
                return hr;
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

D3DFORMAT SourceFormat(const d3dx::PngImageProperties& properties)
{
    // This describes the PNG, not the created texture. Alpha is tested first, so a grey image with
    // alpha reports D3DFMT_A8R8G8B8 and not D3DFMT_L8.
    if (properties.hasAlpha) {
        return D3DFMT_A8R8G8B8;
    }
    return properties.isGrey ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
}

HRESULT CreateTexture(IDirect3DDevice9* device, const void* bytes, DWORD size, UINT width, UINT height,
                      UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                      D3DXIMAGE_INFO* sourceInfo, IDirect3DTexture9** texture)
{
    BgraImage image;
    d3dx::PngImageProperties properties;
    if (!d3dx::DecodePng(bytes, size, &image, &properties)) {
        return D3DXERR_INVALIDDATA;
    }
    // The requested sides can only be checked once decoding has revealed the image's size.
    if (!TakesImageSide(width, image.width) || !TakesImageSide(height, image.height)) {
        return D3DERR_INVALIDCALL;
    }
    const UINT levels = LevelCount(mipLevels, image.width, image.height);
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, levels, usage, format, pool, &created, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    // The info must be filled before the image is moved into UploadChain. It therefore stays
    // filled even if the upload then fails.
    if (sourceInfo) {
        *sourceInfo = D3DXIMAGE_INFO{image.width, image.height, 1, 1, SourceFormat(properties),
                                     D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    }
    hr = UploadChain(created, levels, std::move(image), format == D3DFMT_X8R8G8B8);
    if (FAILED(hr)) {
        // The caller's pointer is not set yet, so the texture has to be released here or it would
        // leak.
        created->Release();
        return hr;
    }
    *texture = created;
    return S_OK;
}

} // namespace

HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* device, HMODULE module, LPCSTR resource,
                                         UINT width, UINT height, UINT mipLevels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo,
                                         PALETTEENTRY* /*palette: never filled, the formats have none*/,
                                         IDirect3DTexture9** texture)
{
    if (!texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // A null module is allowed, because FindResourceA then searches the program's own executable.
    // The output pointer is already null, so every failure from here on leaves it null.
    if (!device || !resource || !AreSupportedArguments(format, filter, mipFilter, colorKey)) {
        return D3DERR_INVALIDCALL;
    }
    const void* bytes = nullptr;
    DWORD size = 0;
    const HRESULT hr = FindResourceBytes(module, resource, &bytes, &size);
    if (FAILED(hr)) {
        return hr;
    }
    try {
        return CreateTexture(device, bytes, size, width, height, mipLevels, usage, format, pool, sourceInfo,
                             texture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
