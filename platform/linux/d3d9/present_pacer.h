// What Present with interval ONE (or DEFAULT) promises, kept whatever the driver does: a call never
// returns sooner than one refresh period of the output after the previous one. Xvfb, software GL and
// some compositors ignore the swap interval; there the pacer sleeps away the rest of the period. On
// a driver that waits for the vertical blank itself the period has passed already and it does not
// sleep at all.
#pragma once

#include <cstdint>

namespace d3d9gl {

class PresentPacer {
public:
    // 0: no pacing (interval IMMEDIATE).
    void SetPeriod(int64_t nanoseconds);
    // Called as Present returns: sleeps until one period has passed since the previous return.
    void WaitForPeriodEnd();

private:
    int64_t m_period = 0;
    int64_t m_previousReturn = 0; // CLOCK_MONOTONIC nanoseconds; 0 before the first present
};

// One refresh period of the primary output: its XRandR rate, 60 Hz when that is unknown.
int64_t PrimaryOutputRefreshPeriod();

} // namespace d3d9gl
