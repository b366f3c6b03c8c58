#include "sim/usable_processors.h"

#include <windows.h>

#include <bit>
#include <thread>

// The processors of the process's affinity mask (within its processor group), which a user can
// narrow in the Task Manager or with start /affinity, unlike the count the machine has.
unsigned UsableProcessorCount()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}
