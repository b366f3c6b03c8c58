// The sprite pass alone (DrawParticles inside a scene) on the real device, with a 128 x 128 back
// buffer so that filling pixels costs little and the batch itself is measured: the saver's transforms
// and sprite draws, the vertex upload and the driver's vertex work. The particles (all seven kinds)
// lie evenly over a space of 1024 units, so each sprite is 4 pixels square.
#include "bench_saver.h"
#include "failed_call.h"
#include "heap_allocation_count.h"

#include "d3d9/draw_statistics.h"
#include "render/particle_pass.h"
#include "render/render_states.h"

#include <benchmark/benchmark.h>

namespace {

constexpr UINT kBackBufferSize = 128;
constexpr int32_t kSpaceSize = 1024;
// Frames before the measured ones: the batch's buffers and the device's vertex stream reach their
// size, and the GL driver compiles its shaders for the pass's states (allocating as it does).
constexpr int kWarmUpFrames = 30;

// One frame of the pass; false (the run stopped) when a call fails.
bool DrawFrame(benchmark::State& state, CBenchSaver& bench)
{
    return RunCalls(state, [&] {
        ThrowIfFailed(bench.Device()->BeginScene());
        const CParticleSaver& saver = bench.Saver();
        ThrowIfFailed(DrawParticles(saver.m_pSprite, saver.m_pTexture, saver.m_particles, saver.m_drawScale));
        ThrowIfFailed(bench.Device()->EndScene());
    });
}

void DrawParticles(benchmark::State& state)
{
    CBenchSaver bench(kBackBufferSize, kBackBufferSize, static_cast<int32_t>(state.range(0)), kSpaceSize);
    if (FAILED(bench.Status())) {
        state.SkipWithError("no framework device");
        return;
    }
    bench.FillEvenly(20261218);
    // The states the sprite pass runs under in the saver's frame.
    const bool statesSet = RunCalls(state, [&] {
        ThrowIfFailed(SetBlendStates(bench.Device()));
        ThrowIfFailed(SetPointSpriteStates(bench.Device()));
        ThrowIfFailed(SetDepthStates(bench.Device()));
    });
    if (!statesSet)
        return;
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        if (!DrawFrame(state, bench))
            return;

    const uint64_t drawsBefore = d3d9gl::GlDrawCallCount();
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state)
        if (!DrawFrame(state, bench))
            return;
    const double draws = static_cast<double>(d3d9gl::GlDrawCallCount() - drawsBefore);
    const double allocations = static_cast<double>(HeapAllocationCount() - allocationsBefore);

    const double sprites = static_cast<double>(bench.Saver().m_particles.size());
    state.counters["sprites"] = sprites;
    state.counters["sprites_per_s"] = benchmark::Counter(sprites, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["gl_draws_per_frame"] = benchmark::Counter(draws, benchmark::Counter::kAvgIterations);
    state.counters["heap_allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

BENCHMARK(DrawParticles)->ArgName("N")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
