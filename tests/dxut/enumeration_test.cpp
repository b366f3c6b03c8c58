// Display-mode enumeration over an adapter with a chosen list of modes.
#include "fake_direct3d.h"

#include <DXUT.h>

#include <gtest/gtest.h>

#include <tuple>

namespace {

D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE{width, height, refresh, format};
}

// Puts the fields in the order the enumeration is expected to sort by: width, height, format,
// refresh rate. The mode struct has no equality operator of its own, while a tuple can be compared
// and printed by GoogleTest.
auto Key(const D3DDISPLAYMODE& mode)
{
    return std::make_tuple(mode.Width, mode.Height, static_cast<DWORD>(mode.Format), mode.RefreshRate);
}

// Runs one enumeration over a fake adapter and hands back the mode list of adapter 0. The list is
// returned by value because the fake and the enumeration both end with this call. The checks are
// EXPECT, not ASSERT, since ASSERT can't be used in a function that returns a value; hence the
// fallback to an empty list.
std::vector<D3DDISPLAYMODE> Enumerated(std::vector<D3DDISPLAYMODE> adapterModes)
{
    CFakeDirect3D direct3D(std::move(adapterModes));
    CD3DEnumeration enumeration;
    EXPECT_EQ(S_OK, enumeration.Enumerate(&direct3D));
    CD3DEnumAdapterInfo* adapter = enumeration.GetAdapterInfo(0);
    EXPECT_NE(nullptr, adapter);
    return adapter ? adapter->displayModeList : std::vector<D3DDISPLAYMODE>{};
}

} // namespace

TEST(Enumeration, KeepsModesOfAtLeast640x480OrderedByWidthHeightFormatRefresh)
{
    // Twelve modes go in, out of order, and four must drop out: 320x240, 640x400 (too low),
    // 600x800 (too narrow despite its height) and 639x480 (one pixel short).
    const std::vector<D3DDISPLAYMODE> modes = Enumerated({
        Mode(1024, 768, 75), Mode(640, 480, 60), Mode(320, 240, 60), Mode(1024, 768, 60, D3DFMT_R5G6B5),
        Mode(800, 600, 60), Mode(640, 400, 70), Mode(600, 800, 60), Mode(1024, 600, 60), Mode(1024, 768, 60),
        Mode(1280, 480, 60), Mode(639, 480, 60), Mode(800, 600, 56, D3DFMT_R5G6B5),
    });
    // Format ranks before refresh rate: X8R8G8B8 is 22 and R5G6B5 is 23, so 800x600 at 60 Hz in
    // the first comes before 56 Hz in the second.
    const std::vector<D3DDISPLAYMODE> expected = {
        Mode(640, 480, 60),   Mode(800, 600, 60),  Mode(800, 600, 56, D3DFMT_R5G6B5), Mode(1024, 600, 60),
        Mode(1024, 768, 60),  Mode(1024, 768, 75), Mode(1024, 768, 60, D3DFMT_R5G6B5), Mode(1280, 480, 60),
    };
    // Must stop the test on a mismatch, or the loop could index past the end of modes.
    ASSERT_EQ(expected.size(), modes.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Key(expected[i]), Key(modes[i])) << "mode " << i;
}

TEST(Enumeration, ListsARepeatedModeOnce)
{
    const std::vector<D3DDISPLAYMODE> modes = Enumerated({Mode(800, 600, 60), Mode(800, 600, 60), Mode(800, 600, 60)});
    EXPECT_EQ(1u, modes.size());
}

TEST(Enumeration, KnowsOnlyTheAdaptersTheSystemHas)
{
    CFakeDirect3D direct3D({Mode(800, 600, 60)});
    CD3DEnumeration enumeration;
    ASSERT_EQ(S_OK, enumeration.Enumerate(&direct3D));
    EXPECT_EQ(1u, enumeration.GetAdapterInfoList().size());
    EXPECT_EQ(nullptr, enumeration.GetAdapterInfo(1));
    // A second enumeration replaces the first rather than adding to it.
    ASSERT_EQ(S_OK, enumeration.Enumerate(&direct3D));
    EXPECT_EQ(1u, enumeration.GetAdapterInfoList().size());
    EXPECT_EQ(1u, enumeration.GetAdapterInfo(0)->displayModeList.size());
}
