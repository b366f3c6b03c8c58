// The test sessions themselves, with plain clients: the outputs they promise, and the tools that drive
// and read them.
#include "wayland_session.h"
#include "wayland_session_suite.h"
#include "wayland_weston_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::WaylandSession;

class WaylandSessionTest : public testsupport::SessionSuite {};

TEST_F(WaylandSessionTest, TwoOutputsOfTheKnownSizeSideBySide)
{
    const std::vector<testsupport::WaylandOutput> outputs = Session().Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].x, static_cast<int>(i) * WaylandSession::kOutputWidth);
        EXPECT_EQ(outputs[i].y, 0);
        EXPECT_EQ(outputs[i].width, WaylandSession::kOutputWidth);
        EXPECT_EQ(outputs[i].height, WaylandSession::kOutputHeight);
    }
}

// With no client, each output shows sway's empty grey desktop, whole (but for the pointer, which
// may sit on either).
TEST_F(WaylandSessionTest, ScreenshotsShowTheEmptyDesktopOfEachOutput)
{
    for (const testsupport::WaylandOutput& output : Session().Outputs()) {
        const ScreenImage shot = Session().Screenshot(output.name);
        ASSERT_EQ(shot.width, WaylandSession::kOutputWidth) << output.name;
        ASSERT_EQ(shot.height, WaylandSession::kOutputHeight) << output.name;
        constexpr int kPointerPixels = 32 * 32;
        EXPECT_GE(shot.CountLit(0, 0, shot.width, shot.height, 40), shot.width * shot.height - kPointerPixels) << output.name;
        EXPECT_LE(shot.CountLit(0, 0, shot.width, shot.height, 80), kPointerPixels) << output.name;
    }
}

TEST_F(WaylandSessionTest, KeysReachTheCompositor) { EXPECT_NO_THROW(Session().PressKey("a")); }

// swaynag, sway's own layer-shell client, ends on a click on its close button (the X at the right
// end of its bar at the top of the output).
TEST_F(WaylandSessionTest, ClicksReachALayerShellClient)
{
    const testsupport::WaylandOutput first = Session().Outputs().at(0);
    auto bar = Session().Start({"swaynag", "-o", first.name, "-m", "a click on X ends this"});
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            const ScreenImage shot = Session().Screenshot(first.name);
            return shot.At(first.width - 12, 14) == 0xffffff; // the X, drawn
        },
        std::chrono::seconds(10)))
        << bar->Errors();
    Session().Click(first.x + first.width - 12, 15);
    EXPECT_TRUE(bar->WaitForExit(std::chrono::seconds(5)).has_value()) << "the click did not reach swaynag";
}

// Clients run as the session's user, without the X display, in folders of theirs.
TEST_F(WaylandSessionTest, ClientsRunAsTheSessionUserWithoutX)
{
    const testsupport::ChildResult result =
        Session().Run({"sh", "-c", "id -u; echo \"${DISPLAY-unset}\"; stat -c '%u %a' \"$XDG_RUNTIME_DIR\" \"$HOME\""});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string uid = std::to_string(Session().Uid());
    EXPECT_EQ(result.OutLines(), (std::vector<std::string>{uid, "unset", uid + " 700", uid + " 700"}));
    if (geteuid() == 0) {
        EXPECT_NE(Session().Uid(), 0u);
    }
}

} // namespace

namespace {

int LitPixels(const ScreenImage& shot) { return shot.CountLit(0, 0, shot.width, shot.height, 8); }

// weston's screenshots show its desktop, and a full-screen EGL client (weston's own demo, a triangle
// on opaque black) in its place.
TEST(WestonSessionTest, ScreenshotsShowTheDesktopAndThenAFullScreenEglClient)
{
    testsupport::WestonSession session;
    const int outputPixels = testsupport::WestonSession::kOutputWidth * testsupport::WestonSession::kOutputHeight;
    ScreenImage shot;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return LitPixels(shot = session.Screenshot()) > outputPixels / 2; },
                                       std::chrono::seconds(10)))
        << "no desktop: " << LitPixels(shot) << " pixels lit\n" << session.CompositorLog();
    EXPECT_EQ(shot.width, testsupport::WestonSession::kOutputWidth);
    auto client = session.Start({"weston-simple-egl", "-f", "-o"});
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            const int lit = LitPixels(shot = session.Screenshot());
            return lit > 1000 && lit < outputPixels / 2;
        },
        std::chrono::seconds(10)))
        << LitPixels(shot) << " pixels lit: " << client->Errors();
}

} // namespace
