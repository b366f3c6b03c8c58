// The real program on a private Xvfb of W x H (software GL, no refresh rate reported), as the
// screen-saver hosts and users run it:
//   FullScreen  `sparkdrift /s`, its own full-screen window
//   Root        `sparkdrift --root`, drawn into the root window (as under a host, into its window)
//   Preview     `sparkdrift /p <window>`, the preview in a 152 x 112 window as the settings app
//               gives it, measured over 20 s (bench/preview_cpu repeats it and gives medians)
// Counters: cpu_s_per_s, the processor time of all its threads per second of running, and fps, the
// frames that reached the screen per second. Each run warms up for 2 s and is measured over 5 s.
// SPARKDRIFT_BENCH_PROGRAM runs another build of the program (for figures before a change).
#include "frame_counter.h"
#include "preview_parent.h"
#include "saver_run.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kWarmUpSeconds = 2.0;
constexpr double kMeasuredSeconds = 5.0;
constexpr double kPreviewSeconds = 20.0;
constexpr int kPreviewWidth = 152;
constexpr int kPreviewHeight = 112;

std::string Program()
{
    const char* other = std::getenv("SPARKDRIFT_BENCH_PROGRAM");
    return other && *other ? other : SPARKDRIFT_EXE;
}

void Measure(benchmark::State& state, const testsupport::XvfbServer& server, const std::vector<std::string>& arguments,
             double seconds)
{
    FrameCounter counter(server.Display());
    SaverRun run(Program(), arguments, server.Display());
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    MeasureFramesAndCpu(state, counter, [&] { return run.CpuSeconds(); }, seconds);
    if (!run.Running())
        state.SkipWithError("the program ended during the measurement");
}

void Pacing(benchmark::State& state, const std::vector<std::string>& arguments)
{
    testsupport::XvfbServer server(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Measure(state, server, arguments, kMeasuredSeconds);
}

void FullScreen(benchmark::State& state) { Pacing(state, {"/s"}); }
void Root(benchmark::State& state) { Pacing(state, {"--root"}); }

void Preview(benchmark::State& state)
{
    testsupport::XvfbServer server(1024, 768);
    PreviewParent parent(server.Display(), kPreviewWidth, kPreviewHeight);
    Measure(state, server, {"/p", std::to_string(parent.Id())}, kPreviewSeconds);
}

void Screens(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"W", "H"})->Args({1024, 768})->Args({640, 480})->Iterations(1)->UseManualTime();
    benchmark->Unit(benchmark::kSecond);
}

BENCHMARK(FullScreen)->Apply(Screens);
// A small window as well, the size of a settings app's preview pane.
BENCHMARK(Root)->Apply(Screens)->Args({320, 240});
BENCHMARK(Preview)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
