// Direct3D without any X server: offscreen devices work, the adapter lists no modes, full screen is
// refused.
#include "device_test_support.h"

#include <cstdlib>

namespace {

using d3d9test::WindowedParameters;

// These tests must run as on a machine without a display, whatever the environment says; the X
// connection is opened lazily, after this.
const bool g_displayUnset = (unsetenv("DISPLAY"), true);

// The tests run Direct3D with no X display: DISPLAY is removed while static objects are
// initialised, before a test can start Direct3D. The fixture owns one IDirect3D9 for each test,
// and devices are created with a null window, so their drawing is checked by reading the back
// buffer. Refusals are checked by their exact error code, and often also by the device pointer
// being null afterwards. The last two tests call Direct3DCreate9 themselves instead of using the
// fixture.
class Direct3DWithoutX : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_displayUnset);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
    }
    void TearDown() override
    {
        // Google Test calls this even when SetUp has failed, so the pointer can still be null.
        if (m_direct3d)
            m_direct3d->Release();
    }
    IDirect3D9* m_direct3d = nullptr;
};

TEST_F(Direct3DWithoutX, HasOneAdapterWithoutModes)
{
    EXPECT_EQ(m_direct3d->GetAdapterCount(), 1u);
    EXPECT_EQ(m_direct3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    EXPECT_EQ(m_direct3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    D3DDISPLAYMODE mode{};
    // With no modes, index 0 is already past the end, hence an invalid call; asking for the
    // current mode is a valid question without an answer, hence not available.
    EXPECT_EQ(m_direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_direct3d->GetAdapterDisplayMode(0, &mode), D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3DWithoutX, FullScreenDeviceIsRefused)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(800, 600);
    p.Windowed = FALSE;
    // Starts as a non-null value that is never dereferenced, so the check below proves that a
    // refused creation writes null and does not just leave the pointer alone.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(m_direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
              D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3DWithoutX, OffscreenDeviceNeedsAnExplicitSize)
{
    // A size of 0 asks for the window's own size, and here there is no window to take it from.
    D3DPRESENT_PARAMETERS p = WindowedParameters(0, 0);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
}

TEST_F(Direct3DWithoutX, CreateDeviceRejectsBadArguments)
{
    struct Case {
        const char* name;
        UINT adapter;
        D3DDEVTYPE type;
        DWORD flags;
        HRESULT expected;
    };
    // Each row differs from a valid call in one argument, so the expected code can be put down to
    // that argument.
    const Case cases[] = {
        {"second adapter", 1, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
        {"reference device", 0, D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_NOTAVAILABLE},
        {"no vertex processing flag", 0, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
        {"two vertex processing flags", 0, D3DDEVTYPE_HAL,
         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = WindowedParameters(32, 32);
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_direct3d->CreateDevice(c.adapter, c.type, nullptr, c.flags, &p, &device), c.expected) << c.name;
        EXPECT_EQ(device, nullptr) << c.name;
    }
    D3DPRESENT_PARAMETERS p = WindowedParameters(32, 32);
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, &device),
              D3DERR_INVALIDCALL);
}

TEST_F(Direct3DWithoutX, ReportsCapabilities)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(m_direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_NE(caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA, 0u);
    EXPECT_NE(caps.DestBlendCaps & D3DPBLENDCAPS_ONE, 0u);
    EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP, 0u);
    EXPECT_EQ(m_direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    // Differs from the accepted call above only in the display format: alpha may belong to the
    // back buffer but not to the display.
    EXPECT_EQ(m_direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
}

TEST(Direct3DCreate9Test, RejectsAnotherSdkVersion) { EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr); }

TEST(Direct3DCreate9Test, TwoDevicesLiveSideBySide)
{
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS a = WindowedParameters(8, 8), b = WindowedParameters(16, 16);
    IDirect3DDevice9 *first = nullptr, *second = nullptr;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &a, &first), D3D_OK);
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &b, &second), D3D_OK);
    ASSERT_EQ(first->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(second->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0), D3D_OK);
    // Both devices are cleared before either is read, so a target shared between them would show
    // here as blue instead of red.
    EXPECT_EQ(d3d9test::ReadBackBuffer(first).at(0), D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(d3d9test::ReadBackBuffer(second).at(0), D3DCOLOR_XRGB(0, 0, 255));
    // Release returns the references left, so 0 shows that nothing else holds the device; second
    // must still draw after it is gone.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(d3d9test::ReadBackBuffer(second).at(0), D3DCOLOR_XRGB(0, 255, 0));
    EXPECT_EQ(second->Release(), 0u);
    // 0 here shows that both devices have given back any reference they held on direct3d.
    EXPECT_EQ(direct3d->Release(), 0u);
}

} // namespace
