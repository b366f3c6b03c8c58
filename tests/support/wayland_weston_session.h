// A headless weston for a test (a WaylandCompositorSession, wayland_compositor_session.h): a
// compositor without the layer shell, as GNOME's is, with one output of a known size, read back
// through weston's screenshooter. It has no virtual input devices: clients are only watched.
#pragma once

#include "screen_image.h"
#include "wayland_compositor_session.h"

namespace testsupport {

class WestonSession : public WaylandCompositorSession {
public:
    static constexpr int kOutputWidth = 1024;
    static constexpr int kOutputHeight = 768;

    // Starts weston with its desktop shell on one output; throws std::runtime_error (with its log)
    // when it does not come up.
    WestonSession();

    // The output's pixels as the compositor shows them (weston-screenshooter); an empty image when
    // there is none.
    ScreenImage Screenshot() const;
};

} // namespace testsupport
