/*
 * Binds a saver to a device and fills its world in one of two ways. FillEvenly places particles
 * directly, while Settle empties the world and lets FrameMove populate it. Both reseed rand(), so
 * a seed restarts the same random sequence.
 */
#include "bench_saver.h"

#include "framework_device.h"

#include <cstdlib>

namespace {

float RandomUnit() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }

} // namespace

CBenchSaver::CBenchSaver(UINT width, UINT height, int32_t particleCount, int32_t spaceSize)
    : m_width(width), m_height(height)
{
    m_saver.m_particleCount = particleCount;
    m_saver.m_spaceSize = spaceSize;
    m_status = CreateFrameworkDevice(&m_saver, width, height, &m_pDevice);
}

CBenchSaver::~CBenchSaver()
{
    m_saver.OnStop();
    DetachFrameworkDevice();
}

void CBenchSaver::FillEvenly(unsigned seed)
{
    std::srand(seed);
    // Positions are scaled by the world's size, so it must be current first.
    m_saver.UpdateWorldExtent(m_width, m_height);
    m_saver.m_particles.clear();
    for (int32_t i = 0; i < m_saver.m_particleCount; ++i) {
        Particle particle;
        particle.x = RandomUnit() * m_saver.m_worldWidth;
        particle.y = RandomUnit() * m_saver.m_worldHeight;
        particle.vx = RandomUnit() * 20.0f - 10.0f;
        particle.vy = RandomUnit() * 20.0f - 10.0f;
        particle.age = 5.0;
        particle.kind = 1 + std::rand() % 7;
        m_saver.m_particles.push_back(particle);
    }
}

void CBenchSaver::Settle(int frames, float elapsed, unsigned seed)
{
    std::srand(seed);
    m_saver.m_particles.clear();
    // Time is multiplied out, not summed, so rounding does not build up; 600 frames end with frame
    // 599, and a caller continues at 600.
    for (int frame = 0; frame < frames; ++frame)
        m_saver.FrameMove(m_pDevice, frame * static_cast<double>(elapsed), elapsed);
}
