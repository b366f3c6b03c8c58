/*
 * Runs the settings dialog on top of the saver's own rendering. Start launches the base host,
 * disables the parent window and builds the dialog; window messages and device events then pass
 * through here to both the dialog and the base class. A click on OK or Cancel posts the quit
 * message, and Stop or the destructor enables the parent again.
 */
#include "host/configure_mode.h"
#include "settings/settings_messages.h"

#include "app/status_exception.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// Windowed only when the primary screen is larger than the window in both directions.
bool ScreenHoldsWindow()
{
    // Strictly larger: a screen of exactly 800 x 600 gets a full-screen device.
    return GetSystemMetrics(SM_CXSCREEN) > kWindowWidth && GetSystemMetrics(SM_CYSCREEN) > kWindowHeight;
}

} // namespace

// The dialog is owned from here until the destructor deletes it, but gets its controls only in
// Start, once the base host is running.
CConfigureMode::CConfigureMode(HWND parent)
    : m_hParent(parent), m_pDialog(CreateSettingsDialog())
{
    m_pApp->SetMode(SaverMode::Configure);
}

CConfigureMode::~CConfigureMode()
{
    // A run that failed after Start disabled the parent skipped Stop: give the parent back here.
    if (m_hParent)
        EnableWindow(m_hParent, TRUE);
    delete m_pDialog;
    m_pDialog = nullptr;
}

HRESULT CConfigureMode::OpenWindow()
{
    return DXUTCreateWindow(m_pApp->GetName(), nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
}

HRESULT CConfigureMode::OpenDevice()
{
    // The cursor stays visible even when the device ends up full screen.
    DXUTSetCursorSettings(true, true);
    // The last argument hands this object to the two callbacks as their context.
    return DXUTCreateDevice(0, ScreenHoldsWindow(), kWindowWidth, kWindowHeight, IsDeviceAcceptableCallback,
                            ModifyDeviceSettingsCallback, this);
}

HRESULT CConfigureMode::PostRender(IDirect3DDevice9*, double, float elapsedTime)
{
    return m_pDialog->m_dialog.OnRender(elapsedTime);
}

// Failures inside travel as StatusException and leave as a plain HRESULT. A failure after the
// parent is disabled does not enable it here; the destructor does.
HRESULT CConfigureMode::Start()
{
    try {
        ThrowIfFailed(CSaverHost::Start());
        // A handle of our own window is no parent: the system may have reused a stale foreground
        // window's handle for it.
        if (m_hParent == DXUTGetHWND())
            m_hParent = nullptr;
        if (m_hParent) {
            // Disabled, the parent takes no mouse or keyboard input, and topmost keeps this window
            // above it.
            EnableWindow(m_hParent, FALSE);
            SetWindowPos(DXUTGetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        m_pDialog->Create(m_pApp->GetSettings(), &m_dialogResources);
        m_pDialog->m_dialog.SetCallback(DialogEventCallback, this);
        return S_OK;
    } catch (const StatusException& failure) {
        return failure.status;
    }
}

void CConfigureMode::Stop()
{
    CSaverHost::Stop();
    // The handle is kept, so the destructor enables the parent a second time, which changes
    // nothing.
    if (m_hParent)
        EnableWindow(m_hParent, TRUE);
}

// The dialog's resources come before the base class on creation and reset, and after it on loss
// and destruction, so teardown mirrors setup.
HRESULT CConfigureMode::HandleDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc)
{
    m_dialogResources.OnCreateDevice(device);
    return CSaverHost::HandleDeviceCreated(device, backBufferDesc);
}

HRESULT CConfigureMode::HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc)
{
    m_dialogResources.OnResetDevice();
    return CSaverHost::HandleDeviceReset(device, backBufferDesc);
}

LRESULT CConfigureMode::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      bool* noFurtherProcessing)
{
    m_dialogResources.MsgProc(window, message, wParam, lParam);
    // Passes on whether the dialog used the message; the base class handles the message afterwards
    // in either case.
    KeepUsedKeyFromFramework(message, m_pDialog->m_dialog.MsgProc(window, message, wParam, lParam),
                             noFurtherProcessing);
    return CSaverHost::HandleMessage(window, message, wParam, lParam, noFurtherProcessing);
}

void CConfigureMode::HandleDialogEvent(UINT event, int controlId, CDXUTControl* control)
{
    // The dialog sees each event first, so its own handling is done before OK saves the settings.
    m_pDialog->OnGUIEvent(event, controlId, control);
    if (event != EVENT_BUTTON_CLICKED)
        return;
    switch (controlId) {
    case OkButton:
        // A failed save is reported, but the window still closes.
        if (FAILED(m_pApp->GetSettings()->Save()))
            TellSaveFailed(DXUTGetHWND(), m_pApp->GetSettings()->LastSaveFailure());
        PostQuitMessage(0);
        break;
    case CancelButton:
        PostQuitMessage(0);
        break;
    case ResetButton:
        m_pApp->GetSettings()->Defaults();
        // Builds the dialog again so that its controls show the defaults; this branch does not
        // save them, OK does.
        m_pDialog->Create(m_pApp->GetSettings(), &m_dialogResources);
        break;
    default:
        break;
    }
}

void CConfigureMode::HandleDeviceLost()
{
    CSaverHost::HandleDeviceLost();
    m_dialogResources.OnLostDevice();
}

void CConfigureMode::HandleDeviceDestroyed()
{
    CSaverHost::HandleDeviceDestroyed();
    m_dialogResources.OnDestroyDevice();
}
