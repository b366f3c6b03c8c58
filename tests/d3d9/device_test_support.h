// Helpers for device tests: a device with a back buffer of a given size, pixels read back through
// GetBackBuffer, and screen-space quads.
#pragma once

#include "offscreen_device.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace d3d9test {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

using testsupport::WindowedParameters;

// The back buffer as D3DCOLORs (from its B, G, R, A bytes), top row first.
std::vector<D3DCOLOR> ReadBackBuffer(IDirect3DDevice9* device, UINT* width = nullptr, UINT* height = nullptr);

// Two triangles (a list) covering [x0, x1) x [y0, y1) with texture coordinates 0..1.
void DrawQuad(IDirect3DDevice9* device, float x0, float y0, float x1, float y1, D3DCOLOR color);

// Fills every texel of a texture level with `texel` (D3DCOLOR, stored as B, G, R, A bytes).
void FillTextureLevel(IDirect3DTexture9* texture, UINT level, D3DCOLOR texel);

// Direct3D, and the one device a test creates with parameters of its own.
class Direct3DDeviceTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates m_device; `focus` is the focus window (the device window when the parameters name none).
    HRESULT Create(D3DPRESENT_PARAMETERS* parameters, HWND focus = nullptr);

    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

// A windowed offscreen device whose back buffer is kWidth x kHeight.
class OffscreenDeviceTest : public testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    D3DCOLOR Pixel(int x, int y);

    std::optional<testsupport::COffscreenDevice> m_offscreen;
    IDirect3DDevice9* m_device = nullptr;
};

} // namespace d3d9test
