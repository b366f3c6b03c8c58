/*
 * Gathers one real time per benchmark name while results arrive, then prints the ratios after the
 * normal report. Finalize depends on the map that ReportRuns fills.
 */
#include "frame_ratio_reporter.h"

#include <cstdio>

namespace {

// These must equal the registered names with their argument and real-time suffixes; a name without
// a result gets no ratio.
constexpr const char* kFloor = "ClearAndPresent/real_time";
constexpr const char* kFrames[] = {"FrameWithPresent/N:100/real_time", "FrameWithPresent/N:1000/real_time"};

} // namespace

void FrameRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0)
            continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        const std::string name = run.run_name.str();
        // A stored median is not replaced by a later single run; until one comes, the latest
        // single run counts.
        if (median || !m_isMedian[name]) {
            m_realTimes[name] = run.GetAdjustedRealTime();
            m_isMedian[name] = median;
        }
    }
}

void FrameRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    const auto floor = m_realTimes.find(kFloor);
    if (floor == m_realTimes.end() || floor->second <= 0.0)
        return;
    for (const char* frame : kFrames) {
        const auto found = m_realTimes.find(frame);
        if (found != m_realTimes.end())
            std::printf("%s / %s: %.2fx\n", frame, kFloor, found->second / floor->second);
    }
}
