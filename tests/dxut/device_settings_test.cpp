// The device settings offered for a request, from the adapter's modes and the window.
#include <device_settings.h>

#include <gtest/gtest.h>

namespace {

// Feeds BuildDeviceSettings with a made-up request and adapter and checks the settings it fills
// in, without creating a window or a device. Request() supplies the window's side, with a fixed
// client area and desktop mode, and Adapter() the list of modes; each test varies the request and
// compares the result. The window handle is an arbitrary number that is only passed through and
// compared.
const HWND kWindow = reinterpret_cast<HWND>(uintptr_t{0x4321});
const D3DDISPLAYMODE kDesktop{1024, 768, 60, D3DFMT_X8R8G8B8};

CD3DEnumAdapterInfo Adapter()
{
    // 800x600 and 1024x768 each come with two refresh rates, to test the choice between them.
    // 1280x1024 is listed only in a format other than the desktop's.
    return CD3DEnumAdapterInfo{0,
                               {{640, 480, 60, D3DFMT_X8R8G8B8},
                                {800, 600, 56, D3DFMT_X8R8G8B8},
                                {800, 600, 72, D3DFMT_X8R8G8B8},
                                {1024, 768, 60, D3DFMT_X8R8G8B8},
                                {1024, 768, 75, D3DFMT_X8R8G8B8},
                                {1280, 1024, 60, D3DFMT_R5G6B5}}};
}

dxut::DeviceRequest Request(bool windowed, UINT width, UINT height)
{
    dxut::DeviceRequest request;
    request.windowed = windowed;
    request.width = width;
    request.height = height;
    request.deviceWindow = kWindow;
    // Unlike the desktop and every listed mode, so a back buffer of 400x300 can only have come
    // from the client area.
    request.clientSize = SIZE{400, 300};
    request.desktopMode = kDesktop;
    return request;
}

} // namespace

TEST(DeviceSettings, SizesTheBackBufferAsRequested)
{
    struct Case {
        const char* name;
        bool windowed;
        UINT width, height;
        UINT expectedWidth, expectedHeight, expectedRefresh;
    };
    // Direct3D 9 requires a refresh rate of 0 for windowed devices. In full screen the desktop's
    // rate wins where it is listed, so 1024x768 gets 60 and not 75; 800x600 has no 60, so the
    // higher of 56 and 72 is taken.
    const Case cases[] = {
        {"windowed at the client size", true, 0, 0, 400, 300, 0},
        {"windowed at a given size", true, 800, 600, 800, 600, 0},
        {"full screen at the desktop", false, 0, 0, 1024, 768, 60},
        {"full screen, the desktop's rate listed", false, 1024, 768, 1024, 768, 60},
        {"full screen, the highest listed rate", false, 800, 600, 800, 600, 72},
    };
    const CD3DEnumAdapterInfo adapter = Adapter();
    for (const Case& c : cases) {
        DXUTDeviceSettings settings{};
        ASSERT_EQ(S_OK, dxut::BuildDeviceSettings(Request(c.windowed, c.width, c.height), adapter, &settings))
            << c.name;
        EXPECT_EQ(c.expectedWidth, settings.pp.BackBufferWidth) << c.name;
        EXPECT_EQ(c.expectedHeight, settings.pp.BackBufferHeight) << c.name;
        EXPECT_EQ(c.expectedRefresh, settings.pp.FullScreen_RefreshRateInHz) << c.name;
        EXPECT_EQ(c.windowed ? TRUE : FALSE, settings.pp.Windowed) << c.name;
        EXPECT_EQ(kDesktop.Format, settings.AdapterFormat) << c.name;
    }
}

TEST(DeviceSettings, OffersAHardwareDeviceWithOneX8R8G8B8BackBuffer)
{
    DXUTDeviceSettings settings{};
    ASSERT_EQ(S_OK, dxut::BuildDeviceSettings(Request(true, 0, 0), Adapter(), &settings));
    EXPECT_EQ(D3DDEVTYPE_HAL, settings.DeviceType);
    EXPECT_EQ(D3DCREATE_HARDWARE_VERTEXPROCESSING, settings.BehaviorFlags);
    EXPECT_EQ(D3DFMT_X8R8G8B8, settings.pp.BackBufferFormat);
    EXPECT_EQ(1u, settings.pp.BackBufferCount);
    EXPECT_EQ(D3DPRESENT_INTERVAL_DEFAULT, settings.pp.PresentationInterval);
    EXPECT_EQ(D3DMULTISAMPLE_NONE, settings.pp.MultiSampleType);
    EXPECT_EQ(TRUE, settings.pp.EnableAutoDepthStencil);
    EXPECT_EQ(D3DFMT_D24S8, settings.pp.AutoDepthStencilFormat);
    EXPECT_EQ(kWindow, settings.pp.hDeviceWindow);
}

TEST(DeviceSettings, RefusesAFullScreenSizeTheAdapterDoesNotListInTheDesktopFormat)
{
    const CD3DEnumAdapterInfo adapter = Adapter();
    // The first size is not listed at all, the second only as R5G6B5, and the third is smaller
    // than any mode. The first element names the pair type for the whole list.
    for (auto [width, height] : {std::pair<UINT, UINT>{1000, 700}, {1280, 1024}, {320, 240}}) {
        DXUTDeviceSettings settings{};
        EXPECT_EQ(DXUTERR_NOCOMPATIBLEDEVICES,
                  dxut::BuildDeviceSettings(Request(false, width, height), adapter, &settings))
            << width << "x" << height;
    }
}

TEST(DeviceSettings, NeverOffersAnEmptyWindowedBackBuffer)
{
    dxut::DeviceRequest request = Request(true, 0, 0);
    // A minimised window can have such a client area. Direct3D 9 reads a zero back buffer size as
    // a request to use the window's, so each side is raised to 1.
    request.clientSize = SIZE{0, 0};
    DXUTDeviceSettings settings{};
    ASSERT_EQ(S_OK, dxut::BuildDeviceSettings(request, Adapter(), &settings));
    EXPECT_EQ(1u, settings.pp.BackBufferWidth);
    EXPECT_EQ(1u, settings.pp.BackBufferHeight);
}
