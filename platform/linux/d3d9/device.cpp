#include "d3d9/device.h"

#include "d3d9/device_caps.h"
#include "d3d9/direct3d9.h"
#include "d3d9/display_modes.h"
#include "d3d9/presentation_parameters.h"

#include "d3d9/presenter.h"

#include "win32/scaled_picture.h"
#include "win32/x_display.h"

#include <algorithm>
#include <optional>

namespace d3d9gl {

namespace {

PresentationTarget TargetOf(CDirect3D9& direct3d, HWND window)
{
    return PresentationTarget{window, &direct3d.Modes(), direct3d.Display().MaxTextureSize()};
}

// The window buffers that can hold the back buffer itself (see CDevice::WindowHoldsBackBuffer); a
// device without depth asks for the saver's depth and stencil, in case a reset adds them.
BufferSizes WindowBuffersFor(const D3DPRESENT_PARAMETERS& p)
{
    BufferSizes sizes{p.BackBufferFormat == D3DFMT_A8R8G8B8 ? 8 : 0, 24, 8};
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat == D3DFMT_D16)
        sizes = BufferSizes{sizes.alpha, 16, 0};
    else if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat == D3DFMT_D24X8)
        sizes = BufferSizes{sizes.alpha, 24, 0};
    return sizes;
}

// The pixels a device draws and shows: its back buffer, and the window or the screen it fills (0 x 0
// for a window that is not there).
long long DrawnPixels(HWND window, const D3DPRESENT_PARAMETERS& p)
{
    long long shown = 0;
    if (!p.Windowed) {
        const RECT output = backend::TheBackend().PrimaryOutputRect();
        shown = static_cast<long long>(output.right - output.left) * (output.bottom - output.top);
    } else if (int width = 0, height = 0; window && backend::TheBackend().WindowSize(window, &width, &height)) {
        shown = static_cast<long long>(width) * height;
    }
    return std::max(shown, static_cast<long long>(p.BackBufferWidth) * p.BackBufferHeight);
}

EglContext* CreateContext(EglDisplay& display, HWND window, const D3DPRESENT_PARAMETERS& parameters)
{
    return window ? EglContext::CreateForWindow(display, window, WindowBuffersFor(parameters))
                  : EglContext::CreateOffscreen(display);
}

} // namespace

// The window is held (the server grabbed) from the check that it exists until its surface is made and
// current: the GL driver crashes on a window that goes in between, as a preview's is destroyed with its
// foreign parent.
HRESULT CDevice::Create(CDirect3D9& direct3d, HWND window, D3DPRESENT_PARAMETERS* parameters,
                        IDirect3DDevice9** device)
{
    // The driver starts (the first time) outside the hold: that takes a while.
    if (!direct3d.Display().Start(DrawnPixels(window, *parameters)))
        return D3DERR_NOTAVAILABLE;
    // Its own connection waits for the server: made before the hold.
    std::unique_ptr<backend::WindowImage> image = window ? backend::TheBackend().SharedMemoryImage(window) : nullptr;
    std::optional<xwin::XServerGrab> windowHeld;
    if (window)
        windowHeld.emplace();
    if (window && !backend::TheBackend().WindowExists(window))
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS resolved = *parameters;
    HRESULT hr = ResolvePresentationParameters(&resolved, TargetOf(direct3d, window));
    if (FAILED(hr))
        return hr;
    std::unique_ptr<EglContext> context(CreateContext(direct3d.Display(), window, resolved));
    if (!context || !context->MakeCurrent())
        return D3DERR_NOTAVAILABLE;
    CDevice* created = new CDevice(direct3d, window, std::move(context));
    if (image && ImagePresenter::DriverSuits())
        created->m_imagePresenter = std::make_unique<ImagePresenter>(std::move(image));
    hr = created->m_program.IsValid() ? created->ApplyPresentationParameters(resolved) : D3DERR_DRIVERINTERNALERROR;
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *parameters = resolved;
    *device = created;
    return D3D_OK;
}

CDevice::CDevice(CDirect3D9& direct3d, HWND window, std::unique_ptr<EglContext> context)
    : m_direct3d(direct3d), m_window(window), m_context(std::move(context))
{
    m_direct3d.AddRef();
    // Window y runs down from the viewport's top, as in Direct3D (see the vertex shader).
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glGenSamplers(1, &m_sampler);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_sampler);
    // The window's buffers got its size when the context became current.
    m_context->SurfaceSize(&m_presentedWidth, &m_presentedHeight);
    if (m_window)
        m_fullScreen = backend::TheBackend().FullScreen(m_window);
}

CDevice::~CDevice()
{
    MakeCurrent();
    BindTexture(nullptr);
    if (m_fullScreen)
        m_fullScreen->Leave();
    if (m_window)
        win32::ClearScaledPicture(m_window);
    glDeleteSamplers(1, &m_sampler);
    m_direct3d.Release();
}

bool CDevice::MakeCurrent() { return m_context->MakeCurrent(); }

int CDevice::MaxTextureSize() const { return m_direct3d.Display().MaxTextureSize(); }

// A change of the outputs' layout under a full-screen device loses it, as a mode switch by someone
// else does: the reset that follows lays the window out on the outputs as they are now.
HRESULT CDevice::TestCooperativeLevel()
{
    return m_fullScreen && m_fullScreen->LayoutChanged() ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT CDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    FillDeviceCaps(caps, MaxTextureSize());
    return D3D_OK;
}

HRESULT CDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    if (m_parameters.Windowed)
        return CurrentPrimaryOutputMode(mode) ? D3D_OK : D3DERR_NOTAVAILABLE;
    // A full-screen device reports the mode it asked for, as if the output had switched to it.
    UINT refresh = m_parameters.FullScreen_RefreshRateInHz;
    for (const D3DDISPLAYMODE& listed : m_direct3d.Modes())
        if (refresh == 0 && listed.Width == m_parameters.BackBufferWidth && listed.Height == m_parameters.BackBufferHeight)
            refresh = listed.RefreshRate;
    const D3DFORMAT format = m_parameters.BackBufferFormat == D3DFMT_R5G6B5 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    *mode = D3DDISPLAYMODE{m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, refresh, format};
    return D3D_OK;
}

HRESULT CDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS resolved = *parameters;
    HRESULT hr = ResolvePresentationParameters(&resolved, TargetOf(m_direct3d, m_window));
    if (FAILED(hr))
        return hr;
    hr = ApplyPresentationParameters(resolved);
    if (FAILED(hr))
        return hr;
    *parameters = resolved;
    return D3D_OK;
}

HRESULT CDevice::ApplyPresentationParameters(const D3DPRESENT_PARAMETERS& parameters)
{
    if (!MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    if (!m_backBuffer.Allocate(parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat,
                               parameters.EnableAutoDepthStencil != FALSE, parameters.AutoDepthStencilFormat))
        return D3DERR_OUTOFVIDEOMEMORY;
    m_damage.Reset(static_cast<int>(parameters.BackBufferWidth), static_cast<int>(parameters.BackBufferHeight));
    m_parameters = parameters;
    ApplyWindowMode(!parameters.Windowed);
    const bool immediate = parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
    m_context->SetSwapInterval(immediate ? 0 : 1);
    // A display system that paces presents itself (frame callbacks) needs no hold of ours.
    const bool held = m_context->HasWindow() && !backend::TheBackend().PacesPresents();
    m_pacer.SetPeriod(immediate || !held ? 0 : PrimaryOutputRefreshPeriod());
    // The window's buffers follow a new window size only after a swap (see Present).
    if (m_context->HasWindow() && TakeWindowSize()) {
        ClearBars(RECT{0, 0, 0, 0}, m_presentedWidth, m_presentedHeight);
        m_context->SwapBuffers();
    }
    const HRESULT placed = m_context->HasWindow() ? PlaceBackBuffer(false) : D3D_OK;
    RestoreDefaultStates();
    return placed;
}

void CDevice::ApplyWindowMode(bool fullScreen)
{
    if (!m_fullScreen)
        return;
    if (fullScreen) {
        m_fullScreen->Enter();
        const RECT output = backend::TheBackend().PrimaryOutputRect();
        UpdateScaledPicture(output.right - output.left, output.bottom - output.top);
    } else {
        m_fullScreen->Leave();
        win32::ClearScaledPicture(m_window);
    }
}

// Mouse input and the pointer position of a full-screen window follow the picture, as the screen
// would after a real switch to the back buffer's size.
void CDevice::UpdateScaledPicture(int windowWidth, int windowHeight)
{
    if (!m_window || m_parameters.Windowed)
        return;
    const int width = static_cast<int>(m_backBuffer.Width()), height = static_cast<int>(m_backBuffer.Height());
    win32::SetScaledPicture(m_window, PictureRect(width, height, windowWidth, windowHeight),
                            SIZE{static_cast<LONG>(width), static_cast<LONG>(height)});
}

// As after a D3D reset: every state at its default, no texture, the whole back buffer as viewport
// and scissor rectangle.
void CDevice::RestoreDefaultStates()
{
    m_renderStates = RenderStateBlock(m_backBuffer.HasDepth());
    m_samplerStates = SamplerStateBlock();
    m_stageStates = TextureStageStateBlock();
    m_renderStatesDirty = true;
    m_samplerStatesDirty = true;
    const UINT width = m_backBuffer.Width(), height = m_backBuffer.Height();
    m_viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    m_scissorRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    m_rectsDirty = true;
    BindTexture(nullptr);
    m_fvf = 0;
    m_inScene = false;
}

} // namespace d3d9gl
