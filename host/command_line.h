// The run mode that the command line names: a slash and one letter, in either case. On Linux also the
// terminal's options (--help, --version, --record FILE ...) and, for the screen-saver hosts of X11
// desktops, the hack options (--root, --window-id ID, --count N, ...).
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

// --record: the animation written to an animated PNG, rendered offscreen.
struct RecordRequest {
    std::string file;
    int frames = 150;
    // Frames simulated, and not written, before the first written one.
    int skippedFrames = 0;
    int width = 480;
    int height = 270;
    int particleCount = 100;
    int spaceSize = 1000;
    int framesPerSecond = 30;
    // --palette: 256 colours, for a far smaller file.
    bool palette = false;
    // --seed; without it the clock seeds the run, as in every mode.
    bool hasSeed = false;
    unsigned seed = 0;
};

// What a terminal user asked for instead of a run mode (Linux only).
enum class TerminalAction { None, Help, Version, Record };

// Windows reads the switches alone; Linux reads its own options first (and the switches as Windows does).
enum class CommandLineReading { Windows, Linux };
#ifdef _WIN32
inline constexpr CommandLineReading kSystemReading = CommandLineReading::Windows;
#else
inline constexpr CommandLineReading kSystemReading = CommandLineReading::Linux;
#endif

struct RunRequest {
    SaverMode mode = SaverMode::Configure;
    // Configure with /c: the parent is the window in the foreground when the program starts.
    bool parentIsForegroundWindow = false;
    // Preview: the window named by the number after the letter.
    HWND previewParent = nullptr;
    // The hack options chose the run: mode is Full, the settings come from `hack`.
    bool isHack = false;
    HackRequest hack;
    TerminalAction terminal = TerminalAction::None;
    RecordRequest record;
    // A command line that cannot be run: what is wrong with it, in one line (empty when nothing is).
    std::string error;
};

// `commandLine` is the text after the program name, leading blanks removed.
RunRequest ParseCommandLine(const char* commandLine, CommandLineReading reading = kSystemReading);

// A window id as X11 desktops write it: decimal or 0x hex, after optional blanks and one sign.
// Returns the text after the number in `*end` (the start of `text` when it holds no number there).
HWND ParseWindowId(const char* text, const char** end);
