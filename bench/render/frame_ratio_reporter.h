// The console report of the render benchmarks, followed by what a saver's frame costs over a frame
// that only clears and presents, measured in the same run: FrameWithPresent/N:100 and N:1000 each over
// ClearAndPresent (their median real times when the run repeats, else the single result's).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class FrameRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // Real time per iteration by benchmark name; medians replace single runs.
    std::map<std::string, double> m_realTimes;
    std::map<std::string, bool> m_isMedian;
};
