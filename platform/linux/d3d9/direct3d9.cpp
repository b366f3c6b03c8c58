/*
 * Answers questions about the single adapter and starts the creation of devices on it.
 * Direct3DCreate9 takes the process's shared EGL display and hands it to a new CDirect3D9, whose
 * constructor reads the primary output's modes once. Mode counts, listings and the full-screen
 * check work from that stored list, while the current mode is asked for afresh at each call.
 * CreateDevice checks its arguments and leaves the rest to CDevice::Create.
 */
#include "d3d9/direct3d9.h"

#include "d3d9/device.h"
#include "d3d9/device_caps.h"
#include "d3d9/display_modes.h"
#include "d3d9/egl_display.h"

#include <cerrno>
#include <cstdio>

namespace d3d9gl {

namespace {

bool IsHal(UINT adapter, D3DDEVTYPE type)
{
    return adapter == 0 && type == D3DDEVTYPE_HAL;
}

bool HasOneVertexProcessingFlag(DWORD flags)
{
    const DWORD processing = flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                      D3DCREATE_MIXED_VERTEXPROCESSING);
    // Taking away the lowest set bit leaves zero when exactly one was set. Software (0x20) with
    // hardware (0x40) is 0x60, and 0x60 & 0x5f is 0x40, so the pair is refused; no flag at all
    // fails the first test.
    return processing != 0 && (processing & (processing - 1)) == 0;
}

bool BackBufferSuitsAdapter(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat)
{
    // For full-screen devices: the back buffer has the display's format, except that a 32-bit one
    // may add alpha.
    if (adapterFormat == D3DFMT_X8R8G8B8)
        return backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8;
    return backBufferFormat == adapterFormat;
}

} // namespace

CDirect3D9::CDirect3D9(EglDisplay& display) : m_display(display), m_modes(PrimaryOutputModes()) {}

UINT CDirect3D9::GetAdapterCount() { return 1; }

UINT CDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter != 0 || !IsDisplayFormat(format))
        return 0;
    // The format decides whether there are modes, not how many: both display formats share one
    // list, so a mode index means the same size and rate in either.
    return static_cast<UINT>(m_modes.size());
}

HRESULT CDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result)
{
    if (adapter != 0 || !result)
        return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(format))
        return D3DERR_NOTAVAILABLE;
    if (mode >= m_modes.size())
        return D3DERR_INVALIDCALL;
    *result = m_modes[mode];
    // The stored modes carry D3DFMT_UNKNOWN, so the caller's format is filled in on the copy.
    result->Format = format;
    return D3D_OK;
}

HRESULT CDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    return CurrentPrimaryOutputMode(mode) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (windowed) {
        // Windowed devices render into a buffer of their own and take any of our back-buffer formats.
        const bool ok = adapterFormat == D3DFMT_X8R8G8B8 &&
                        (backBufferFormat == D3DFMT_UNKNOWN || backBufferFormat == D3DFMT_X8R8G8B8 ||
                         backBufferFormat == D3DFMT_A8R8G8B8 || backBufferFormat == D3DFMT_R5G6B5);
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Full screen needs at least one listed mode. D3DFMT_UNKNOWN, which the windowed branch
    // accepts, matches no display format and fails here.
    if (m_modes.empty() || !BackBufferSuitsAdapter(adapterFormat, backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT CDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (!caps || adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    FillDeviceCaps(caps, m_display.MaxTextureSize());
    return D3D_OK;
}

HRESULT CDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The result was nulled first, so a caller that ignores these errors holds null and not a
    // stale pointer.
    if (!parameters || adapter != 0 || !HasOneVertexProcessingFlag(behaviorFlags))
        return D3DERR_INVALIDCALL;
    if (!IsHal(adapter, type))
        return D3DERR_NOTAVAILABLE;
    // The window in the parameters wins; the focus window serves when that one is null.
    return CDevice::Create(*this, parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow,
                           parameters, device);
}

} // namespace d3d9gl

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    // Every object made here shares this display, which must therefore outlive them.
    d3d9gl::EglDisplay* display = d3d9gl::EglDisplay::Shared();
    if (!display) {
        // The framework's report says only that Direct3D could not start: what failed, and the fix.
        std::fprintf(stderr,
                     "%s: OpenGL 3.3 could not be started through EGL; install Mesa's drivers "
                     "(libegl-mesa0 and libgl1-mesa-dri)\n",
                     program_invocation_short_name);
        return nullptr;
    }
    return new d3d9gl::CDirect3D9(*display);
}
