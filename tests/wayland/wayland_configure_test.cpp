// The settings window (/c) on a Wayland-only desktop: a window of 800 x 600 with the dialog, which
// takes clicks; OK writes the four keys, Cancel, Escape and the close box leave the file alone.
#include "wayland_saver_fixture.h"

namespace waylandtest {
namespace {

// Opens the settings window and turns positions inside it into layout coordinates, so that the
// tests can use the dialog's own coordinates wherever sway puts the window.
class WaylandConfigureTest : public WaylandSaverTest {
protected:
    // The settings window once it shows the dialog, at its place in the layout.
    std::optional<Box> OpenSettingsWindow(std::unique_ptr<e2e::SaverProcess>& saver)
    {
        // The process goes to the caller's pointer before anything can fail, so the caller can
        // still read its errors when no window comes back.
        saver = Start({"/c"});
        const std::optional<Box> window = WaitForWindow(*saver);
        if (!window) {
            ADD_FAILURE() << "no window titled " << kMainTitle << ": " << saver->Errors();
            return window;
        }
        // A mapped window may not have drawn its dialog yet, and a click sent too early could be
        // lost; the blue in the button row shows that the dialog is there.
        const bool drawn = WaitWhileRunning(
            *saver,
            [&] {
                const testsupport::WaylandOutput output = OutputUnder(*window);
                const ScreenImage shot = Shot(output.name);
                // A screenshot starts at its output's own corner: a window at x = 1136 on the
                // output at 1024 is at 112 in the picture.
                const int x = window->x - output.x, y = window->y - output.y;
                const Box row{x + kButtonRow.x, y + kButtonRow.y, kButtonRow.width, kButtonRow.height};
                return CountTinted(shot, row, kBlue) > kDialogBlue;
            },
            kStartTimeout);
        if (!drawn)
            ADD_FAILURE() << "the settings window shows no dialog: " << saver->Errors();
        return drawn ? window : std::nullopt;
    }
    static testsupport::WaylandOutput OutputUnder(const Box& window)
    {
        const std::vector<testsupport::WaylandOutput> outputs = Session().Outputs();
        // Comparing x is enough for outputs in one row. The right edge is excluded, so x = 1024
        // belongs to the second output, not the first.
        for (const testsupport::WaylandOutput& output : outputs)
            if (window.x >= output.x && window.x < output.x + output.width)
                return output;
        return outputs.at(0);
    }
    static void ClickIn(const Box& window, int x, int y) { Session().Click(window.x + x, window.y + y); }
};

TEST_F(WaylandConfigureTest, AWindowOf800x600WhoseClicksEditAndOkWritesTheFourKeys)
{
    std::unique_ptr<e2e::SaverProcess> saver;
    const std::optional<Box> window = OpenSettingsWindow(saver);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 800);
    EXPECT_EQ(window->height, 600);
    ClickIn(*window, kCountSliderX, kCountSliderY);
    // The click gives the slider the focus, and Home then takes it to its lowest value, expected
    // in the file as Count=6.
    Session().PressKey("Home");
    ClickIn(*window, kOkX, kButtonY);
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
    const std::string written = m_install.ReadSettings().value_or("");
    size_t at = 0;
    for (const char* line : {"[Screen]", "Width=", "Height=", "[Particle]", "Count=6", "[Space]", "Size="}) {
        // Each search starts where the last one matched, so a key that stands before its section's
        // heading counts as missing.
        at = written.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " missing or out of order in\n" << written;
    }
}

enum class Leave { Cancel, Escape, CloseBox };

class WaylandConfigureLeaveTest : public WaylandConfigureTest, public testing::WithParamInterface<Leave> {};

TEST_P(WaylandConfigureLeaveTest, LeavesTheFileAsItWas)
{
    m_install.WriteSettings("[Particle]\nCount=20\n");
    std::unique_ptr<e2e::SaverProcess> saver;
    const std::optional<Box> window = OpenSettingsWindow(saver);
    ASSERT_TRUE(window);
    ClickIn(*window, kCountSliderX, kCountSliderY);
    // Changes the count first, so that a way out that saved the settings would show in the file.
    Session().PressKey("End");
    switch (GetParam()) {
    case Leave::Cancel: ClickIn(*window, kCancelX, kButtonY); break;
    case Leave::Escape: Session().PressKey("Escape"); break;
    // Asks sway to close the window with exactly this title, which reaches the program as a close
    // request, as a click on a close box does.
    case Leave::CloseBox: Session().Message({"[title=\"^Sparkdrift$\"]", "kill"}); break;
    }
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
    // Compares the whole text, so even a rewrite that keeps the count but adds the other keys
    // fails.
    EXPECT_EQ(m_install.ReadSettings(), "[Particle]\nCount=20\n");
    EXPECT_FALSE(FindWindow(Session().Tree(), kMainTitle)) << "the window outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Ways, WaylandConfigureLeaveTest, testing::Values(Leave::Cancel, Leave::Escape, Leave::CloseBox),
                         [](const testing::TestParamInfo<Leave>& info) {
                             // Names the cases by hand, since gtest would otherwise number them
                             // and a failure would not tell the way out.
                             return std::string(info.param == Leave::Cancel   ? "Cancel"
                                                : info.param == Leave::Escape ? "Escape"
                                                                              : "CloseBox");
                         });

} // namespace
} // namespace waylandtest
