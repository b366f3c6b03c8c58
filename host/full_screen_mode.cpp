/*
 * Runs the animation full screen and lays the settings dialog over it on F1. Start fills the
 * dialog and hides it; from then on the dialog's own visible flag decides whether it is drawn,
 * whether it gets messages and whether a key or click may end the run. Dialog events come back
 * through HandleDialogEvent, which saves, reloads or resets the settings record that the
 * application and the dialog share. Device notifications go both to the dialog's resources and to
 * the base host, in opposite orders for setting up and tearing down.
 */
#include "host/full_screen_mode.h"
#include "settings/settings_messages.h"

#include "app/status_exception.h"

namespace {

constexpr DWORD kCloseGraceMilliseconds = 1000;

} // namespace

CFullScreenMode::CFullScreenMode() : m_pDialog(CreateSettingsDialog()), m_closeTick(0)
{
    m_pApp->SetMode(SaverMode::Full);
}

CFullScreenMode::~CFullScreenMode()
{
    // The dialog was given the address of m_dialogResources, a member that is destroyed only after
    // this body, so the dialog goes first.
    delete m_pDialog;
    m_pDialog = nullptr;
}

HRESULT CFullScreenMode::OpenWindow()
{
    return DXUTCreateWindow(m_pApp->GetName(), nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
}

// The stored resolution first; when the adapter cannot give it, the primary screen's own size.
HRESULT CFullScreenMode::OpenDevice()
{
    const CSaverSettings* settings = m_pApp->GetSettings();
    if (SUCCEEDED(DXUTCreateDevice(0, false, settings->m_screenWidth, settings->m_screenHeight,
                                   IsDeviceAcceptableCallback, ModifyDeviceSettingsCallback, this)))
        return S_OK;
    return DXUTCreateDevice(0, false, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                            IsDeviceAcceptableCallback, ModifyDeviceSettingsCallback, this);
}

HRESULT CFullScreenMode::PostRender(IDirect3DDevice9*, double, float elapsedTime)
{
    // The base host calls this inside the open scene after the saver has drawn, so the dialog lies
    // on top. A failure status ends the scene and skips the rest of that frame only.
    return OverlayVisible() ? m_pDialog->m_dialog.OnRender(elapsedTime) : S_OK;
}

HRESULT CFullScreenMode::Start()
{
    try {
        ThrowIfFailed(CSaverHost::Start());
        m_pDialog->Create(m_pApp->GetSettings(), &m_dialogResources);
        m_pDialog->m_dialog.SetCallback(DialogEventCallback, this);
        // Hidden until F1; while this flag is false a key or a left click ends the run.
        m_pDialog->m_dialog.SetVisible(false);
        return S_OK;
    } catch (const StatusException& failure) {
        return failure.status;
    }
}

HRESULT CFullScreenMode::HandleDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc)
{
    m_dialogResources.OnCreateDevice(device);
    return CSaverHost::HandleDeviceCreated(device, backBufferDesc);
}

HRESULT CFullScreenMode::HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc)
{
    m_dialogResources.OnResetDevice();
    return CSaverHost::HandleDeviceReset(device, backBufferDesc);
}

LRESULT CFullScreenMode::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       bool* noFurtherProcessing)
{
    m_dialogResources.MsgProc(window, message, wParam, lParam);
    // Visibility is read before the dialog sees the message, so a button release that closes the
    // overlay does not also reach the quit branch below.
    if (OverlayVisible())
        KeepUsedKeyFromFramework(message, m_pDialog->m_dialog.MsgProc(window, message, wParam, lParam),
                                 noFurtherProcessing);
    else if (message == WM_LBUTTONUP && GracePassed())
        PostQuitMessage(0);
    return CSaverHost::HandleMessage(window, message, wParam, lParam, noFurtherProcessing);
}

// Only key-downs act (auto-repeat included); a key other than F1 reaches the visible dialog through
// HandleMessage instead.
void CFullScreenMode::HandleKey(UINT virtualKey, bool keyDown, bool)
{
    if (!keyDown)
        return;
    // Hiding with F1 neither saves nor reloads the record and leaves m_closeTick alone, so no
    // grace period follows and the next key may quit.
    if (virtualKey == VK_F1 && !OverlayVisible()) {
        // Shown again, the controls show what the record holds (after Cancel: the file's values).
        m_pDialog->Create(m_pApp->GetSettings(), &m_dialogResources);
        ShowOverlay(true);
    } else if (virtualKey == VK_F1)
        ShowOverlay(false);
    else if (!OverlayVisible() && GracePassed())
        PostQuitMessage(0);
}

void CFullScreenMode::HandleDialogEvent(UINT event, int controlId, CDXUTControl* control)
{
    // The dialog handles the event before the buttons are looked at, so Save works on a record
    // that is up to date. Events raised while the overlay is hidden are not passed on.
    if (OverlayVisible())
        m_pDialog->OnGUIEvent(event, controlId, control);
    if (event != EVENT_BUTTON_CLICKED)
        return;
    switch (controlId) {
    case OkButton:
        // A failed save is reported, yet the overlay still closes and the record keeps its values
        // for this run. The grace period starts only after the report has returned.
        if (FAILED(m_pApp->GetSettings()->Save()))
            TellSaveFailed(DXUTGetHWND(), m_pApp->GetSettings()->LastSaveFailure());
        CloseOverlay();
        break;
    case CancelButton:
        // Every value the dialog changed goes back to what the settings file holds.
        m_pApp->GetSettings()->Load();
        CloseOverlay();
        break;
    case ResetButton:
        // Resets the record and refills the controls from it. The overlay stays open and the file
        // is untouched: OK stores the defaults, Cancel brings the file's values back.
        m_pApp->GetSettings()->Defaults();
        m_pDialog->Create(m_pApp->GetSettings(), &m_dialogResources);
        break;
    default:
        break;
    }
}

void CFullScreenMode::HandleDeviceLost()
{
    CSaverHost::HandleDeviceLost();
    m_dialogResources.OnLostDevice();
}

void CFullScreenMode::HandleDeviceDestroyed()
{
    CSaverHost::HandleDeviceDestroyed();
    m_dialogResources.OnDestroyDevice();
}

bool CFullScreenMode::OverlayVisible() { return m_pDialog->m_dialog.GetVisible(); }

// The cursor is shown exactly while the overlay is.
void CFullScreenMode::ShowOverlay(bool visible)
{
    m_pDialog->m_dialog.SetVisible(visible);
    DXUTSetCursorSettings(visible, true);
}

void CFullScreenMode::CloseOverlay()
{
    ShowOverlay(false);
    m_closeTick = GetTickCount();
}

bool CFullScreenMode::GracePassed() const
{
    // Closed at tick 50000, input is still ignored at 51000 (50000 < 50000 is false) and accepted
    // from 51001. The initial 0 lets input through before any close.
    return m_closeTick < GetTickCount() - kCloseGraceMilliseconds;
}
