// main() of the render benchmarks: the framework's window needs an X server, so the program starts a
// private Xvfb of 1920 x 1080 (the frame benchmarks' back buffer fits its screen) and points DISPLAY
// at it before the first benchmark opens the display. The report ends with the frame ratios.
#include "frame_ratio_reporter.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::unique_ptr<testsupport::XvfbServer> server;
    try {
        server = std::make_unique<testsupport::XvfbServer>(1920, 1080);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "no X server for the benchmarks: %s\n", failure.what());
        return 1;
    }
    setenv("DISPLAY", server->Display().c_str(), 1);
    FrameRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
