/*
 * Helpers that start the saver in a Wayland test session and judge it from screenshots.
 * StartSaverIn hands the install folder to the session's user before it launches the program, and
 * the waits then poll until a condition holds, the time runs out or the process ends. Each poll
 * takes a new screenshot, window tree or settings text, so no reading is kept between polls. The
 * pixel counters do the judging, and the rest turn their counts into yes or no.
 */
#include "wayland_saver_fixture.h"

#include <algorithm>

namespace waylandtest {

// With this rule a pixel counts for at most one channel: (200, 90, 80) is red because 200 > 170,
// while white fails because 255 < 510.
int CountDominated(const ScreenImage& shot, int channel)
{
    int count = 0;
    for (const uint32_t pixel : shot.pixels) {
        const int v[3] = {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
        const int own = v[channel];
        count += own > 150 && own > v[(channel + 1) % 3] + v[(channel + 2) % 3];
    }
    return count;
}

int CountTinted(const ScreenImage& shot, const Box& box, int channel, int margin)
{
    int count = 0;
    // The box is clipped at the right and bottom edges only, so its x and y must not be negative.
    // An empty screenshot gives 0.
    for (int y = box.y; y < std::min(box.y + box.height, shot.height); ++y)
        for (int x = box.x; x < std::min(box.x + box.width, shot.width); ++x) {
            const uint32_t pixel = shot.At(x, y);
            const int v[3] = {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
            // The margin applies to each other channel alone: (100, 100, 200) is tinted blue here,
            // though CountDominated rejects it because 200 is not above 100 + 100.
            count += v[channel] > v[(channel + 1) % 3] + margin && v[channel] > v[(channel + 2) % 3] + margin;
        }
    return count;
}

int CountLit(const ScreenImage& shot, int threshold)
{
    // An empty screenshot gives -1 and not 0, so ShowsBlack does not take a missing picture for a
    // black one.
    return shot.width > 0 ? shot.CountLit(0, 0, shot.width, shot.height, threshold) : -1;
}

std::optional<Box> FindWindow(const testsupport::JsonValue& tree, const std::string& title)
{
    if (tree["type"].String() == "con" || tree["type"].String() == "floating_con")
        if (tree["name"].String() == title) {
            const testsupport::JsonValue& rect = tree["rect"];
            return Box{rect["x"].Integer(), rect["y"].Integer(), rect["width"].Integer(), rect["height"].Integer()};
        }
    // Depth first, tiled children before floating ones; the first match wins when titles repeat.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const testsupport::JsonValue& node : tree[children].Items())
            if (std::optional<Box> found = FindWindow(node, title))
                return found;
    return std::nullopt;
}

std::unique_ptr<e2e::SaverProcess> StartSaverIn(const testsupport::WaylandCompositorSession& session,
                                                const e2e::SaverInstall& install,
                                                const std::vector<std::string>& arguments,
                                                const testsupport::Environment& environment,
                                                const std::vector<std::string>& launcher)
{
    session.GiveToUser(install.Folder());
    std::vector<std::string> words = session.Launcher();
    words.insert(words.end(), launcher.begin(), launcher.end());
    return std::make_unique<e2e::SaverProcess>(install, arguments, session.ClientEnvironment(environment), words);
}

bool WaitWhileRunning(testsupport::ChildProcess& saver, const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout)
{
    bool ended = false;
    // Running is asked first, so the condition is not evaluated once the process has ended, and an
    // end makes the wait stop early with false.
    return testsupport::WaitUntil([&] { return (ended = !saver.Running()) || condition(); }, timeout) && !ended;
}

std::unique_ptr<e2e::SaverProcess> WaylandSaverTest::Start(const std::vector<std::string>& arguments,
                                                           const testsupport::Environment& environment,
                                                           const std::vector<std::string>& launcher) const
{
    return StartSaverIn(Session(), m_install, arguments, environment, launcher);
}

bool ShowsParticlesOfEveryPrimary(const ScreenImage& shot)
{
    // Black around the particles: most pixels are, the desktop is gone.
    const bool black = CountLit(shot, 8) < shot.width * shot.height / 2;
    // The width test matters: for an empty screenshot CountLit gives -1, which is below 0 / 2 and
    // would pass as black.
    return shot.width > 0 && black && CountDominated(shot, 0) > 100 && CountDominated(shot, 1) > 100 &&
           CountDominated(shot, 2) > 100;
}

bool WaylandSaverTest::ShowsParticlesOfEveryPrimary(testsupport::ChildProcess& saver, const std::string& output,
                                                    std::chrono::milliseconds timeout) const
{
    return WaitWhileRunning(saver, [&] { return waylandtest::ShowsParticlesOfEveryPrimary(Shot(output)); }, timeout);
}

bool WaylandSaverTest::ShowsBlack(const std::string& output, std::chrono::milliseconds timeout) const
{
    return testsupport::WaitUntil([&] { return CountLit(Shot(output), 0) == 0; }, timeout);
}

std::optional<Box> WaylandSaverTest::WaitForWindow(testsupport::ChildProcess& saver, const std::string& title) const
{
    std::optional<Box> box;
    // The result of the wait can be dropped, as the box stays empty unless a poll found the
    // window.
    WaitWhileRunning(saver, [&] { return (box = FindWindow(Session().Tree(), title)).has_value(); }, kStartTimeout);
    return box;
}

bool WaylandSaverTest::WaitForSettingsWith(const std::string& text, std::chrono::milliseconds timeout) const
{
    // A settings file that cannot be read yet counts as empty text, so the wait goes on.
    return testsupport::WaitUntil(
        [&] { return m_install.ReadSettings().value_or("").find(text) != std::string::npos; }, timeout);
}

} // namespace waylandtest
