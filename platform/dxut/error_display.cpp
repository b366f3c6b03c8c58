// The report of a failure that ends the run: an exit code for it and a message box.
#include "dxerr9.h"
#include "framework_state.h"

#include <cstdio>

namespace dxut {

namespace {

struct FailureReport {
    HRESULT status;
    int exitCode;
    const char* text;
};

// Exit codes start at 2: 1 is the program's own "another copy runs". 11 comes next: on Linux the
// process ends with it when its X display goes away (platform/linux/win32/x_display.h).
const FailureReport kReports[] = {
    {DXUTERR_NODIRECT3D, 2, "Direct3D could not be started on this system."},
    {DXUTERR_NOCOMPATIBLEDEVICES, 3, "No display device on this system suits this program."},
    {DXUTERR_MEDIANOTFOUND, 4, "A file the program needs could not be found."},
    {DXUTERR_NONZEROREFCOUNT, 5, "A Direct3D object was still in use when the device was released."},
    {DXUTERR_CREATINGDEVICE, 6, "The Direct3D device could not be created."},
    {DXUTERR_RESETTINGDEVICE, 7, "The Direct3D device could not be reset."},
    {DXUTERR_CREATINGDEVICEOBJECTS, 8, "The program could not create its drawing resources."},
    {DXUTERR_RESETTINGDEVICEOBJECTS, 9, "The program could not restore its drawing resources."},
};
const FailureReport kOtherFailure{E_FAIL, 10, "The program failed and has to stop."};

const FailureReport& ReportFor(HRESULT status)
{
    for (const FailureReport& report : kReports) {
        if (report.status == status)
            return report;
    }
    return kOtherFailure;
}

constexpr const char* kDefaultCaption = "Sparkdrift";

} // namespace

void ReportAndClose(HRESULT status)
{
    if (SUCCEEDED(status))
        return;
    DXUTDisplayErrorMessage(status);
    CloseFrameworkWindow();
}

} // namespace dxut

int DXUTGetExitCode() { return dxut::TheState().exitCode; }

HRESULT DXUTDisplayErrorMessage(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return hr;
    dxut::State& state = dxut::TheState();
    const dxut::FailureReport& report = dxut::ReportFor(hr);
    state.exitCode = report.exitCode;

    const char* caption = state.window.title[0] ? state.window.title : dxut::kDefaultCaption;
    char text[512];
    if (state.showMsgBoxOnError) {
        std::snprintf(text, sizeof text, "%s\n\n%s (0x%08X)", report.text, DXGetErrorDescription9(hr),
                      static_cast<unsigned>(hr));
        dxut::ReleaseCursor(); // the user has to reach the box
        MessageBoxA(DXUTGetHWND(), text, caption, MB_OK | MB_ICONERROR);
    } else {
        // One line, so that a log read line by line keeps the whole report together.
        std::snprintf(text, sizeof text, "%s: %s %s (0x%08X)\n", caption, report.text, DXGetErrorDescription9(hr),
                      static_cast<unsigned>(hr));
        OutputDebugStringA(text);
    }
    return hr;
}
