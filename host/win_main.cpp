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

// An unusable command line is reported in one line, and the copy then waits like a failed run.
int RunHack(const RunRequest& request)
{
    const HWND hostWindow = HackHostWindow(request.hack);
    if (!request.error.empty()) {
        std::fprintf(stderr, "Sparkdrift: %s\n", request.error.c_str());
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
