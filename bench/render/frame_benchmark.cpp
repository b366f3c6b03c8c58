// The saver's frame at 1000 particles (space 1000, the default) on a 1920 x 1080 back buffer, the
// full-screen saver's default: FrameMove takes the world's aspect from the device's back buffer, as
// in the program. Each run first settles the population with 600 frames (10 s at 60 Hz), draws 30
// frames, and then keeps running the same world, frame after frame.
//   FrameMove         the simulation alone; heap allocations counted apart for frames with and
//                     without a burst (a burst may grow the population array)
//   Frame             FrameMove, then clear, BeginScene, FrameRender, EndScene, as the host does
//   FrameWithPresent  Frame, then Present: the picture reaches the window and is swapped (at 100
//                     and 1000 particles)
//   ClearAndPresent   the same frame with nothing drawn: clear, an empty scene and Present, the
//                     floor a frame of the saver is weighed against (the program prints the ratio)
// sent_share is the part of the back buffer's pixels a present sent to the window, on average: 1 for
// a swap, only what changed where the device presents through shared memory.
#include "bench_saver.h"
#include "failed_call.h"
#include "framework_device.h"
#include "heap_allocation_count.h"

#include "d3d9/draw_statistics.h"
#include "d3d9/present_statistics.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr UINT kBackBufferWidth = 1920;
constexpr UINT kBackBufferHeight = 1080;
constexpr int32_t kSpaceSize = 1000;
constexpr int kSettleFrames = 600;
// Drawn frames before the measured ones: the GL driver compiles its shaders for the frame's states
// (allocating as it does) in the first frames of a device.
constexpr int kWarmUpFrames = 30;
constexpr float kElapsed = 1.0f / 60.0f;
constexpr unsigned kSeed = 20261218;

// A burst gives each of its six particles the age 0.1, and the same step's motion adds dt: after
// the frame they are the only particles of exactly that age (the top-up's start at 0 + dt, older
// ones have summed several dts). The number of bursts in the frame just run.
int BurstsOfLastFrame(const CParticleSaver& saver)
{
    const double burstAge = 0.1 + static_cast<double>(kElapsed);
    const auto made = std::count_if(saver.m_particles.begin(), saver.m_particles.end(),
                                    [&](const Particle& particle) { return particle.age == burstAge; });
    return static_cast<int>(made / 6);
}

// Settles the run's saver; false (the run stopped) when it has no device.
bool SettledSaver(benchmark::State& state, CBenchSaver& bench)
{
    if (FAILED(bench.Status())) {
        state.SkipWithError("no framework device");
        return false;
    }
    bench.Settle(kSettleFrames, kElapsed, kSeed);
    return true;
}

void SetFrameCounters(benchmark::State& state, CBenchSaver& bench, uint64_t draws, uint64_t allocations,
                      uint64_t presentedPixels)
{
    state.counters["sent_share"] = benchmark::Counter(
        static_cast<double>(presentedPixels) / (double{kBackBufferWidth} * kBackBufferHeight), benchmark::Counter::kAvgIterations);
    state.counters["particles"] = static_cast<double>(bench.Saver().m_particles.size());
    state.counters["frames_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["gl_draws_per_frame"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
    state.counters["heap_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Warms the device up with runFrame(), then times it frame after frame.
template <typename RunFrame>
void MeasureFrames(benchmark::State& state, CBenchSaver& bench, RunFrame&& runFrame)
{
    for (int warmUp = 0; warmUp < kWarmUpFrames; ++warmUp)
        if (!runFrame())
            return;
    const uint64_t drawsBefore = d3d9gl::GlDrawCallCount();
    const uint64_t allocationsBefore = HeapAllocationCount();
    const uint64_t pixelsBefore = d3d9gl::PresentedPixelCount();
    for (auto _ : state)
        if (!runFrame())
            return;
    SetFrameCounters(state, bench, d3d9gl::GlDrawCallCount() - drawsBefore, HeapAllocationCount() - allocationsBefore,
                     d3d9gl::PresentedPixelCount() - pixelsBefore);
}

void FrameMove(benchmark::State& state)
{
    CBenchSaver bench(kBackBufferWidth, kBackBufferHeight, static_cast<int32_t>(state.range(0)), kSpaceSize);
    if (!SettledSaver(state, bench))
        return;
    CParticleSaver& saver = bench.Saver();
    double frame = kSettleFrames;
    uint64_t quietFrames = 0, quietAllocations = 0, burstFrames = 0, burstAllocations = 0, bursts = 0;
    for (auto _ : state) {
        const uint64_t before = HeapAllocationCount();
        saver.FrameMove(bench.Device(), frame++ * kElapsed, kElapsed);
        const uint64_t allocations = HeapAllocationCount() - before;
        state.PauseTiming();
        const int frameBursts = BurstsOfLastFrame(saver);
        if (frameBursts > 0) {
            bursts += static_cast<uint64_t>(frameBursts);
            ++burstFrames;
            burstAllocations += allocations;
        } else {
            ++quietFrames;
            quietAllocations += allocations;
        }
        state.ResumeTiming();
    }
    state.counters["particles"] = static_cast<double>(saver.m_particles.size());
    state.counters["frames_without_burst"] = static_cast<double>(quietFrames);
    state.counters["frames_with_burst"] = static_cast<double>(burstFrames);
    state.counters["bursts"] = static_cast<double>(bursts);
    state.counters["heap_allocs_per_frame_without_burst"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["heap_allocs_per_frame_with_burst"] =
        burstFrames ? static_cast<double>(burstAllocations) / static_cast<double>(burstFrames) : 0.0;
}

void Frame(benchmark::State& state, bool present)
{
    CBenchSaver bench(kBackBufferWidth, kBackBufferHeight, static_cast<int32_t>(state.range(0)), kSpaceSize);
    if (!SettledSaver(state, bench))
        return;
    CParticleSaver& saver = bench.Saver();
    IDirect3DDevice9* device = bench.Device();
    double frame = kSettleFrames;
    const auto runFrame = [&] {
        return RunCalls(state, [&] {
            saver.FrameMove(device, frame++ * kElapsed, kElapsed);
            ThrowIfFailed(RenderFrame(device, saver));
            if (present)
                ThrowIfFailed(device->Present(nullptr, nullptr, nullptr, nullptr));
        });
    };
    MeasureFrames(state, bench, runFrame);
}

void FrameWithoutPresent(benchmark::State& state) { Frame(state, false); }
void FrameWithPresent(benchmark::State& state) { Frame(state, true); }

void ClearAndPresent(benchmark::State& state)
{
    CBenchSaver bench(kBackBufferWidth, kBackBufferHeight, 0, kSpaceSize);
    if (FAILED(bench.Status())) {
        state.SkipWithError("no framework device");
        return;
    }
    CParticleSaver& saver = bench.Saver();
    IDirect3DDevice9* device = bench.Device();
    const auto runFrame = [&] {
        return RunCalls(state, [&] {
            ThrowIfFailed(device->Clear(0, nullptr, saver.GetClearFlags(), saver.GetClearColor(), 1.0f, 0));
            ThrowIfFailed(device->BeginScene());
            ThrowIfFailed(device->EndScene());
            ThrowIfFailed(device->Present(nullptr, nullptr, nullptr, nullptr));
        });
    };
    MeasureFrames(state, bench, runFrame);
}

BENCHMARK(FrameMove)->ArgName("N")->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameWithoutPresent)->Name("Frame")->ArgName("N")->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameWithPresent)->ArgName("N")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ClearAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
