// One frame of N additive, textured quads drawn as one indexed batch on an offscreen device, as the
// sprite batcher draws particles: frame time and GL draw calls per frame.
#include "d3d9/draw_statistics.h"

#include <d3d9.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Positions are already in pixels and skip the vertex transform. The member order and the 28-byte
// size must match the FVF code and stride that Frame() passes, or the device reads colours and
// texture coordinates from the wrong bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

class OffscreenScene {
public:
    explicit OffscreenScene(UINT quads) : m_quads(quads)
    {
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 1024;
        p.BackBufferHeight = 768;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = TRUE;
        // Present does not wait for the display's refresh, which would otherwise set the frame
        // time.
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // The calls run in order and stop at the first failure. An early return leaves m_texture
        // null, which is what IsReady() checks, and the arrays empty.
        if (!m_direct3d ||
            m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device) != D3D_OK ||
            m_device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr) != D3D_OK)
            return;
        for (UINT q = 0; q < quads; ++q) {
            // 992 and 736 are the back buffer's size less the 32-pixel quad, so each quad lies
            // fully inside it. Quad 27 lands at x = 999 % 992 = 7 and y = 1431 % 736 = 695.
            const float x = static_cast<float>((q * 37) % 992), y = static_cast<float>((q * 53) % 736);
            const D3DCOLOR c = D3DCOLOR_ARGB(255, 255, 55, 55);
            m_vertices.insert(m_vertices.end(), {{x, y, 0, 1, c, 0, 0}, {x + 32, y, 0, 1, c, 1, 0},
                                                 {x, y + 32, 0, 1, c, 0, 1}, {x + 32, y + 32, 0, 1, c, 1, 1}});
            // Both triangles, 0-1-2 and 1-3-2, run clockwise on screen, so default culling keeps
            // them. Quad 3 owns vertices 12 to 15 and adds 12, 13, 14, 13, 15, 14.
            for (uint32_t i : {0u, 1u, 2u, 1u, 3u, 2u})
                m_indices.push_back(q * 4 + i);
        }
    }
    ~OffscreenScene()
    {
        // A failed constructor leaves some of these null; the others are released in reverse order
        // of creation.
        if (m_texture)
            m_texture->Release();
        if (m_device)
            m_device->Release();
        if (m_direct3d)
            m_direct3d->Release();
    }
    bool IsReady() const { return m_texture != nullptr; }

    void Frame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
        m_device->BeginScene();
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        // A destination factor of one adds each quad to what is already there, so overlapping
        // quads brighten up to the channel limit.
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        m_device->SetTexture(0, m_texture);
        m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_quads * 4, m_quads * 2, m_indices.data(),
                                         D3DFMT_INDEX32, m_vertices.data(), sizeof(ScreenVertex));
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    void Finish()
    {
        // Reading one pixel waits until the GPU has drawn the frame.
        IDirect3DSurface9* surface = nullptr;
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        const RECT one{0, 0, 1, 1};
        D3DLOCKED_RECT locked{};
        if (surface->LockRect(&locked, &one, D3DLOCK_READONLY) == D3D_OK)
            surface->UnlockRect();
        surface->Release();
    }

private:
    UINT m_quads;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    std::vector<ScreenVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

void BM_AdditiveBatchFrame(benchmark::State& state)
{
    OffscreenScene scene(static_cast<UINT>(state.range(0)));
    if (!scene.IsReady()) {
        state.SkipWithError("no offscreen Direct3D device");
        return;
    }
    // Taken after the setup, so the difference covers the timed frames alone.
    const uint64_t drawsBefore = d3d9gl::GlDrawCallCount();
    for (auto _ : state) {
        scene.Frame();
        scene.Finish();
    }
    state.counters["gl_draws_per_frame"] = benchmark::Counter(
        static_cast<double>(d3d9gl::GlDrawCallCount() - drawsBefore) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdditiveBatchFrame)->Arg(256)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
