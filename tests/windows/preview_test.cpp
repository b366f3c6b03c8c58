// The live miniature inside a window of another program: it covers that window exactly, keeps every
// other copy out, and ends when the window is destroyed.
#include "scr_process.h"
#include "test_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace scrtest {
namespace {

TEST(PreviewScr, CoversTheChildWindowKeepsOtherCopiesOutAndEndsWithTheWindow)
{
    CScrInstall install;
    CParentWindow host("Sparkdrift test preview host", RECT{20, 20, 172, 132});
    CScrProcess preview(install, "/p " + std::to_string(reinterpret_cast<uintptr_t>(host.Child())));
    ASSERT_TRUE(preview.Started());
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (window = FindWindowExA(host.Child(), nullptr, "QluxPreviewWindowClass", nullptr)) != nullptr; },
        kStartTimeout));
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "QluxPreviewWindow");
    RECT covered{};
    RECT child{};
    GetWindowRect(window, &covered);
    GetWindowRect(host.Child(), &child);
    EXPECT_EQ(covered.left, child.left);
    EXPECT_EQ(covered.top, child.top);
    EXPECT_EQ(covered.right, child.right);
    EXPECT_EQ(covered.bottom, child.bottom);

    for (const char* arguments : {"/s", "/c", "/p 0"}) {
        CScrProcess second(install, arguments);
        EXPECT_EQ(second.WaitForExit(kEndTimeout), 1u) << arguments;
    }
    EXPECT_FALSE(preview.WaitForExit(0ms).has_value());

    host.DestroyChild();
    EXPECT_EQ(preview.WaitForExit(kEndTimeout), 0u);
}

} // namespace
} // namespace scrtest
