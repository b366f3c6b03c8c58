#include "wayland_weston_session.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

} // namespace

// --debug lets clients take screenshots; the pixman renderer draws without a GPU.
WestonSession::WestonSession() : WaylandCompositorSession("sparkdrift-weston")
{
    StartCompositor({"weston", "--backend=headless-backend.so", "--use-pixman", "--no-config", "--debug",
                     "--width=" + std::to_string(kOutputWidth), "--height=" + std::to_string(kOutputHeight)},
                    {}, [] { return true; }, 20s);
}

// The screenshooter writes its file into its working folder, under a name of its own: a fresh
// folder holds that one file.
ScreenImage WestonSession::Screenshot() const
{
    const std::string folder = Home() + "/screenshot";
    fs::create_directories(folder);
    GiveToUser(folder);
    const ChildResult result = Run({"sh", "-c", "cd \"$0\" && exec weston-screenshooter", folder});
    ScreenImage image;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".png")
            image = ReadPngImage(entry.path().string());
    fs::remove_all(folder, ignored);
    if (result.exitCode != 0)
        throw std::runtime_error("weston-screenshooter failed: " + result.err);
    return image;
}

} // namespace testsupport
