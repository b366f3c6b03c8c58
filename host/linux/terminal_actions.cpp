/*
 * Carries out the actions that need no display. RunTerminalAction picks one by request.terminal:
 * help and version print to standard output and return 0, while a recording is handed to
 * RecordAnimation, whose exit code is passed on.
 */
#include "host/linux/terminal_actions.h"

#include "host/linux/animation_recorder.h"
#include "settings/settings_location.h"
#include "sparkdrift_version.h"

#include <cstdio>

namespace {

// This text is a printf format with a single %s, the settings file's path; a literal percent sign
// added here must be written twice. Its ranges, defaults and exit codes are plain words that
// nothing in this code checks, so a change to the options' limits has to be repeated here by hand.
constexpr char kUsage[] = R"(Usage: sparkdrift [SWITCH | OPTIONS]

Glowing particles that drift, attract, circle, fuse and burst: a screen saver.

Run modes (the first two characters decide; the letter in either case):
  /s                  the saver, full screen; a key or a left click ends it, F1 shows the settings
  /c                  the settings window over the window in the foreground
  /p ID               the live miniature inside the X window ID (decimal or 0x hex)
  (anything else)     the settings window

For screen-saver hosts (XScreenSaver, xsecurelock, MATE); the settings file is not read:
  --root              draw into $XSCREENSAVER_WINDOW, else into the root window
  --window-id ID      draw into the X window ID (decimal or 0x hex)
  --count N           particles, 1 to 100000 (default 100)
  --space N           width of the simulated space, 1 to 100000 (default 1000)
  --max-fps N         frames per second at most, 1 to 1000 (default 60)

At a terminal (no display needed):
  -h, --help          this text
  --version           the program's version
  --record FILE       write the animation to FILE, an animated PNG, rendered offscreen:
    --frames N          frames, 1 to 3600 (default 150)
    --skip N            frames of animation run before the first one written, 0 to 36000 (default 0)
    --fps N             30 or 60 frames per second (default 30)
    --size WxH          picture size, each side 16 to 4096 pixels (default 480x270)
    --count N           particles, 1 to 100000 (default 100)
    --space N           width of the simulated space, 1 to 100000 (default 1000)
    --palette           256 colours (the most frequent ones) instead of every colour: a far
                        smaller file
    --seed N            start the random numbers from N (0 to 4294967295): the same seed and
                        options give the same file; without it the clock decides

Settings file (resolution, particle count, space size; the settings window's OK writes it):
  %s
  (beside the program; when its folder cannot be written, $XDG_CONFIG_HOME/sparkdrift/,
  default ~/.config/sparkdrift/)

Exit codes:
  0      a normal end
  1      another copy already runs on this X display
  2-10   a failure that was reported (a message box, the same text on standard error)
  11     the X display went away under the running program
  64     the command line cannot be used (an unknown option, a value out of range)
)";

int PrintUsage()
{
    // Shows the path for the current user and environment. The string is used within the one
    // expression, so it outlives the call even if it is a temporary.
    std::printf(kUsage, SettingsFileToRead().c_str());
    return 0;
}

int PrintVersion()
{
    std::printf("Sparkdrift %s\n", kSparkdriftVersion);
    return 0;
}

} // namespace

int RunTerminalAction(const RunRequest& request)
{
    // Without a default label, a compiler that checks switches over enumerations can point out an
    // action added later but not handled here.
    switch (request.terminal) {
    case TerminalAction::Help:
        return PrintUsage();
    case TerminalAction::Version:
        return PrintVersion();
    case TerminalAction::Record:
        // The one branch that can return something other than 0: 10 after a failed recording.
        return RecordAnimation(request.record);
    case TerminalAction::None:
        break;
    }
    // Reached for None, which callers are not meant to pass; it does nothing and counts as a
    // normal end.
    return 0;
}
