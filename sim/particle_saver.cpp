/*
 * Runs the simulation behind the saver's interface. Each frame caps the elapsed time, derives the
 * world's extent from the space size and back buffer, brings the population to its count, then
 * steps it. That order matters: the top-up and the step read the extent that the first stage
 * stores in members. The count and space size are read anew every frame, so a changed setting
 * shows at the next one.
 */
#include "sim/particle_saver.h"

#include "sim/frame_time.h"
#include "sim/particle_step.h"
#include "sim/population_bound.h"
#include "sim/population_top_up.h"
#include "sim/world_extent.h"

#include <DXUT.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kPreviewParticleCount = 32;
constexpr int32_t kPreviewSpaceSize = 320;

// Said once a run, on standard error and in the debugger output (all a Windows user can see of it).
void ReportBoundedCount(int32_t particleCount, int32_t kept, int32_t spaceSize)
{
    // Shared by the whole process: the top-up calls this every frame while the count is bounded,
    // and a later, different count is not reported either.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const std::string text = "Sparkdrift: a particle count of " + std::to_string(particleCount) +
                             " is more than a space of " + std::to_string(spaceSize) + " can keep moving; it keeps " +
                             std::to_string(kept) + "\n";
    OutputDebugStringA(text.c_str());
#ifdef _WIN32
    std::fputs(text.c_str(), stderr);
#endif
}

} // namespace

CParticleSaver::CParticleSaver() = default;

CParticleSaver::~CParticleSaver() = default;

void CParticleSaver::SetMode(SaverMode mode)
{
    // Full and Configure leave the count and space size as they were.
    if (mode == SaverMode::Preview) {
        m_particleCount = kPreviewParticleCount;
        m_spaceSize = kPreviewSpaceSize;
    }
}

HRESULT CParticleSaver::OnStart()
{
    // Milliseconds divided by ten: two starts within the same hundredth of a second draw the same
    // random sequence.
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
    // The size is asked for each frame, so a device reset to another size reshapes the world
    // without further calls.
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
    // After a shrink this must come before the step, which reverses velocities at the walls but
    // does not clamp positions.
    PullBackOntoExtent(m_particles, extent);
}

void CParticleSaver::TopUpParticles()
{
    const WorldExtent extent{m_worldWidth, m_worldHeight, m_drawScale};
    // The setting itself stays as it is; just the population is bounded.
    const int32_t kept = ParticlesTheWorldKeeps(m_particleCount, extent);
    if (kept != m_particleCount)
        ReportBoundedCount(m_particleCount, kept, m_spaceSize);
    ::TopUpParticles(m_particles, kept, extent);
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
    // The caller owns the object.
    return new CParticleSaver();
}
