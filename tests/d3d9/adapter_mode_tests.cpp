// Adapter 0's display modes under an X server: the XRandR modes of the primary output.
#include "device_test_support.h"

#include "win32/x_display.h"

#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

using Mode = std::tuple<UINT, UINT, UINT>;

// The primary output's modes as XRandR reports them (the first output when none is primary).
std::set<Mode> RandrModes()
{
    Display* display = xwin::XDisplay();
    const ::Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    std::set<Mode> modes;
    RROutput output = XRRGetOutputPrimary(display, root);
    if (output == None)
        output = resources->outputs[0];
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    // The output lists its modes by id only; size and timing stand in the screen resources, so
    // each id is looked up there.
    for (int i = 0; i < info->nmode; ++i)
        for (int m = 0; m < resources->nmode; ++m)
            if (resources->modes[m].id == info->modes[i]) {
                const XRRModeInfo& mode = resources->modes[m];
                const double total = double(mode.hTotal) * mode.vTotal;
                // The refresh rate is the pixel clock over the pixels of a whole frame, blanking
                // included: 65 MHz / (1344 x 806) is 60.004, rounded to 60. A mode without totals
                // counts as 0 Hz.
                const UINT refresh = total > 0 ? static_cast<UINT>(std::lround(mode.dotClock / total)) : 0;
                // The set merges modes that differ only in timing details but share size and
                // rounded rate.
                modes.insert({mode.width, mode.height, refresh});
            }
    XRRFreeOutputInfo(info);
    XRRFreeScreenResources(resources);
    return modes;
}

// Both display formats must list exactly the XRandR set, whatever the order.
TEST(AdapterModes, AreThePrimaryOutputsModesInBothFormats)
{
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    const std::set<Mode> expected = RandrModes();
    ASSERT_FALSE(expected.empty());
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        const UINT count = direct3d->GetAdapterModeCount(0, format);
        std::set<Mode> listed;
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            ASSERT_EQ(direct3d->EnumAdapterModes(0, format, i, &mode), D3D_OK);
            EXPECT_EQ(mode.Format, format);
            listed.insert({mode.Width, mode.Height, mode.RefreshRate});
        }
        // The set drops duplicates, so a mode enumerated twice would make it smaller than count.
        EXPECT_EQ(listed.size(), count) << "modes are listed once";
        EXPECT_EQ(listed, expected);
        D3DDISPLAYMODE mode{};
        // Valid indices run from 0 to count - 1, so count itself is the first one refused.
        EXPECT_EQ(direct3d->EnumAdapterModes(0, format, count, &mode), D3DERR_INVALIDCALL);
    }
    // A format with alpha is no display format, and only adapter 0 has modes: both give a count of
    // 0, not an error.
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(direct3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 0u);
    direct3d->Release();
}

// Needs an X screen of 1024 x 768; the refresh rate is not fixed but must belong to one of the
// primary output's modes.
TEST(AdapterModes, CurrentModeIsTheScreensMode)
{
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(RandrModes().count({mode.Width, mode.Height, mode.RefreshRate}), 1u);
    EXPECT_EQ(direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    EXPECT_EQ(direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    // A 16-bit display format with a 32-bit back buffer is refused; the matching pairs above are
    // accepted.
    EXPECT_EQ(direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
    direct3d->Release();
}

} // namespace
