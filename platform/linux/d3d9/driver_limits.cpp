#include "d3d9/driver_limits.h"

#include "d3d9/rasteriser_threads.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

namespace d3d9gl {

namespace {

// What loading the driver opens at once beyond what is open before it: its libraries, one at a time.
constexpr long long kDriverDescriptors = 1;

long long MiB(long long bytes) { return bytes >> 20; }

// File descriptors this process may still open: the numbers below the soft limit that no open one
// has. When not even the listing of the open ones can be opened, none.
long long DescriptorsFree()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kDriverDescriptors;
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return errno == EMFILE || errno == ENFILE ? 0 : kDriverDescriptors;
    const long long below = static_cast<long long>(limit.rlim_cur);
    long long used = 0;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long long fd = std::strtoll(entry->d_name, &end, 10);
        used += *end == '\0' && end != entry->d_name && fd < below && fd != dirfd(descriptors);
    }
    closedir(descriptors);
    return below - used;
}

} // namespace

long long AddressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return static_cast<long long>(limit.rlim_cur);
}

std::string DriverLimitProblem(long long addressSpace, long long descriptorsFree)
{
    if (addressSpace >= 0 && addressSpace < kDriverAddressSpace)
        return "the address-space limit (ulimit -v) of " + std::to_string(MiB(addressSpace)) +
               " MB is below the " + std::to_string(MiB(kDriverAddressSpace)) + " MB the GL driver needs";
    if (descriptorsFree < kDriverDescriptors)
        return "the file-descriptor limit (ulimit -n) leaves no file descriptor free to load the GL driver";
    return {};
}

std::string PrepareDriverLimits()
{
    const long long addressSpace = AddressSpaceLimit();
    std::string problem = DriverLimitProblem(addressSpace, DescriptorsFree());
    if (problem.empty() && addressSpace >= 0)
        mallopt(M_ARENA_MAX, 1);
    return problem;
}

} // namespace d3d9gl
