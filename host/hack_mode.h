// The saver as a "hack" of an X11 screen-saver host (XScreenSaver, xsecurelock, MATE): the full
// animation at the command line's settings, drawn straight into the window the host hands over,
// following that window's size. It opens no window and no message box and takes no hot key; the run
// ends with 0 when the host's window is destroyed. Hosts run several copies at once (one per
// monitor) and restart a copy that exits, so after a failure the mode reports one line and then
// waits, idle, until the host ends it.
#pragma once

#include "host/command_line.h"
#include "host/frame_rate_cap.h"
#include "host/saver_host.h"

#include <string>

class CHackMode : public CSaverHost {
public:
    CHackMode(HWND hostWindow, const HackRequest& request);
    ~CHackMode() override;

    // The run sequence; after a failure it returns only once the host's window is gone.
    int Run() override;

protected:
    HRESULT OpenWindow() override;
    HRESULT OpenDevice() override;
    HRESULT Start() override;
    void HandleFrameMove(IDirect3DDevice9* device, double time, float elapsedTime) override;
    bool ShowsFrameworkInterface() const override;

private:
    // Tells the framework of a new size of the host's window and quits when the window is gone;
    // false when there is nothing to draw into any more.
    bool FollowHostWindow();

    HWND m_hHostWindow;
    CFrameRateCap m_frameRateCap;
};

// The random seed of a hack run on `window` from the clock's seed: hosts start one copy per monitor
// at the same moment, and the clock alone would give them all one animation. Different windows give
// different seeds for the same clock seed.
unsigned SeedForWindow(unsigned clockSeed, HWND window);

// The window a hack run draws into: the one given with --window-id, else the one named by
// $XSCREENSAVER_WINDOW (decimal or 0x hex), else the desktop (root) window.
HWND HackHostWindow(const HackRequest& request);

// Why `window`, the one HackHostWindow chose for `request`, cannot be drawn into (no such window, a
// pixmap, an input-only window), in words that name where the id came from; empty when it can.
std::string HostWindowProblem(const HackRequest& request, HWND window);

// Sleeps while `window` exists, so that a failed copy neither exits (its host would restart it at
// once) nor uses the processor; returns when the window is gone.
void IdleWhileWindowExists(HWND window);
