// The entry point: one copy at a time, the run mode from the command line, the mode object on this
// function's stack, its result as the exit code. A run for a screen-saver host takes no lock: hosts
// run one copy per monitor, and the old and the new copy overlap when they cycle. On Linux a terminal
// user's request (help, version, a recording) is answered without any display.
#include "host/command_line.h"
#include "host/configure_mode.h"
#include "host/full_screen_mode.h"
#include "host/hack_mode.h"
#include "host/preview_mode.h"
#ifndef _WIN32
#include "host/linux/terminal_actions.h"
#endif

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kAnotherCopyRuns = 1;
// A command line that cannot be run (sysexits' EX_USAGE).
constexpr int kUnusableCommandLine = 64;

template <typename TMode, typename... TArguments>
int RunMode(TArguments... arguments)
{
    TMode mode(arguments...);
    return mode.Run();
}

// False on a display that has no windows of other programs at all (Wayland): the system has said so,
// and there is no window to draw a preview in. Without any display the mode runs and fails as usual.
bool DisplayHasForeignWindows()
{
    SetLastError(ERROR_SUCCESS);
    return GetDesktopWindow() || GetLastError() != ERROR_NOT_SUPPORTED;
}

int RunRequestedMode(const RunRequest& request, HWND foreground)
{
    switch (request.mode) {
    case SaverMode::Full:
        return RunMode<CFullScreenMode>();
    case SaverMode::Preview:
        if (!DisplayHasForeignWindows())
            return kUnusableCommandLine;
        return RunMode<CPreviewMode>(request.previewParent);
    case SaverMode::Configure:
        break;
    }
    return RunMode<CConfigureMode>(foreground);
}

// One line, and the program ends at once: waiting would not mend a command line.
int ReportUnusableCommandLine(const std::string& error)
{
    std::fprintf(stderr, "Sparkdrift: %s\n", error.c_str());
    return kUnusableCommandLine;
}

// Without a display there is no window to draw into (the Linux layer has said which display it
// could not open); a window that cannot be drawn into ends the run at once as well.
int RunHack(const RunRequest& request)
{
    if (!GetDesktopWindow())
        return kUnusableCommandLine;
    const HWND hostWindow = HackHostWindow(request.hack);
    if (const std::string problem = HostWindowProblem(request.hack, hostWindow); !problem.empty())
        return ReportUnusableCommandLine(problem);
    return RunMode<CHackMode>(hostWindow, request.hack);
}

void ReportAnotherCopy()
{
    OutputDebugStringA("Sparkdrift: another copy of the program already runs on this display; "
                       "end that one first (this copy ends with code 1)\n");
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const RunRequest request = ParseCommandLine(commandLine);
    if (!request.error.empty())
        return ReportUnusableCommandLine(request.error);
#ifndef _WIN32
    if (request.terminal != TerminalAction::None)
        return RunTerminalAction(request);
#endif
    if (request.isHack)
        return RunHack(request);
    const HANDLE instanceMutex = CreateMutexA(nullptr, TRUE, "Qlux");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(instanceMutex);
        ReportAnotherCopy();
        return kAnotherCopyRuns;
    }
    // Asked now, before any window of the program exists.
    const HWND foreground = request.parentIsForegroundWindow ? GetForegroundWindow() : nullptr;
    const int exitCode = RunRequestedMode(request, foreground);
    if (instanceMutex)
        CloseHandle(instanceMutex);
    return exitCode;
}
