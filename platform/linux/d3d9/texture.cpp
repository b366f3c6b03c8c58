/*
 * Keeps each mip level of a texture in system memory and mirrors it into a GL texture when the
 * texture can be sampled. LockRect hands out a pointer into the level's texels, and UnlockRect
 * makes X8R8G8B8 alpha opaque and uploads the locked region. The object's life hangs on two
 * counts, the program's references and the device's bindings, and it is deleted when both are
 * zero. A reference on the device is held for as long as the program has references to the
 * texture.
 */
#include "d3d9/texture.h"

#include "d3d9/device.h"

namespace d3d9gl {

namespace {

constexpr UINT kBytesPerTexel = 4;

UINT FullChainLength(UINT width, UINT height)
{
    // The longer side decides, halved with truncation until it is 1: 256 x 64 has 9 levels, 5 x 3
    // has 3 (5, 2, 1).
    UINT levels = 1;
    for (UINT size = width > height ? width : height; size > 1; size /= 2)
        ++levels;
    return levels;
}

bool IsTextureFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

bool IsUsageAllowed(DWORD usage, D3DPOOL pool)
{
    if (usage == 0)
        return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
    // Dynamic is the sole usage flag accepted, and not together with the managed pool.
    return usage == D3DUSAGE_DYNAMIC && (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_SYSTEMMEM);
}

bool IsInside(const RECT& rect, UINT width, UINT height)
{
    // The sign and order tests come first: after them right and bottom are positive, so the casts
    // to UINT cannot turn a negative value into a huge one.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

} // namespace

HRESULT CTexture::Create(CDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool, IDirect3DTexture9** texture)
{
    const UINT maxSize = static_cast<UINT>(device.MaxTextureSize());
    // Zero sides are kept away from the chain computation; they are refused just below.
    const UINT fullChain = width && height ? FullChainLength(width, height) : 0;
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || levels > fullChain ||
        !IsTextureFormat(format) || !IsUsageAllowed(usage, pool))
        return D3DERR_INVALIDCALL;
    // The constructor may create the GL texture, which needs the device's context current.
    if (!device.MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    *texture = new CTexture(device, width, height, levels ? levels : fullChain, usage, format, pool);
    return D3D_OK;
}

CTexture::CTexture(CDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool)
    : m_device(device), m_usage(usage), m_format(format), m_pool(pool)
{
    m_device.AddRef();
    m_levels.reserve(levels);
    for (UINT i = 0; i < levels; ++i) {
        // The shorter side reaches 0 before the longer one and is held at 1: level 7 of 256 x 64
        // is 2 x 1.
        const UINT w = width >> i ? width >> i : 1;
        const UINT h = height >> i ? height >> i : 1;
        m_levels.push_back(Level{w, h, std::vector<uint8_t>(size_t{w} * h * kBytesPerTexel)});
        // The texels start as zeros, so without this a new X8R8G8B8 texture would be transparent
        // black instead of opaque black.
        OpaqueAlpha(i, RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)});
    }
    if (CanBeSampled())
        CreateGlTexture();
}

CTexture::~CTexture()
{
    // Uses the device, which therefore has to outlive the texture; OnFinalRelease keeps to that
    // order.
    if (m_name && m_device.MakeCurrent())
        glDeleteTextures(1, &m_name);
}

void CTexture::CreateGlTexture()
{
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length 0 means rows are packed at the width of the image, as the levels are stored.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const Level& level = m_levels[i];
        // D3D's 32-bit ARGB texel lies in memory as B, G, R, A on a little-endian machine, hence
        // GL_BGRA with unsigned bytes.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(level.width),
                     static_cast<GLsizei>(level.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, level.texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is 1000. A chain that stops before 1 x 1 would be incomplete for
    // mipmapped filtering without this limit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size() - 1));
}

ULONG CTexture::AddRef()
{
    // OnFinalRelease gave the device reference back, so a new first reference must take one again,
    // or the next final release would drop one too many.
    if (References() == 0)
        m_device.AddRef(); // a texture kept only by its binding is the program's again
    return CRefCounted::AddRef();
}

// A texture held only by a binding has no reference left to give up, so a surplus call returns 0
// and changes nothing.
ULONG CTexture::Release() { return References() == 0 ? 0 : CRefCounted::Release(); }

void CTexture::OnFinalRelease()
{
    // Copied out first because m_device cannot be read after delete this. The device is released
    // last, as the destructor still needs it.
    CDevice& device = m_device;
    if (m_bindings == 0)
        delete this;
    device.Release(); // a bound texture goes when the device drops its binding
}

void CTexture::ReleaseBinding()
{
    // No device reference is released here: OnFinalRelease did that when the program's references
    // ran out.
    if (--m_bindings == 0 && References() == 0)
        delete this;
}

HRESULT CTexture::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and has to release it.
    m_device.AddRef();
    *device = &m_device;
    return D3D_OK;
}

D3DRESOURCETYPE CTexture::GetType() { return D3DRTYPE_TEXTURE; }

DWORD CTexture::GetLevelCount() { return static_cast<DWORD>(m_levels.size()); }

HRESULT CTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, m_pool, D3DMULTISAMPLE_NONE, 0,
                            m_levels[level].width, m_levels[level].height};
    return D3D_OK;
}

HRESULT CTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Default-pool textures are only lockable when dynamic.
    const bool lockable = m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC) != 0;
    if (!locked || level >= m_levels.size() || !lockable)
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    const RECT region = rect ? *rect : RECT{0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
    // A level takes one lock at a time, because it has room for a single region and set of flags.
    if (l.locked || !IsInside(region, l.width, l.height))
        return D3DERR_INVALIDCALL;
    l.locked = true;
    l.lockFlags = flags;
    l.lockRect = region;
    // The pitch spans the whole level even for a partial lock. In a level 64 wide, a region at
    // left 8, top 2 has pitch 256 and starts at byte 2 * 256 + 8 * 4 = 544.
    locked->Pitch = static_cast<INT>(l.width * kBytesPerTexel);
    locked->pBits = l.texels.data() + static_cast<size_t>(region.top) * locked->Pitch + region.left * kBytesPerTexel;
    return D3D_OK;
}

HRESULT CTexture::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    l.locked = false;
    // A read-only lock promises no changes, so both the alpha pass and the upload are skipped.
    if (l.lockFlags & D3DLOCK_READONLY)
        return D3D_OK;
    // Comes before the upload, which sends these same texels to GL.
    OpaqueAlpha(level, l.lockRect);
    if (CanBeSampled())
        Upload(level, l.lockRect);
    return D3D_OK;
}

// An X8R8G8B8 texel has no alpha: it reads back (and samples) as 255.
void CTexture::OpaqueAlpha(UINT level, const RECT& rect)
{
    if (m_format != D3DFMT_X8R8G8B8)
        return;
    Level& l = m_levels[level];
    // Byte 3 of each texel is its alpha. Only the given region is visited, as the rest was made
    // opaque earlier.
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            l.texels[(static_cast<size_t>(y) * l.width + static_cast<size_t>(x)) * kBytesPerTexel + 3] = 255;
}

void CTexture::Upload(UINT level, const RECT& rect)
{
    if (!m_device.MakeCurrent())
        return;
    const Level& l = m_levels[level];
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The region's rows lie a full level width apart in memory; with row length 0 GL would take
    // them as packed at the region's width and shear the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
    const uint8_t* first = l.texels.data() + (static_cast<size_t>(rect.top) * l.width + rect.left) * kBytesPerTexel;
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_BYTE, first);
    // Back to GL's default, so that later uploads of packed rows are not read with this level's
    // width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

} // namespace d3d9gl
