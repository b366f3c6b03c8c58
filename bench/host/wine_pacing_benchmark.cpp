// The Windows build, sparkdrift.scr, under Wine on the display of a Wine session (software GL, a
// display that reports no refresh rate), as the control panel starts it:
//   FullScreen  `sparkdrift.scr /s`, its own full-screen window
//   Preview     `sparkdrift.scr /p <window>` in a 152 x 112 pane of bench/wine's preview_host.exe
//               (its path in SPARKDRIFT_PREVIEW_HOST)
// Counters: cpu_s_per_s, the processor time of the program per second of running, and fps, the
// frames that reached the screen per second (damage to the root window, seen from outside). Each run
// warms up for 3 s and is measured over 5 s. Run inside a Wine session, with the program's path in
// SPARKDRIFT_SCR:
//   SPARKDRIFT_SCR=build-windows/host/sparkdrift.scr \
//   SPARKDRIFT_PREVIEW_HOST=build-windows/bench/wine/preview_host.exe \
//     tests/windows/wine_session build-windows build/bench/host/wine_pacing_benchmark
#include "frame_counter.h"
#include "child_process.h"
#include "saver_run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr double kWarmUpSeconds = 3.0;
constexpr double kMeasuredSeconds = 5.0;

const char* Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void FullScreen(benchmark::State& state)
{
    const char* scr = Environment("SPARKDRIFT_SCR");
    const char* display = Environment("DISPLAY");
    if (!scr || !display) {
        state.SkipWithError("needs SPARKDRIFT_SCR and the DISPLAY of a Wine session");
        return;
    }
    FrameCounter counter(display);
    // The loader becomes the Windows process itself: its processor time is the program's.
    SaverRun run("wine", {scr, "/s"}, display);
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    MeasureFramesAndCpu(state, counter, [&] { return run.CpuSeconds(); }, kMeasuredSeconds);
    if (!run.Running())
        state.SkipWithError("the program ended during the measurement");
}

// The Linux process of the Windows program at `scr` (the path as given) running with /p, or -1.
int PreviewProcess(const std::string& scr)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline");
        std::string argument0, argument1;
        if (std::getline(file, argument0, '\0') && std::getline(file, argument1, '\0') &&
            argument0 == scr && argument1 == "/p")
            return std::atoi(entry.path().filename().c_str());
    }
    return -1;
}

void Preview(benchmark::State& state)
{
    const char* scr = Environment("SPARKDRIFT_SCR");
    const char* host = Environment("SPARKDRIFT_PREVIEW_HOST");
    const char* display = Environment("DISPLAY");
    if (!scr || !host || !display) {
        state.SkipWithError("needs SPARKDRIFT_SCR, SPARKDRIFT_PREVIEW_HOST and the DISPLAY of a Wine session");
        return;
    }
    const double hosted = kWarmUpSeconds + kMeasuredSeconds + 1.0;
    SaverRun run("wine", {host, scr, std::to_string(hosted)}, display);
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    const int preview = PreviewProcess(scr);
    if (preview < 0) {
        state.SkipWithError("the preview is not running");
        return;
    }
    // Wine draws GL into a child window whose contents the server keeps apart: every window is watched.
    FrameCounter counter(display, true);
    MeasureFramesAndCpu(state, counter, [&] { return testsupport::ProcessCpuSeconds(preview); }, kMeasuredSeconds);
    // The host ends the preview itself: a preview left running would keep the next one out.
    for (int i = 0; i < 100 && run.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

BENCHMARK(FullScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Preview)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
