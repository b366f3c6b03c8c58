// What the end-to-end cases on Wayland share: a headless sway for the whole suite (cases that end
// their saver leave it as they found it), a private copy of the real program that the session's
// user owns, and the readings the cases make of the outputs.
#pragma once

#include "saver_process.h"
#include "wayland_session.h"
#include "wayland_session_suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace waylandtest {

using namespace std::chrono_literals;
using testsupport::SessionSuite;
using testsupport::WaylandSession;

using e2e::ExitCodeWithin;
using e2e::kMainTitle;
using e2e::StillRunsAfter;

// Long enough for the sanitizer build on two loaded cores; the waits end as soon as they can.
inline constexpr auto kStartTimeout = 20s;
inline constexpr auto kChangeTimeout = 5s;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Control centres of the settings dialog in the surface that shows it (the settings window, or the
// saver's surface on the first output): the dialog sits at (20, 20) in it.
inline constexpr int kCountSliderX = 150, kCountSliderY = 120;
inline constexpr int kOkX = 100, kCancelX = 200, kButtonY = 220;
// The button row: three 80 x 20 faces, blue when the dialog shows.
inline constexpr Box kButtonRow{60, 210, 260, 20};
inline constexpr int kBlue = 2;
inline constexpr int kDialogBlue = 2500; // of the row's 5200 pixels

// Pixels of `shot` where `channel` (0 red, 1 green, 2 blue) is bright and outweighs the other two
// together: the glow of a particle of that primary.
int CountDominated(const ScreenImage& shot, int channel);
// Pixels of `box` where `channel` outweighs each other channel by more than `margin`: the dialog's
// blue faces (channel 2), which a particle's glow crossing them cannot pass for.
int CountTinted(const ScreenImage& shot, const Box& box, int channel, int margin = 20);
// Glowing particles of each primary on black: what the saver's animation looks like.
bool ShowsParticlesOfEveryPrimary(const ScreenImage& shot);
// Pixels with any channel above `threshold`.
int CountLit(const ScreenImage& shot, int threshold = 40);
// The layout rectangle of the window titled `title` in the compositor's tree, if it has one.
std::optional<Box> FindWindow(const testsupport::JsonValue& tree, const std::string& title);

// The program of `install` as a client of `session` (its folder given to the session's user);
// `environment` adds to the session's client environment or replaces some of it, `launcher` comes
// after the session's own launcher.
std::unique_ptr<e2e::SaverProcess> StartSaverIn(const testsupport::WaylandCompositorSession& session,
                                                const e2e::SaverInstall& install,
                                                const std::vector<std::string>& arguments,
                                                const testsupport::Environment& environment = {},
                                                const std::vector<std::string>& launcher = {});
// Waits until `condition` holds or `saver` ends; true when it held while `saver` still ran.
bool WaitWhileRunning(testsupport::ChildProcess& saver, const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout);

class WaylandSaverTest : public SessionSuite {
protected:
    // The install is the session user's from the start: the idle cases run it through swayidle.
    WaylandSaverTest() { Session().GiveToUser(m_install.Folder()); }

    // The program as a client of the session; `environment` adds to the session's or replaces it.
    std::unique_ptr<e2e::SaverProcess> Start(const std::vector<std::string>& arguments,
                                             const testsupport::Environment& environment = {},
                                             const std::vector<std::string>& launcher = {}) const;
    std::string FirstOutput() const { return Session().Outputs().at(0).name; }
    std::string SecondOutput() const { return Session().Outputs().at(1).name; }
    ScreenImage Shot(const std::string& output) const { return Session().Screenshot(output); }
    // Glowing particles of each primary on a black output, while `saver` (the program or what starts it) runs.
    bool ShowsParticlesOfEveryPrimary(testsupport::ChildProcess& saver, const std::string& output,
                                      std::chrono::milliseconds timeout = kStartTimeout) const;
    // Not one pixel of `output` lit: no desktop, no pointer, no particle.
    bool ShowsBlack(const std::string& output, std::chrono::milliseconds timeout = kChangeTimeout) const;
    // The window titled `title` once the compositor has it; nullopt when `saver` ends first.
    std::optional<Box> WaitForWindow(testsupport::ChildProcess& saver, const std::string& title = kMainTitle) const;
    // True once the settings file holds `text` (it appears whole: the save renames it into place).
    bool WaitForSettingsWith(const std::string& text, std::chrono::milliseconds timeout = kChangeTimeout) const;

    e2e::SaverInstall m_install;
};

} // namespace waylandtest
