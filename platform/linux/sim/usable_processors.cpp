#include "sim/usable_processors.h"

#include <sched.h>

#include <thread>

// The processors of the process's affinity mask, which taskset and cgroups narrow, unlike the count
// the machine has.
unsigned UsableProcessorCount()
{
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof(processors), &processors) == 0 && CPU_COUNT(&processors) > 0)
        return static_cast<unsigned>(CPU_COUNT(&processors));
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}
