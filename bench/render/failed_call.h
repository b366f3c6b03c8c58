// Running a benchmark's Direct3D calls: a failing status stops the run with that status as its error.
#pragma once

#include "app/status_exception.h"

#include <benchmark/benchmark.h>

#include <cstdio>

// Runs calls(), which throws StatusException on a failing status; false (the run stopped) on failure.
template <typename Calls>
bool RunCalls(benchmark::State& state, Calls&& calls)
{
    try {
        calls();
        return true;
    } catch (const StatusException& failure) {
        char message[64];
        std::snprintf(message, sizeof(message), "a Direct3D call failed: 0x%08x", static_cast<unsigned>(failure.status));
        state.SkipWithError(message);
        return false;
    }
}
