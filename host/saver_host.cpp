// The run sequence: construction, Run with its error path, Init, Start, Stop, destruction.
#include "host/saver_host.h"

#include "app/status_exception.h"

#include <new>

CSaverHost::CSaverHost() : CSaverHost(CreateSaverApp()) {}

CSaverHost::CSaverHost(ISaverApp* app) : m_pApp(app) {}

CSaverHost::~CSaverHost()
{
    UnregisterCallbacks();
    delete m_pApp;
    m_pApp = nullptr;
}

int CSaverHost::Run()
{
    RegisterCallbacks();
    const HRESULT hr = RunToQuit();
    if (FAILED(hr)) {
        // Stop and the shutdown are skipped. The framework may have reported the failure already.
        if (DXUTGetExitCode() == 0 && !EndsQuietlyAfterFailure())
            DXUTDisplayErrorMessage(hr);
        return DXUTGetExitCode();
    }
    Stop();
    // 0 after a normal end. A failure the framework reported itself inside the loop keeps its nonzero
    // code: the framework does not let a shutdown with 0 hide it.
    DXUTShutdown(0);
    return DXUTGetExitCode();
}

// Failures reach here as failing results or as status exceptions thrown through the framework from
// inside its callbacks (a failing device reset). The population's out-of-memory error (a hand-edited
// particle count far beyond memory) ends the run in the same way, reported as E_OUTOFMEMORY, rather
// than ending the process without a word.
HRESULT CSaverHost::RunToQuit()
{
    try {
        ThrowIfFailed(Init());
        ThrowIfFailed(Start());
        ThrowIfFailed(DXUTMainLoop(nullptr));
        return S_OK;
    } catch (const StatusException& failure) {
        return failure.status;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSaverHost::Init()
{
    const bool frameworkInterface = ShowsFrameworkInterface();
    const HRESULT initialised = DXUTInit(false, frameworkInterface, frameworkInterface, false);
    if (FAILED(initialised))
        return initialised;
    DXUTSetCursorSettings(false, true);
    const HRESULT windowOpened = OpenWindow();
    if (FAILED(windowOpened))
        return windowOpened;
    // The device's created and reset callbacks run inside this call, so the application's
    // OnResetDevice comes before its OnStart.
    const HRESULT deviceOpened = OpenDevice();
    if (FAILED(deviceOpened))
        return deviceOpened;
    return S_OK;
}

HRESULT CSaverHost::Start()
{
    const HRESULT started = m_pApp->OnStart();
    return FAILED(started) ? started : S_OK;
}

void CSaverHost::Stop()
{
    m_pApp->OnStop();
}

bool CSaverHost::ShowsFrameworkInterface() const
{
    return true;
}

bool CSaverHost::EndsQuietlyAfterFailure() const
{
    return false;
}
