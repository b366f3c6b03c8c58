// The run mode that the command line names: a slash and one letter, in either case; or, for the
// screen-saver hosts of X11 desktops, the hack options (--root, --window-id ID, --count N, ...).
#pragma once

#include "app/saver_mode.h"

#include <windows.h>

#include <string>

// A run inside a window that a screen-saver host (XScreenSaver, xsecurelock, MATE) hands over.
struct HackRequest {
    // --window-id; null when not given: $XSCREENSAVER_WINDOW, else the desktop (root) window.
    HWND window = nullptr;
    int particleCount = 100;
    int spaceSize = 1000;
    int maxFps = 60;
};

struct RunRequest {
    SaverMode mode = SaverMode::Configure;
    // Configure with /c: the parent is the window in the foreground when the program starts.
    bool parentIsForegroundWindow = false;
    // Preview: the window named by the number after the letter.
    HWND previewParent = nullptr;
    // The hack options chose the run: mode is Full, the settings come from `hack`.
    bool isHack = false;
    HackRequest hack;
    // A hack command line that cannot be run: what is wrong with it (empty when nothing is).
    std::string error;
    // The error is the --window-id value's (missing, empty, 0, no number): there is no window to
    // wait on, so the run ends at once.
    bool windowIdUnusable = false;
};

// `commandLine` is the text after the program name, leading blanks removed.
RunRequest ParseCommandLine(const char* commandLine);

// A window id as X11 desktops write it: decimal or 0x hex, after optional blanks and one sign.
// Returns the text after the number in `*end` (the start of `text` when it holds no number there).
HWND ParseWindowId(const char* text, const char** end);
