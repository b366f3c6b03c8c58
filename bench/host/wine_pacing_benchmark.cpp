// The Windows build, sparkdrift.scr, under Wine on the display of a Wine session (software GL, a
// display that reports no refresh rate), as the control panel starts it:
//   FullScreen  `sparkdrift.scr /s`, its own full-screen window
//   Preview     `sparkdrift.scr /p <window>` in a 152 x 112 pane of bench/wine's preview_host.exe
//               (its path in SPARKDRIFT_PREVIEW_HOST)
// Counters: cpu_s_per_s, the processor time of the program per second of running; wined3d_cs_s_per_s,
// the part of it that Wine's Direct3D command-stream thread used (Wine 8.0's thread polls for
// commands 10 million times after its last one before it sleeps, about 40 ms here, so at more than
// about 25 frames a second it never sleeps); and fps, the frames that reached the screen per second
// (damage to the root window, seen from outside). Each run warms up for 3 s and is measured over 5 s.
// Run inside a Wine session, with the program's path in SPARKDRIFT_SCR (one command line):
//   SPARKDRIFT_SCR=build-windows-release/host/sparkdrift.scr
//   SPARKDRIFT_PREVIEW_HOST=build-windows-release/bench/wine/preview_host.exe
//   tests/windows/wine_session build-windows-release build/bench/host/wine_pacing_benchmark
#include "frame_counter.h"
#include "child_process.h"
#include "saver_run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr double kWarmUpSeconds = 3.0;
constexpr double kMeasuredSeconds = 5.0;

// The processor time so far of the threads of process `pid` named `name`.
double ThreadsCpuSeconds(int pid, const std::string& name)
{
    double seconds = 0.0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name)
            seconds += testsupport::ThreadCpuSeconds(pid, std::atoi(task.path().filename().c_str()));
    }
    return seconds;
}

// MeasureFramesAndCpu for the Windows process `pid`, with the command-stream thread's share beside.
void MeasureWineProcess(benchmark::State& state, FrameCounter& counter, int pid)
{
    const double streamBefore = ThreadsCpuSeconds(pid, "wined3d_cs");
    const auto start = std::chrono::steady_clock::now();
    MeasureFramesAndCpu(state, counter, [&] { return testsupport::ProcessCpuSeconds(pid); }, kMeasuredSeconds);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["wined3d_cs_s_per_s"] = (ThreadsCpuSeconds(pid, "wined3d_cs") - streamBefore) / elapsed;
}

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
    MeasureWineProcess(state, counter, run.Pid());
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
    MeasureWineProcess(state, counter, preview);
    // The host ends the preview itself: a preview left running would keep the next one out.
    for (int i = 0; i < 100 && run.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

BENCHMARK(FullScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Preview)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
