// From exec to the first frame with particles on the screen, the real program on a private Xvfb of
// 1024 x 768 (software GL), as the hosts start it:
//   Root        `sparkdrift --root` (each XScreenSaver cycle shows black until then)
//   FullScreen  `sparkdrift /s`
// each with Mesa's shader cache as the user has it (warm after the first run) and, as after an
// upgrade of Mesa or of the program, empty (ColdShaderCache: a fresh cache folder for each start).
// Each iteration starts the program afresh; the time is the iteration's. SPARKDRIFT_BENCH_PROGRAM
// runs another build of the program (for figures before a change).
#include "lit_frame_watch.h"
#include "saver_run.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <stdlib.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = std::chrono::seconds(20);

std::string Program()
{
    const char* other = std::getenv("SPARKDRIFT_BENCH_PROGRAM");
    return other && *other ? other : SPARKDRIFT_EXE;
}

// An empty shader cache of its own for the next start, removed with this.
class ColdShaderCache {
public:
    ColdShaderCache()
    {
        char pattern[] = "/tmp/sparkdrift-shader-cache-XXXXXX";
        m_folder = mkdtemp(pattern);
        setenv("MESA_SHADER_CACHE_DIR", m_folder.c_str(), 1);
    }
    ~ColdShaderCache()
    {
        unsetenv("MESA_SHADER_CACHE_DIR");
        std::filesystem::remove_all(m_folder);
    }

private:
    std::string m_folder;
};

void FirstFrame(benchmark::State& state, const std::vector<std::string>& arguments)
{
    testsupport::XvfbServer server(1024, 768);
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        std::optional<ColdShaderCache> cache;
        if (cold)
            cache.emplace();
        LitFrameWatch watch(server.Display());
        const Clock::time_point start = Clock::now();
        SaverRun run(Program(), arguments, server.Display());
        const std::optional<Clock::time_point> lit = watch.WaitUntil(start + kGiveUp);
        if (!lit) {
            state.SkipWithError("no lit frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*lit - start).count());
    }
}

void Root(benchmark::State& state) { FirstFrame(state, {"--root"}); }
void FullScreen(benchmark::State& state) { FirstFrame(state, {"/s"}); }

void Runs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("ColdShaderCache")->Arg(0)->Arg(1);
    benchmark->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Root)->Apply(Runs);
BENCHMARK(FullScreen)->Apply(Runs);

} // namespace

BENCHMARK_MAIN();
