// The saver application object, its operations in the interface's order: the mode, start and stop,
// the device resources it makes and drops, the frame's world update and the frame's drawing.
#include "app/particle_saver.h"

#include "app/status_exception.h"
#include "render/particle_pass.h"
#include "render/render_states.h"
#include "render/resource.h"
#include "settings/settings_messages.h"
#include "sim/frame_time.h"
#include "sim/particle_step.h"
#include "sim/population_bound.h"
#include "sim/population_top_up.h"
#include "sim/world_extent.h"

#include <DXUT.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kPreviewParticleCount = 32;
constexpr int32_t kPreviewSpaceSize = 320;

template <typename T>
void ReleaseAndClear(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Said once a run, on standard error and in the debugger output (all a Windows user can see of it).
void ReportBoundedCount(int32_t particleCount, int32_t kept, int32_t spaceSize)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    WarnAboutSettings("a particle count of " + std::to_string(particleCount) + " is more than a space of " +
                      std::to_string(spaceSize) + " can keep moving; it keeps " + std::to_string(kept));
}

} // namespace

CParticleSaver::CParticleSaver() = default;

CParticleSaver::~CParticleSaver() = default;

void CParticleSaver::SetMode(SaverMode mode)
{
    if (mode == SaverMode::Preview) {
        m_particleCount = kPreviewParticleCount;
        m_spaceSize = kPreviewSpaceSize;
    }
}

HRESULT CParticleSaver::OnStart()
{
    std::srand(GetTickCount() / 10);
    return S_OK;
}

void CParticleSaver::OnStop()
{
    OnLostDevice(); // virtual: the device resources go through the same path as a device loss
}

// The particle texture and the sprite batcher: made at every device reset, dropped at every loss.
HRESULT CParticleSaver::OnResetDevice(IDirect3DDevice9* /*device: the framework's current one*/)
{
    return CreateDeviceResources(DXUTGetD3DDevice());
}

HRESULT CParticleSaver::CreateDeviceResources(IDirect3DDevice9* device)
{
    try {
        // The image at its own size, unfiltered on the top level, with a full box-filtered mip chain.
        ThrowIfFailed(D3DXCreateTextureFromResourceEx(
            device, nullptr, MAKEINTRESOURCEA(IDR_PARTICLE), 0, 0, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
            D3DX_FILTER_NONE, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, &m_pTexture));
        ThrowIfFailed(D3DXCreateSprite(device, &m_pSprite));
        return S_OK;
    } catch (const StatusException& failure) {
        return failure.status;
    }
}

void CParticleSaver::OnLostDevice()
{
    ReleaseAndClear(m_pTexture);
    ReleaseAndClear(m_pSprite);
}

DWORD CParticleSaver::GetClearFlags()
{
    return D3DCLEAR_TARGET;
}

D3DCOLOR CParticleSaver::GetClearColor()
{
    return 0xff000000u;
}

void CParticleSaver::FrameMove(IDirect3DDevice9*, double, float elapsedTime)
{
    const DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    AdvanceWorld(settings.pp.BackBufferWidth, settings.pp.BackBufferHeight, elapsedTime);
}

void CParticleSaver::AdvanceWorld(UINT backBufferWidth, UINT backBufferHeight, float elapsedTime)
{
    const float dt = CapFrameTime(elapsedTime);
    UpdateWorldExtent(backBufferWidth, backBufferHeight);
    TopUpParticles();
    StepParticles(static_cast<double>(dt));
}

void CParticleSaver::UpdateWorldExtent(UINT backBufferWidth, UINT backBufferHeight)
{
    const WorldExtent extent = ComputeWorldExtent(m_spaceSize, backBufferWidth, backBufferHeight);
    m_drawScale = extent.drawScale;
    m_worldWidth = extent.width;
    m_worldHeight = extent.height;
    PullBackOntoExtent(m_particles, extent);
}

void CParticleSaver::TopUpParticles()
{
    const WorldExtent extent{m_worldWidth, m_worldHeight, m_drawScale};
    const int32_t kept = ParticlesTheWorldKeeps(m_particleCount, extent);
    if (kept != m_particleCount)
        ReportBoundedCount(m_particleCount, kept, m_spaceSize);
    ::TopUpParticles(m_particles, kept, extent);
}

void CParticleSaver::StepParticles(double dt)
{
    ::StepParticles(m_particles, dt, m_worldWidth, m_worldHeight, m_pairPass);
}

// One frame of the particles, inside the scene the host has cleared and begun: the render states, then
// the sprite pass. The first failing call is thrown and the rest of the frame is skipped.
void CParticleSaver::FrameRender(IDirect3DDevice9* device, double /*time*/, float /*elapsedTime*/)
{
    ThrowIfFailed(SetBlendStates(device));
    ThrowIfFailed(SetPointSpriteStates(device));
    ThrowIfFailed(device->SetRenderState(D3DRS_LIGHTING, FALSE));
    ThrowIfFailed(SetDepthStates(device));
    ThrowIfFailed(DrawParticles(m_pSprite, m_pTexture, m_particles, m_drawScale));
}

CSaverSettings* CParticleSaver::GetSettings()
{
    return this;
}

const char* CParticleSaver::GetName()
{
    return "Sparkdrift";
}

ISaverApp* CreateSaverApp()
{
    return new CParticleSaver();
}
