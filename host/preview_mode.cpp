#include "host/preview_mode.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr char kClassName[] = "QluxPreviewWindowClass";
constexpr char kWindowTitle[] = "QluxPreviewWindow";

ATOM RegisterPreviewClass()
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DXUTStaticWndProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass);
}

HRESULT LastErrorStatus() { return HRESULT_FROM_WIN32(GetLastError()); }

// Before the framework's report with its code: what failed, in words, on the debugger output.
void ReportMissingParent(HWND parent)
{
    const auto handle = reinterpret_cast<intptr_t>(parent);
    char text[200];
    std::snprintf(text, sizeof text,
                  "Sparkdrift: the preview's window %lld (0x%llx) does not exist; /p needs the id of the window "
                  "to draw in\n",
                  static_cast<long long>(handle), static_cast<unsigned long long>(handle));
    OutputDebugStringA(text);
}

} // namespace

CPreviewMode::CPreviewMode(HWND parent) : m_hParent(parent), m_parentWasAWindow(IsWindow(parent) != FALSE)
{
    m_pApp->SetMode(SaverMode::Preview);
}

CPreviewMode::~CPreviewMode() = default;

// A child window over the whole parent, adopted by the framework as focus and device window.
HRESULT CPreviewMode::OpenWindow()
{
    if (!RegisterPreviewClass() && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return LastErrorStatus();
    RECT parentRect{};
    GetWindowRect(m_hParent, &parentRect);
    const HWND child = CreateWindowExA(0, kClassName, kWindowTitle, WS_CHILD | WS_VISIBLE, 0, 0,
                                       parentRect.right - parentRect.left, parentRect.bottom - parentRect.top,
                                       m_hParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!child) {
        const HRESULT failure = LastErrorStatus();
        // A parent that closed while the preview started ends it quietly (EndsQuietlyAfterFailure).
        if (failure == HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE) && !m_parentWasAWindow)
            ReportMissingParent(m_hParent);
        return failure;
    }
    return DXUTSetWindow(child, child, child, true);
}

// Windowed at the child's client size.
HRESULT CPreviewMode::OpenDevice()
{
    return DXUTCreateDevice(0, true, 0, 0, IsDeviceAcceptableCallback, ModifyDeviceSettingsCallback, this);
}

// A failing start does not stop the miniature.
HRESULT CPreviewMode::Start()
{
    CSaverHost::Start();
    return S_OK;
}

// The display settings closed the preview's window while the preview started: nothing is left to draw
// into and no one to tell. A handle that never named a window is reported.
bool CPreviewMode::EndsQuietlyAfterFailure() const
{
    return m_parentWasAWindow && !IsWindow(m_hParent);
}
