// The entry point: one copy at a time, the run mode from the command line, the mode object on this
// function's stack, its result as the exit code.
#include "host/command_line.h"
#include "host/configure_mode.h"
#include "host/full_screen_mode.h"
#include "host/preview_mode.h"

#include <windows.h>

namespace {

constexpr int kAnotherCopyRuns = 1;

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

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const HANDLE instanceMutex = CreateMutexA(nullptr, TRUE, "Qlux");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(instanceMutex);
        return kAnotherCopyRuns;
    }
    const RunRequest request = ParseCommandLine(commandLine);
    // Asked now, before any window of the program exists.
    const HWND foreground = request.parentIsForegroundWindow ? GetForegroundWindow() : nullptr;
    const int exitCode = RunRequestedMode(request, foreground);
    if (instanceMutex)
        CloseHandle(instanceMutex);
    return exitCode;
}
