#include "app/particle_saver.h"

#include "sim/frame_time.h"
#include "sim/particle_step.h"
#include "sim/population_top_up.h"
#include "sim/world_extent.h"

#include <DXUT.h>

#include <cstdlib>

namespace {

constexpr int32_t kPreviewParticleCount = 32;
constexpr int32_t kPreviewSpaceSize = 320;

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
    ::TopUpParticles(m_particles, m_particleCount, WorldExtent{m_worldWidth, m_worldHeight, m_drawScale});
}

void CParticleSaver::StepParticles(double dt)
{
    ::StepParticles(m_particles, dt, m_worldWidth, m_worldHeight, m_pairPass);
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
