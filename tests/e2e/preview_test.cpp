// The miniature inside a foreign X window, as the display settings would show it.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class PreviewTest : public SaverTest {};

TEST_F(PreviewTest, CoversItsParentAndEndsWhenTheParentGoes)
{
    m_install.WriteSettings("[Particle]\nCount=900\n[Space]\nSize=2500\n");
    const XWindow parent = m_x.CreatePlainWindow(100, 80, 152, 112, "Display settings");
    auto saver = Start({"/p", std::to_string(parent)});
    const XWindow child = WaitForSaverWindow(kPreviewTitle);
    ASSERT_NE(child, 0u) << saver->StandardError();
    const WindowBox parentBox = m_x.Box(parent);
    const WindowBox childBox = m_x.Box(child);
    EXPECT_EQ(childBox.x, parentBox.x);
    EXPECT_EQ(childBox.y, parentBox.y);
    EXPECT_EQ(childBox.width, parentBox.width);
    EXPECT_EQ(childBox.height, parentBox.height);
    EXPECT_TRUE(WaitForLitPixels(childBox, 10));

    m_x.PressKey(XK_a); // keys do not end the preview
    EXPECT_FALSE(saver->WaitForExit(500ms).has_value());

    m_x.DestroyPlainWindow(parent);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    EXPECT_EQ(m_install.ReadSettings(), "[Particle]\nCount=900\n[Space]\nSize=2500\n");
}

class PreviewWithoutWindowTest : public SaverTest, public testing::WithParamInterface<std::vector<std::string>> {};

// The failure is reported in a message box (and on standard error); closing it ends the program.
TEST_P(PreviewWithoutWindowTest, ReportsAnErrorAndFails)
{
    auto saver = Start(GetParam());
    EXPECT_TRUE(m_x.WaitUntil([&] { return !saver->StandardError().empty(); }, 15s));
    std::optional<int> exitCode;
    m_x.WaitUntil(
        [&] {
            m_x.PressKey(XK_Return);
            return (exitCode = saver->WaitForExit(200ms)).has_value();
        },
        15s);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(*exitCode, 0);
    EXPECT_NE(*exitCode, 1);
    EXPECT_NE(saver->StandardError().find("window"), std::string::npos) << saver->StandardError();
}

INSTANTIATE_TEST_SUITE_P(Handles, PreviewWithoutWindowTest,
                         testing::Values(std::vector<std::string>{"/p"}, std::vector<std::string>{"/p:4321"},
                                         std::vector<std::string>{"/p", "999999"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testsupport::CaseName(info.param);
                         });

} // namespace
} // namespace e2e
