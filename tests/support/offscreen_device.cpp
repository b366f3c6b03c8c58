/*
 * Brings up a windowed Direct3D 9 device for a test and checks its reference counts when it goes.
 * The constructor gets the Direct3D object from the given factory and then creates the device with
 * WindowedParameters. Failures are recorded in GoogleTest and leave null pointers, which the
 * destructor skips.
 */
#include "offscreen_device.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

#ifdef _WIN32
// Direct3D 9 needs a window for every device: a hidden one, made once for the process.
HWND DeviceWindow()
{
    // The static initialiser runs once, so the window class is registered a single time and later
    // devices share the window.
    static const HWND window = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "SparkdriftTestDeviceWindow";
        RegisterClassA(&windowClass);
        // Without WS_VISIBLE the window stays hidden. Its 16 x 16 size does not limit the back
        // buffer, whose size is given explicitly.
        return CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    }();
    return window;
}
#else
// Our Linux device renders offscreen when it has no window at all.
HWND DeviceWindow() { return nullptr; }
#endif

} // namespace

D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, HWND window)
{
    // Zeroed first, so what is not set below stays off, such as multisampling and the automatic
    // depth buffer.
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER; // the tests read it back
    return p;
}

COffscreenDevice::COffscreenDevice(UINT width, UINT height, Direct3DFactory factory)
{
    m_pDirect3D = factory(D3D_SDK_VERSION);
    if (!m_pDirect3D) {
        // Does not stop the test: the body still runs, with Get() returning null.
        ADD_FAILURE() << "Direct3D did not start";
        return;
    }
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(width, height, DeviceWindow());
    const HRESULT hr = m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                                 D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                 &parameters, &m_pDevice);
    if (FAILED(hr)) {
        ADD_FAILURE() << "CreateDevice failed: 0x" << std::hex << hr;
        m_pDevice = nullptr;
    }
}

COffscreenDevice::~COffscreenDevice()
{
    // The device goes first because it holds a reference to its Direct3D object, which would keep
    // the count below above 0.
    if (m_pDevice) {
        EXPECT_EQ(m_pDevice->Release(), 0u) << "a device reference is left";
    }
    if (m_pDirect3D) {
        EXPECT_EQ(m_pDirect3D->Release(), 0u) << "a Direct3D reference is left";
    }
}

} // namespace testsupport
