// Textures from PNG resources on the real device: sizes, the mip chain, decoding of every PNG kind,
// and the failures.
#include "offscreen_device_fixture.h"
#include "png_encoder.h"

#include "win32/module_resource_table.h"

#include <d3dx9.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <string>

namespace {

// Registers PNG files built in memory as resources of the running program, loads them through
// D3DXCreateTextureFromResourceExA and compares the texels and descriptions read back with
// computed values. Register() supplies the resource name, Load() creates the texture in
// m_pTexture, and ReadLevel() copies one mip level out for comparison. The fixture owns a single
// texture at a time, so a test that loads again after a success must first release the old one and
// clear the pointer.
constexpr DWORD kBoxMirrorFilter = 0x70005; // D3DX_FILTER_BOX with mirroring in u, v and w

struct TextureLevel {
    UINT width = 0;
    UINT height = 0;
    std::vector<Pixel> texels;
    // Texels are stored row by row without padding. There is no range check, so x and y must lie
    // within the level.
    Pixel At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

class TextureFromResourceTest : public OffscreenDeviceTest {
protected:
    // Registers `bytes` as raw-data resource `id` of the program for the rest of the process.
    static LPCSTR Register(WORD id, std::vector<uint8_t> bytes)
    {
        // A deque does not move its elements when it grows at the end, so the data pointers handed
        // to earlier registrations stay valid. Being declared first, the bytes are also destroyed
        // after the registrations that refer to them.
        static std::deque<std::vector<uint8_t>> kept;
        static std::deque<ModuleResourceRegistration> registrations;
        kept.push_back(std::move(bytes));
        registrations.emplace_back(RT_RCDATA, MAKEINTRESOURCEA(id), kept.back().data(), DWORD(kept.back().size()));
        return MAKEINTRESOURCEA(id);
    }

    // Width and height 0 take the image's own size, and mipLevels 0 asks for the full chain down
    // to 1x1. The result overwrites m_pTexture without releasing what was there.
    HRESULT Load(LPCSTR resource, UINT mipLevels = 0, D3DFORMAT format = D3DFMT_A8R8G8B8,
                 D3DXIMAGE_INFO* info = nullptr)
    {
        return D3DXCreateTextureFromResourceExA(m_pDevice, nullptr, resource, 0, 0, mipLevels, 0, format,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, kBoxMirrorFilter, 0, info,
                                                nullptr, &m_pTexture);
    }

    TextureLevel ReadLevel(UINT level)
    {
        TextureLevel read;
        D3DSURFACE_DESC desc = {};
        EXPECT_EQ(S_OK, m_pTexture->GetLevelDesc(level, &desc));
        read.width = desc.Width;
        read.height = desc.Height;
        read.texels.resize(size_t(desc.Width) * desc.Height);
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(S_OK, m_pTexture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        // If the lock failed, pBits is still null from the initialisation and the loop is skipped,
        // leaving the texels at their initial value.
        for (UINT y = 0; locked.pBits && y < desc.Height; ++y) {
            // Pitch counts bytes and may be larger than the width of a row, so the row's start is
            // found with a byte pointer before the cast to Pixel.
            const Pixel* row = reinterpret_cast<const Pixel*>(static_cast<const BYTE*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch);
            std::copy(row, row + desc.Width, &read.texels[size_t(y) * desc.Width]);
        }
        m_pTexture->UnlockRect(level);
        return read;
    }

    void TearDown() override
    {
        // The texture belongs to the device, so it is released before the base class tears down.
        if (m_pTexture) {
            m_pTexture->Release();
        }
        OffscreenDeviceTest::TearDown();
    }

    IDirect3DTexture9* m_pTexture = nullptr;
};

// A 64x64 RGB picture whose 2x2 averages fall on whole, quarter and half values.
Pixel Picture(UINT x, UINT y)
{
    // The members are in the order blue, green, red, alpha. Blue and green wrap at 256, while red
    // stays below it (63 * 4 + 1 = 253). Picture(1, 0) is blue 37, green 3, red 5.
    return Pixel{BYTE((x * 37 + y * 91 + x * y * 13) & 0xFF), BYTE(((x ^ y) * 3) & 0xFF), BYTE(x * 4 + 1), 255};
}

// Opaque 2x2 box average, rounded to nearest.
Pixel Average(Pixel a, Pixel b, Pixel c, Pixel d)
{
    // Adding 2 before the division rounds halves up: a sum of 6 gives 8 / 4 = 2, where plain
    // integer division would give 1.
    return Pixel{BYTE((a.b + b.b + c.b + d.b + 2) / 4), BYTE((a.g + b.g + c.g + d.g + 2) / 4),
                 BYTE((a.r + b.r + c.r + d.r + 2) / 4), 255};
}

std::vector<uint8_t> PicturePng()
{
    PngPicture picture{64, 64, kPngRgb, 8, {}, {}, {}};
    for (UINT y = 0; y < 64; ++y) {
        for (UINT x = 0; x < 64; ++x) {
            const Pixel p = Picture(x, y);
            // PNG stores red first, whereas Pixel starts with blue, so the channels are written
            // out by name.
            picture.rows.insert(picture.rows.end(), {p.r, p.g, p.b});
        }
    }
    return EncodePng(picture);
}

TEST_F(TextureFromResourceTest, FullChainOfBoxFilteredLevels)
{
    // Static, so that repeating the test in the same process does not register the resource a
    // second time.
    static const LPCSTR resource = Register(900, PicturePng());
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(S_OK, Load(resource, 0, D3DFMT_A8R8G8B8, &info));
    ASSERT_NE(nullptr, m_pTexture);
    EXPECT_EQ(64u, info.Width);
    EXPECT_EQ(64u, info.Height);
    // The information describes the source file, which holds one image, and not the texture with
    // its seven levels. Likewise the format is the opaque X8R8G8B8 although the texture was asked
    // for as A8R8G8B8.
    EXPECT_EQ(1u, info.MipLevels);
    EXPECT_EQ(D3DFMT_X8R8G8B8, info.Format);
    EXPECT_EQ(D3DRTYPE_TEXTURE, info.ResourceType);
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);

    // The sizes 64, 32, 16, 8, 4, 2 and 1 make seven levels.
    ASSERT_EQ(7u, m_pTexture->GetLevelCount());
    std::vector<TextureLevel> levels;
    for (UINT level = 0; level < 7; ++level) {
        levels.push_back(ReadLevel(level));
        EXPECT_EQ(64u >> level, levels.back().width);
        EXPECT_EQ(64u >> level, levels.back().height);
        for (const Pixel& texel : levels.back().texels) {
            // The source has no alpha channel, so opacity has to be filled in on loading and
            // survive the filtering at each level.
            ASSERT_EQ(255, texel.a) << "level " << level;
        }
    }
    for (UINT y = 0; y < 64; ++y) {
        for (UINT x = 0; x < 64; ++x) {
            ASSERT_EQ(Picture(x, y), levels[0].At(x, y)) << x << ", " << y;
        }
    }
    // Level 1 by hand: texel (0, 0) averages blue 0, 37, 91, 141 (67.25 -> 67), green 0, 3, 3, 0
    // (1.5 -> 2) and red 1, 5, 1, 5 (3); texel (1, 0) blue 74, 111, 191, 241 (154.25 -> 154),
    // green 6, 9, 9, 6 (7.5 -> 8) and red 9, 13, 9, 13 (11).
    EXPECT_EQ((Pixel{67, 2, 3, 255}), levels[1].At(0, 0));
    EXPECT_EQ((Pixel{154, 8, 11, 255}), levels[1].At(1, 0));
    for (UINT y = 0; y < 32; ++y) {
        for (UINT x = 0; x < 32; ++x) {
            const Pixel averaged = Average(Picture(2 * x, 2 * y), Picture(2 * x + 1, 2 * y),
                                           Picture(2 * x, 2 * y + 1), Picture(2 * x + 1, 2 * y + 1));
            ASSERT_EQ(averaged, levels[1].At(x, y)) << x << ", " << y;
        }
    }
    // The last level is the 2x2 average of the one above.
    const TextureLevel& above = levels[5];
    // Level 5 is 2x2 and level 6 is 1x1, so these four texels are the whole source of the last
    // one.
    EXPECT_EQ(Average(above.At(0, 0), above.At(1, 0), above.At(0, 1), above.At(1, 1)), levels[6].At(0, 0));
}

TEST_F(TextureFromResourceTest, MipLevelsAndFormatAsAsked)
{
    static const LPCSTR resource = Register(901, PicturePng());
    ASSERT_EQ(S_OK, Load(resource, 3));
    EXPECT_EQ(3u, m_pTexture->GetLevelCount());
    m_pTexture->Release();
    // Cleared so that TearDown does not release the texture again if the next load fails before
    // setting the pointer.
    m_pTexture = nullptr;

    ASSERT_EQ(S_OK, Load(resource, 1, D3DFMT_X8R8G8B8));
    EXPECT_EQ(1u, m_pTexture->GetLevelCount());
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(S_OK, m_pTexture->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DFMT_X8R8G8B8, desc.Format);
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    EXPECT_EQ(Picture(10, 20), ReadLevel(0).At(10, 20));
}

// The source information names the image's own kind: grey, colour with alpha, opaque colour.
TEST_F(TextureFromResourceTest, SourceInformationNamesTheImagesKind)
{
    const struct {
        WORD id;
        PngPicture picture;
        D3DFORMAT format;
    } cases[] = {
        {1000, {1, 1, kPngGrey, 8, {100}, {}, {}}, D3DFMT_L8},
        {1001, {1, 1, kPngRgba, 8, {1, 2, 3, 4}, {}, {}}, D3DFMT_A8R8G8B8},
        {1002, {1, 1, kPngRgb, 8, {1, 2, 3}, {}, {}}, D3DFMT_X8R8G8B8},
        {1003, {1, 1, kPngPalette, 8, {0}, {1, 2, 3}, {9}}, D3DFMT_A8R8G8B8},
    };
    for (const auto& c : cases) {
        D3DXIMAGE_INFO info = {};
        // The texture is requested as A8R8G8B8 in every case, so a different info.Format can only
        // come from the source image. The palette image counts as having alpha because its one
        // entry carries the alpha value 9.
        ASSERT_EQ(S_OK, Load(Register(c.id, EncodePng(c.picture)), 1, D3DFMT_A8R8G8B8, &info));
        EXPECT_EQ(c.format, info.Format) << "resource " << c.id;
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

TEST_F(TextureFromResourceTest, MissingOrUndecodableResourceIsInvalidData)
{
    // A non-null marker shows that a failing load clears the output pointer. It must not survive
    // until TearDown, which releases anything non-null.
    m_pTexture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXERR_INVALIDDATA, Load(MAKEINTRESOURCEA(999)));
    EXPECT_EQ(nullptr, m_pTexture);

    // These bytes do not begin with the PNG signature, so decoding fails at the start. The halved
    // file below starts as a proper PNG and fails only further in.
    static const LPCSTR garbage = Register(902, std::vector<uint8_t>(100, 0x42));
    EXPECT_EQ(D3DXERR_INVALIDDATA, Load(garbage));
    std::vector<uint8_t> truncated = PicturePng();
    truncated.resize(truncated.size() / 2);
    static const LPCSTR cut = Register(903, truncated);
    EXPECT_EQ(D3DXERR_INVALIDDATA, Load(cut));
    EXPECT_EQ(nullptr, m_pTexture);
}

TEST_F(TextureFromResourceTest, UnsupportedArgumentsAreInvalidCalls)
{
    static const LPCSTR resource = Register(904, PicturePng());
    auto load = [&](IDirect3DDevice9* device, UINT width, D3DFORMAT format, DWORD filter, DWORD mipFilter,
                    D3DCOLOR colorKey, IDirect3DTexture9** out) {
        return D3DXCreateTextureFromResourceExA(device, nullptr, resource, width, 0, 0, 0, format, D3DPOOL_MANAGED,
                                                filter, mipFilter, colorKey, nullptr, nullptr, out);
    };
    IDirect3DTexture9** out = &m_pTexture;
    // Each call departs from an acceptable set of arguments in one place: format, mip filter,
    // filter, colour key, width, device and output pointer in turn. Width 32 is refused because it
    // differs from the image's 64.
    EXPECT_EQ(D3DERR_INVALIDCALL, load(m_pDevice, 0, D3DFMT_R5G6B5, D3DX_FILTER_NONE, kBoxMirrorFilter, 0, out));
    EXPECT_EQ(D3DERR_INVALIDCALL, load(m_pDevice, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, D3DX_FILTER_LINEAR, 0, out));
    EXPECT_EQ(D3DERR_INVALIDCALL, load(m_pDevice, 0, D3DFMT_A8R8G8B8, 0x99, kBoxMirrorFilter, 0, out));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              load(m_pDevice, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, kBoxMirrorFilter, 0xFF000000u, out));
    EXPECT_EQ(D3DERR_INVALIDCALL, load(m_pDevice, 32, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, kBoxMirrorFilter, 0, out));
    EXPECT_EQ(D3DERR_INVALIDCALL, load(nullptr, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, kBoxMirrorFilter, 0, out));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              load(m_pDevice, 0, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, kBoxMirrorFilter, 0, nullptr));
    EXPECT_EQ(nullptr, m_pTexture);
    // The image's own size, given explicitly, is fine.
    EXPECT_EQ(S_OK, load(m_pDevice, 64, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DX_DEFAULT, 0, out));
}

} // namespace
