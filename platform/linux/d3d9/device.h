// IDirect3DDevice9 over one OpenGL 3.3 core context. The back buffer is the device window's own
// framebuffer when that has its size and formats (Present swaps), else a framebuffer object that
// Present scales into the device window (or only flushes for an offscreen device); where the driver
// rasterises in software and the X server takes shared memory, a back buffer of the window's size
// keeps a framebuffer object of its own and Present sends only the parts that changed. Render and
// sampler states are tracked here and put into GL just before a draw.
#pragma once

#include "backend/display_backend.h"
#include "d3d9/back_buffer.h"
#include "d3d9/damage_tracker.h"
#include "d3d9/egl_context.h"
#include "d3d9/image_presenter.h"
#include "d3d9/present_pacer.h"
#include "d3d9/render_state_block.h"
#include "d3d9/shader_program.h"
#include "d3d9/vertex_stream.h"

#include "ref_counted.h"

#include <d3d9.h>

#include <memory>
#include <vector>

namespace d3d9gl {

class CDirect3D9;
class CTexture;

class CDevice final : public CRefCounted<IDirect3DDevice9, IID_IDirect3DDevice9> {
public:
    // `window` is the device window (null: an offscreen device).
    static HRESULT Create(CDirect3D9& direct3d, HWND window, D3DPRESENT_PARAMETERS* parameters,
                          IDirect3DDevice9** device);

    // device.cpp
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;

    // device_present.cpp
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    // device_textures.cpp
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

    // device_scene.cpp
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    // device_render_states.cpp
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    // device_draw.cpp
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride) override;

    // For the device's resources.
    bool MakeCurrent();
    int MaxTextureSize() const;
    const BackBuffer& CurrentBackBuffer() const { return m_backBuffer; }

private:
    CDevice(CDirect3D9& direct3d, HWND window, std::unique_ptr<EglContext> context);
    ~CDevice() override;

    HRESULT ApplyPresentationParameters(const D3DPRESENT_PARAMETERS& parameters);
    void ApplyWindowMode(bool fullScreen);
    void UpdateScaledPicture(int windowWidth, int windowHeight);
    // device_present.cpp: whether the window surface's size differs from the one last taken; takes
    // it (true when it changed).
    bool WindowSizeChanged() const;
    bool TakeWindowSize();
    // Scales the back buffer's own framebuffer into the window, bars around it.
    void ShowScaled();
    // Shows the whole back buffer by a swap (scaled, when it is not in the window), then places it.
    HRESULT SwapWholeBackBuffer();
    // The window's framebuffer can be the back buffer: the window's size (as last taken), formats
    // that give the same pixels, and a swap effect that lets a swap discard it.
    bool WindowHoldsBackBuffer() const;
    void BindWindowBuffers();
    // device_damage.cpp: whether a back buffer of the window's size can be shown through shared
    // memory rather than by a swap (it then keeps a framebuffer of its own); shows what changed that
    // way, false when it cannot.
    bool ShowsThroughSharedMemory() const;
    bool ShowDamage();
    // After a swap (or a reset): takes the window's size, and puts the back buffer into the window
    // when it can be there, else into a framebuffer of its own (with its picture when `keepPicture`).
    HRESULT PlaceBackBuffer(bool keepPicture);
    void RestoreDefaultStates();
    void BindTexture(CTexture* texture);
    // The part of the back buffer a Clear of `rect` (null: everything) touches, empty when none; with
    // null, also the part a draw can touch.
    RECT ClearRegion(const D3DRECT* rect) const;
    // A back-buffer rectangle (y down) as GL's glScissor arguments.
    void ScissorToRect(const RECT& rect) const;
    // device_damage.cpp: a Clear (scissor test on) whose rectangles cover the whole colour buffer, of
    // which it clears only what does not already have the colour; false for any other Clear.
    bool ClearWholeColourBuffer(DWORD count, const D3DRECT* rects, GLbitfield mask, D3DCOLOR color);
    // Writes `color` into the rectangles (y down) whatever the render states say.
    void FillRects(const std::vector<RECT>& rects, D3DCOLOR color);
    // Puts changed states into GL and binds what a draw needs.
    void PrepareDraw();

    CDirect3D9& m_direct3d;
    HWND m_window;
    // Declared before every GL object so that it is destroyed after them.
    std::unique_ptr<EglContext> m_context;
    BackBuffer m_backBuffer;
    ShaderProgram m_program;
    VertexStream m_stream;
    GLuint m_sampler = 0;
    std::unique_ptr<backend::FullScreenSurface> m_fullScreen;
    PresentPacer m_pacer;
    std::unique_ptr<ImagePresenter> m_imagePresenter; // null where the window cannot be shown that way
    DamageTracker m_damage;
    struct FillVertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    std::vector<FillVertex> m_fillVertices; // kept so that a steady frame allocates nothing
    D3DPRESENT_PARAMETERS m_parameters{};

    RenderStateBlock m_renderStates{false};
    SamplerStateBlock m_samplerStates;
    TextureStageStateBlock m_stageStates;
    bool m_renderStatesDirty = true;
    bool m_samplerStatesDirty = true;
    D3DVIEWPORT9 m_viewport{};
    RECT m_scissorRect{};
    bool m_rectsDirty = true; // viewport and scissor rectangle
    CTexture* m_pTexture = nullptr; // holds a binding reference
    DWORD m_fvf = 0;
    bool m_inScene = false;
    // The window surface's size as last taken (at a present or a reset).
    int m_presentedWidth = 0;
    int m_presentedHeight = 0;
};

} // namespace d3d9gl
