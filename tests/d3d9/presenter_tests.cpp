// The scaled present's placement: the back buffer's aspect kept, centred, bars on two sides.
#include "d3d9/presenter.h"

#include <gtest/gtest.h>

namespace {

TEST(AspectFitRect, KeepsTheSourceAspectCentred)
{
    struct Case {
        int sw, sh, dw, dh;
        RECT expected; // GL window coordinates: top is the lower edge
    };
    const Case cases[] = {
        {800, 600, 1024, 768, {0, 0, 1024, 768}},  // same aspect: fills
        {640, 480, 640, 480, {0, 0, 640, 480}},    // same size
        {1280, 720, 1024, 768, {0, 96, 1024, 672}}, // wider: bars above and below
        {600, 600, 1024, 768, {128, 0, 896, 768}},  // narrower: bars left and right
        {100, 50, 33, 100, {0, 41, 33, 58}},        // rounding of an odd fit
    };
    for (const Case& c : cases) {
        const RECT r = d3d9gl::AspectFitRect(c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(r.left, c.expected.left) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.top, c.expected.top) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.right, c.expected.right) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
    }
    const RECT empty = d3d9gl::AspectFitRect(0, 10, 100, 100);
    EXPECT_EQ(empty.right - empty.left, 0);
}

} // namespace
