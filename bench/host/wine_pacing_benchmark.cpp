// The Windows build, sparkdrift.scr, under Wine on the display of a Wine session (software GL, a
// display that reports no refresh rate), as the control panel starts it:
//   FullScreen  `sparkdrift.scr /s`, its own full-screen window
// Counters: cpu_s_per_s, the processor time of the program per second of running, and fps, the
// frames that reached the screen per second (damage to the root window, seen from outside). Each run
// warms up for 3 s and is measured over 5 s. Run inside a Wine session, with the program's path in
// SPARKDRIFT_SCR:
//   SPARKDRIFT_SCR=build-windows/host/sparkdrift.scr \
//     tests/windows/wine_session build-windows build/bench/host/wine_pacing_benchmark
#include "frame_counter.h"
#include "saver_run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kWarmUpSeconds = 3.0;
constexpr double kMeasuredSeconds = 5.0;

void Measure(benchmark::State& state, const std::vector<std::string>& arguments)
{
    const char* scr = std::getenv("SPARKDRIFT_SCR");
    const char* display = std::getenv("DISPLAY");
    if (!scr || !*scr || !display || !*display) {
        state.SkipWithError("needs SPARKDRIFT_SCR and the DISPLAY of a Wine session");
        return;
    }
    std::vector<std::string> command{scr};
    command.insert(command.end(), arguments.begin(), arguments.end());
    FrameCounter counter(display);
    // The loader becomes the Windows process itself: its processor time is the program's.
    SaverRun run("wine", command, display);
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    double cpu = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const double cpuBefore = run.CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        frames = counter.Count(kMeasuredSeconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = (run.CpuSeconds() - cpuBefore) / elapsed;
        state.SetIterationTime(elapsed);
    }
    if (!run.Running())
        state.SkipWithError("the program ended during the measurement");
    state.counters["cpu_s_per_s"] = cpu;
    state.counters["fps"] = frames / kMeasuredSeconds;
}

void FullScreen(benchmark::State& state) { Measure(state, {"/s"}); }

BENCHMARK(FullScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
