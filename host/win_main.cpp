// The entry point: one copy at a time, the run mode from the command line, the mode object on this
// function's stack, its result as the exit code. A run for a screen-saver host takes no lock: hosts
// run one copy per monitor, and the old and the new copy overlap when they cycle.
#include "host/command_line.h"
#include "host/configure_mode.h"
#include "host/full_screen_mode.h"
#include "host/hack_mode.h"
#include "host/preview_mode.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kAnotherCopyRuns = 1;
// A hack command line that cannot be run.
constexpr int kUnusableCommandLine = 64;

template <typename TMode, typename... TArguments>
int RunMode(TArguments... arguments)
{
    TMode mode(arguments...);
    return mode.Run();
}

int RunRequestedMode(const RunRequest& request, HWND foreground)
{
    switch (request.mode) {
    case SaverMode::Full:
        return RunMode<CFullScreenMode>();
    case SaverMode::Preview:
        return RunMode<CPreviewMode>(request.previewParent);
    case SaverMode::Configure:
        break;
    }
    return RunMode<CConfigureMode>(foreground);
}

int ReportUnusableCommandLine(const std::string& error)
{
    std::fprintf(stderr, "Sparkdrift: %s\n", error.c_str());
    return kUnusableCommandLine;
}

// An unusable command line is reported in one line, and the copy then waits like a failed run; with
// no window to draw into (or to wait on) it ends at once.
int RunHack(const RunRequest& request)
{
    if (request.windowIdUnusable)
        return ReportUnusableCommandLine(request.error);
    const HWND hostWindow = HackHostWindow(request.hack);
    if (const std::string problem = HostWindowProblem(request.hack, hostWindow); !problem.empty())
        return ReportUnusableCommandLine(problem);
    if (!request.error.empty()) {
        ReportUnusableCommandLine(request.error);
        IdleWhileWindowExists(hostWindow);
        return kUnusableCommandLine;
    }
    return RunMode<CHackMode>(hostWindow, request.hack);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const RunRequest request = ParseCommandLine(commandLine);
    if (request.isHack)
        return RunHack(request);
    const HANDLE instanceMutex = CreateMutexA(nullptr, TRUE, "Qlux");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(instanceMutex);
        return kAnotherCopyRuns;
    }
    // Asked now, before any window of the program exists.
    const HWND foreground = request.parentIsForegroundWindow ? GetForegroundWindow() : nullptr;
    const int exitCode = RunRequestedMode(request, foreground);
    if (instanceMutex)
        CloseHandle(instanceMutex);
    return exitCode;
}
