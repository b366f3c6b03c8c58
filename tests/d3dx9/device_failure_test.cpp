// Device failures reach the caller of the texture loader, the sprite batcher and the font, and leave
// the objects usable: the real device, with chosen calls made to fail.
#include "offscreen_device_fixture.h"
#include "png_encoder.h"

#include "faulty_direct3d.h"
#include "win32/module_resource_table.h"

#include <d3dx9.h>
#include <png.h>

namespace {

using testsupport::D3DCall;
using testsupport::D3DFaults;

constexpr D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);

class DeviceFailureTest : public OffscreenDeviceTest {
protected:
    Direct3DFactory Factory() override { return testsupport::FaultyDirect3DCreate9; }

    void SetUp() override
    {
        D3DFaults().Clear();
        OffscreenDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(S_OK, D3DXCreateSprite(m_pDevice, &m_pSprite));
        m_pWhite = SolidTexture(8, 8, kWhite);
        ASSERT_NE(nullptr, m_pWhite);
    }

    void TearDown() override
    {
        D3DFaults().Clear();
        if (m_pWhite) {
            m_pWhite->Release();
        }
        if (m_pSprite) {
            m_pSprite->Release();
        }
        OffscreenDeviceTest::TearDown();
    }

    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        EXPECT_EQ(S_OK, m_pDevice->GetRenderState(state, &value));
        return value;
    }

    ID3DXSprite* m_pSprite = nullptr;
    IDirect3DTexture9* m_pWhite = nullptr;
};

TEST_F(DeviceFailureTest, TextureCreationFailureIsPassedOn)
{
    PngPicture picture{4, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(16, 128), {}, {}};
    static const std::vector<uint8_t> png = EncodePng(picture);
    static const ModuleResourceRegistration registration(RT_RCDATA, MAKEINTRESOURCEA(950), png.data(),
                                                         DWORD(png.size()));
    D3DFaults().Fail(D3DCall::CreateTexture, E_OUTOFMEMORY);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, D3DXCreateTextureFromResourceExA(m_pDevice, nullptr, MAKEINTRESOURCEA(950), 0, 0, 0, 0,
                                                              D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                              D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture));
    EXPECT_EQ(nullptr, texture);
}

// A failing draw ends the batch with its status, the caller's states come back all the same, and
// the next batch works.
TEST_F(DeviceFailureTest, FailedDrawIsReportedByEndWhichStillRestoresStates)
{
    ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE));
    ASSERT_EQ(S_OK, m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, kWhite));
    D3DFaults().Fail(D3DCall::DrawIndexedPrimitiveUP, D3DERR_DEVICELOST);
    EXPECT_EQ(D3DERR_DEVICELOST, m_pSprite->End());
    EXPECT_EQ(DWORD(D3DBLEND_ONE), RenderState(D3DRS_SRCBLEND));

    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, kWhite));
    EXPECT_EQ(S_OK, m_pSprite->End());
    EXPECT_EQ(1, D3DFaults().Failures(D3DCall::DrawIndexedPrimitiveUP));
    EXPECT_EQ(2, D3DFaults().Calls(D3DCall::DrawIndexedPrimitiveUP));
}

// A Begin that fails half way puts back what it changed and leaves no batch open.
TEST_F(DeviceFailureTest, FailedBeginLeavesNoBatchAndNoChangedState)
{
    ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW));
    D3DFaults().Fail(D3DCall::SetRenderState, E_FAIL, 1, 2); // the third state Begin sets
    EXPECT_EQ(E_FAIL, m_pSprite->Begin(0));
    EXPECT_EQ(DWORD(D3DCULL_CW), RenderState(D3DRS_CULLMODE));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->End());
    EXPECT_EQ(S_OK, m_pSprite->Begin(0));
    EXPECT_EQ(S_OK, m_pSprite->End());
}

TEST_F(DeviceFailureTest, FontReportsAFailedDrawAsZeroHeight)
{
    ID3DXFont* font = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateFontA(m_pDevice, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "MS UI Gothic",
                                    &font));
    RECT rect{0, 0, 100, 20};
    D3DFaults().Fail(D3DCall::DrawIndexedPrimitiveUP, D3DERR_DEVICELOST);
    EXPECT_EQ(0, font->DrawTextA(nullptr, "OK", -1, &rect, DT_LEFT, kWhite));
    EXPECT_EQ(12, font->DrawTextA(nullptr, "OK", -1, &rect, DT_LEFT, kWhite));

    // A new glyph whose atlas page cannot be made is a failed draw, not a crash; it works later.
    ID3DXFont* other = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateFontA(m_pDevice, 16, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "MS UI Gothic",
                                    &other));
    D3DFaults().Fail(D3DCall::CreateTexture, E_OUTOFMEMORY);
    EXPECT_EQ(0, other->DrawTextA(nullptr, "OK", -1, &rect, DT_LEFT, kWhite));
    EXPECT_EQ(16, other->DrawTextA(nullptr, "OK", -1, &rect, DT_LEFT, kWhite));
    other->Release();
    font->Release();
}

} // namespace
