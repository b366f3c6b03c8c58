// Whatever count and space the settings file holds, the saver stays one that a key ends: the world
// keeps what its space can move at frame rate, and says once that it does.
#include "e2e_fixture.h"
#include "sanitizer_build.h"

namespace e2e {
namespace {

struct HugeCountCase {
    const char* name;
    const char* settings;
    std::vector<std::string> arguments;
    bool click; // a left click ends the run, else a key (Escape for the settings window)
};

class HugeCountTest : public SaverTest, public testing::WithParamInterface<HugeCountCase> {};

TEST_P(HugeCountTest, AKeyOrAClickStillEndsTheRunAtOnce)
{
    // Tens of thousands of particles a frame under the sanitizers' slowdown, on a small machine, take
    // longer than the wait below: the sanitizer build cannot tell a slow frame from a frozen saver.
    if (kAddressSanitizer)
        GTEST_SKIP() << "not applicable under the sanitizers";
    const HugeCountCase& c = GetParam();
    m_install.WriteSettings(c.settings);
    auto saver = Start(c.arguments);
    const XWindow window = WaitForSaverWindow();
    ASSERT_TRUE(WaitForLitPixels(m_x.Box(window))) << saver->Errors();
    std::this_thread::sleep_for(1500ms); // past the first frames, into the run's steady work
    const WindowBox box = m_x.Box(window);
    if (c.click)
        m_x.Click(1, box.x + box.width / 2, box.y + box.height / 4);
    else
        m_x.PressKey(c.arguments[0] == "/s" ? XK_a : XK_Escape);
    // Before the bound such a run took minutes (and gigabytes) to notice the key.
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 0) << saver->Errors();
    const std::string said = saver->Errors();
    EXPECT_NE(said.find("more than a space of"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HugeCountTest,
    testing::Values(HugeCountCase{"TenMillionKey", "[Particle]\nCount=10000000\n", {"/s"}, false},
                    HugeCountCase{"TenMillionClick", "[Particle]\nCount=10000000\n", {"/s"}, true},
                    HugeCountCase{"BillionSettingsWindow", "[Particle]\nCount=1000000000\n", {"/c"}, false},
                    HugeCountCase{"AHundredThousandInTheSmallestSpace", "[Particle]\nCount=100000\n[Space]\nSize=1\n",
                                  {"/s"}, false},
                    HugeCountCase{"AThousandInASpaceOfFifty", "[Particle]\nCount=1000\n[Space]\nSize=50\n", {"/s"},
                                  false}),
    [](const testing::TestParamInfo<HugeCountCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
