// A steady frame (clear, states, texture, one indexed batch, present) allocates no memory in the
// Direct3D layer once the first frames have sized its buffers.
#include "device_test_support.h"
#include "heap_allocation_count.h"

#include <vector>

namespace {

using d3d9test::OffscreenDeviceTest;
using d3d9test::ScreenVertex;

// SetUp builds the texture, vertices and indices once, Frame replays the same calls with them, and
// the test compares the heap counter before and after a run of frames. The arrays are filled
// before measuring starts, so their growth does not count. Frame returns true only if every
// Direct3D call in it succeeded, without which a count of zero would prove nothing.
class SteadyFrame : public OffscreenDeviceTest {
protected:
    void SetUp() override
    {
        OffscreenDeviceTest::SetUp();
        ASSERT_EQ(m_device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr), D3D_OK);
        for (UINT q = 0; q < kQuads; ++q) {
            // A row holds 32 quads of 2 x 2 pixels: quad 33 starts at 2, 2, and all 640 cover 64 x
            // 40 pixels.
            const float x = static_cast<float>(q % 32) * 2, y = static_cast<float>(q / 32) * 2;
            const D3DCOLOR c = D3DCOLOR_ARGB(255, 255, 55, 55);
            m_vertices.insert(m_vertices.end(), {{x, y, 0, 1, c, 0, 0}, {x + 2, y, 0, 1, c, 1, 0},
                                                 {x, y + 2, 0, 1, c, 0, 1}, {x + 2, y + 2, 0, 1, c, 1, 1}});
            // The two triangles share the edge between corners 1 and 2. The highest index is 639 *
            // 4 + 3 = 2559, well within 16 bits.
            for (uint16_t i : {0, 1, 2, 1, 3, 2})
                m_indices.push_back(static_cast<uint16_t>(q * 4 + i));
        }
    }
    void TearDown() override
    {
        if (m_texture)
            m_texture->Release();
        OffscreenDeviceTest::TearDown();
    }
    bool Frame()
    {
        bool ok = m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0) == D3D_OK;
        // The &= does not short-circuit, so a failed call does not shorten the frame.
        ok &= m_device->BeginScene() == D3D_OK;
        ok &= m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE) == D3D_OK;
        ok &= m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA) == D3D_OK;
        ok &= m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE) == D3D_OK;
        ok &= m_device->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK;
        ok &= m_device->SetTexture(0, m_texture) == D3D_OK;
        ok &= m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR) == D3D_OK;
        ok &= m_device->SetFVF(d3d9test::kScreenVertexFvf) == D3D_OK;
        ok &= m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kQuads * 4, kQuads * 2, m_indices.data(),
                                               D3DFMT_INDEX16, m_vertices.data(), sizeof(ScreenVertex)) == D3D_OK;
        ok &= m_device->SetTexture(0, nullptr) == D3D_OK;
        ok &= m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE) == D3D_OK;
        ok &= m_device->EndScene() == D3D_OK;
        ok &= m_device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
        return ok;
    }

    static constexpr UINT kQuads = 640;
    IDirect3DTexture9* m_texture = nullptr;
    std::vector<ScreenVertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

TEST_F(SteadyFrame, AllocatesNothing)
{
    // The first frames size our buffers, and the GL driver compiles its pipeline variants (Mesa's
    // llvmpipe compiles with LLVM, which allocates through operator new).
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Frame());
    const uint64_t before = HeapAllocationCount();
    bool ok = true;
    for (int i = 0; i < 20; ++i)
        ok &= Frame();
    // The count is taken before the assertions, so nothing that the test framework allocates in
    // them is included.
    const uint64_t allocations = HeapAllocationCount() - before;
    ASSERT_TRUE(ok);
    EXPECT_EQ(allocations, 0u);
}

} // namespace
