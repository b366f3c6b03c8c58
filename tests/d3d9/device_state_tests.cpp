// Tracked device state: defaults, accepted values, scenes, viewport and scissor rectangle.
#include "device_test_support.h"

namespace {

using d3d9test::OffscreenDeviceTest;

using DeviceState = OffscreenDeviceTest;

// One state with one value: the expected default in one test, the value to set in another.
struct StateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

TEST_F(DeviceState, RenderStatesStartAtTheirDefaults)
{
    const StateValue defaults[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE}, // no depth buffer was asked for
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SCISSORTESTENABLE, FALSE},
        {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    };
    for (const StateValue& d : defaults) {
        // The marker is not the default of a listed state, so a getter that returns D3D_OK without
        // writing the value fails the comparison.
        DWORD value = 0xdeadbeef;
        ASSERT_EQ(m_device->GetRenderState(d.state, &value), D3D_OK) << d.state;
        EXPECT_EQ(value, d.value) << d.state;
    }
}

// Sets accepted values first and leaves them in place. Several of the refused writes then run
// against non-default states, so falling back to a default would show as well as storing the bad
// value: D3DRS_ALPHAREF must still be 255, not 0 or 256.
TEST_F(DeviceState, ValidValuesAreKeptInvalidOnesRefused)
{
    // Several values sit on the edge of what is accepted: 255 for the alpha reference,
    // D3DBLEND_SRCALPHASAT (11) for a blend factor, D3DBLENDOP_MAX (5) for the blend operation,
    // and a write mask of 0, which lets no colour channel through.
    const StateValue valid[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHASAT}, {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHAREF, 255},          {D3DRS_ZENABLE, D3DZB_USEW},            {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_LIGHTING, FALSE},        {D3DRS_FILLMODE, D3DFILL_WIREFRAME},    {D3DRS_COLORWRITEENABLE, 0},
        {D3DRS_BLENDOP, D3DBLENDOP_MAX},
    };
    for (const StateValue& v : valid) {
        ASSERT_EQ(m_device->SetRenderState(v.state, v.value), D3D_OK) << v.state;
        DWORD value = 0;
        ASSERT_EQ(m_device->GetRenderState(v.state, &value), D3D_OK);
        EXPECT_EQ(value, v.value) << v.state;
    }
    // Many entries are one step outside the range: blend factor 12 after 11, comparison 9 after
    // D3DCMP_ALWAYS (8), cull mode 4 after D3DCULL_CCW (3), 2 for a Boolean, and 0x10, a fifth bit
    // where the write mask has four. The last two use state numbers that are not in the
    // enumeration.
    const StateValue invalid[] = {
        {D3DRS_SRCBLEND, 0},         {D3DRS_DESTBLEND, 12},        {D3DRS_ALPHAREF, 256},
        {D3DRS_ALPHAFUNC, 0},        {D3DRS_ZFUNC, 9},             {D3DRS_CULLMODE, 4},
        {D3DRS_ALPHABLENDENABLE, 2}, {D3DRS_ZENABLE, 3},           {D3DRS_BLENDOP, 6},
        {D3DRS_COLORWRITEENABLE, 0x10}, {D3DRS_FILLMODE, 0},       {D3DRS_SHADEMODE, 3},
        {static_cast<D3DRENDERSTATETYPE>(1), 0}, {static_cast<D3DRENDERSTATETYPE>(300), 0},
    };
    for (const StateValue& v : invalid) {
        // Both variables start at 0, so for state 300, whose getter refuses, they still compare
        // equal if nothing is written.
        DWORD before = 0;
        m_device->GetRenderState(v.state, &before);
        EXPECT_EQ(m_device->SetRenderState(v.state, v.value), D3DERR_INVALIDCALL) << v.state << " = " << v.value;
        DWORD after = 0;
        m_device->GetRenderState(v.state, &after);
        EXPECT_EQ(after, before) << v.state;
    }
    DWORD value = 0;
    EXPECT_EQ(m_device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(300), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ZENABLE, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceState, SamplerStatesStartAtTheirDefaults)
{
    const std::pair<D3DSAMPLERSTATETYPE, DWORD> defaults[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
                                                              {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
                                                              {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
                                                              {D3DSAMP_MINFILTER, D3DTEXF_POINT},
                                                              {D3DSAMP_MIPFILTER, D3DTEXF_NONE}};
    for (const auto& [type, expected] : defaults) {
        DWORD value = 0xdeadbeef;
        ASSERT_EQ(m_device->GetSamplerState(0, type, &value), D3D_OK);
        EXPECT_EQ(value, expected) << type;
    }
    // Address mode 4 is one past D3DTADDRESS_CLAMP (3), and filter 3 in the next line is one past
    // D3DTEXF_LINEAR (2); the device takes neither.
    EXPECT_EQ(m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, 3), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(13), 0), D3DERR_INVALIDCALL);
}

// A refused call must not change whether a scene is open. The second BeginScene fails but the
// first scene stays open, so exactly one EndScene succeeds afterwards; the closing pair shows that
// a refused EndScene does not block a new scene.
TEST_F(DeviceState, ScenesDoNotNest)
{
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
}

TEST_F(DeviceState, ViewportAndScissorCoverTheBackBufferAndStayInside)
{
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.Height, kHeight);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    RECT scissor{};
    ASSERT_EQ(m_device->GetScissorRect(&scissor), D3D_OK);
    EXPECT_EQ(scissor.right, static_cast<LONG>(kWidth));
    EXPECT_EQ(scissor.bottom, static_cast<LONG>(kHeight));

    // Only the offset is too much: 1 + 64 = 65 goes past the 64-pixel width.
    const D3DVIEWPORT9 tooWide{1, 0, kWidth, kHeight, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // Depth bounds must lie in 0 to 1, so a MaxZ of 2 is refused even though the rectangle fits.
    const D3DVIEWPORT9 badDepth{0, 0, 8, 8, 0.0f, 2.0f};
    EXPECT_EQ(m_device->SetViewport(&badDepth), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetViewport(nullptr), D3DERR_INVALIDCALL);
    const D3DVIEWPORT9 part{4, 4, 8, 8, 0.25f, 0.75f};
    ASSERT_EQ(m_device->SetViewport(&part), D3D_OK);
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 4u);
    EXPECT_EQ(viewport.MinZ, 0.25f);
    const RECT inverted{10, 10, 5, 20};
    EXPECT_EQ(m_device->SetScissorRect(&inverted), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetScissorRect(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceState, OnlyPretransformedVertexFormatsAreAccepted)
{
    const DWORD accepted[] = {0, D3DFVF_XYZRHW, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DFVF_XYZRHW | D3DFVF_TEX1,
                              d3d9test::kScreenVertexFvf};
    for (DWORD fvf : accepted) {
        EXPECT_EQ(m_device->SetFVF(fvf), D3D_OK) << fvf;
        DWORD value = 0xdeadbeef;
        ASSERT_EQ(m_device->GetFVF(&value), D3D_OK);
        EXPECT_EQ(value, fvf);
    }
    // D3DFVF_XYZ positions still need a transform, so this is refused although diffuse is accepted
    // beside D3DFVF_XYZRHW. In the next line the position is fine, but 0x200 is not part of an
    // accepted format; D3DFVF_TEX1 is 0x100.
    EXPECT_EQ(m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetFVF(D3DFVF_XYZRHW | 0x200), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetFVF(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceState, DeviceReportsCapsAndModeArguments)
{
    // Starts zeroed, so D3DDEVTYPE_HAL (1) can only come from the call.
    D3DCAPS9 caps{};
    EXPECT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(m_device->GetDeviceCaps(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetDisplayMode(1, nullptr), D3DERR_INVALIDCALL);
}

} // namespace
