// Once a frame's sprites and texts have been drawn once, drawing the same again takes nothing from
// the heap: the batcher and the font reuse their buffers and glyphs.
#include "heap_allocation_count.h"
#include "recording_device.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

namespace {

// Byte strings with values above 0x7F next to plain ASCII ones, so both kinds pass through the
// font.
const char* const kTexts[] = {"\x89\xe6\x96\xca\x89\xf0\x91\x9c\x93\x78", "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b",
                              "1024 x 768", "OK"};

class SteadyFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, D3DXCreateSprite(&m_device, &m_pSprite));
        ASSERT_EQ(S_OK, D3DXCreateFontA(&m_device, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                        "MS UI Gothic", &m_pFont));
        ASSERT_EQ(S_OK, m_device.CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pParticle, nullptr));
        ASSERT_EQ(S_OK, m_device.CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pOther, nullptr));
    }

    void TearDown() override
    {
        // Pointers are still null if SetUp stopped part way.
        for (IUnknown* object : std::initializer_list<IUnknown*>{m_pSprite, m_pFont, m_pParticle, m_pOther}) {
            if (object) {
                object->Release();
            }
        }
    }

    // The particle pass and a dialog's text: many sprites of one texture, then mixed runs and text.
    void DrawFrame()
    {
        m_device.ForgetRenderStates(); // what the double records of a frame takes no memory of the next
        ASSERT_EQ(S_OK, m_pSprite->Begin(0));
        for (int i = 0; i < 5000; ++i) {
            const D3DXVECTOR2 centre(32, 32);
            const D3DXVECTOR2 scaling(0.5f, 0.5f);
            const D3DXVECTOR2 translation(float(i % 640), float(i % 480));
            D3DXMATRIX m;
            D3DXMatrixTransformation2D(&m, &centre, 0, &scaling, nullptr, 0, &translation);
            ASSERT_EQ(S_OK, m_pSprite->SetTransform(&m));
            ASSERT_EQ(S_OK, m_pSprite->Draw(m_pParticle, nullptr, nullptr, nullptr, 0xFFFF3737u));
        }
        ASSERT_EQ(S_OK, m_pSprite->End());

        ASSERT_EQ(S_OK, m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        ASSERT_EQ(S_OK, m_pSprite->SetTransform(&identity));
        for (const char* text : kTexts) {
            ASSERT_EQ(S_OK, m_pSprite->Draw(m_pOther, nullptr, nullptr, nullptr, 0x33FFFFFFu));
            RECT rect{20, 30, 120, 50};
            ASSERT_GT(m_pFont->DrawTextA(m_pSprite, text, -1, &rect, DT_LEFT | DT_VCENTER | DT_WORDBREAK,
                                         0xFFFFFFFFu),
                      0);
        }
        ASSERT_EQ(S_OK, m_pSprite->End());
        RECT rect{0, 0, 200, 20};
        ASSERT_GT(m_pFont->DrawTextA(nullptr, kTexts[0], -1, &rect, DT_CENTER, 0xFFFFFFFFu), 0);
    }

    // Accepts every call and draws nothing: the heap use seen is the D3DX code's own.
    testsupport::CRecordingDevice m_device;
    ID3DXSprite* m_pSprite = nullptr;
    ID3DXFont* m_pFont = nullptr;
    IDirect3DTexture9* m_pParticle = nullptr;
    IDirect3DTexture9* m_pOther = nullptr;
};

TEST_F(SteadyFrameTest, SecondFrameAllocatesNothing)
{
    DrawFrame();
    const uint64_t before = HeapAllocationCount();
    DrawFrame();
    EXPECT_EQ(HeapAllocationCount(), before);
    EXPECT_GT(m_device.Faults().Calls(testsupport::D3DCall::DrawIndexedPrimitiveUP), 0);
}

} // namespace
