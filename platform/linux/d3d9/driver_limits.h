// The process limits the GL driver needs room within. Mesa neither survives an address space it
// cannot map (ulimit -v: it crashes in its shader compiler) nor a library it cannot open for want of
// a file descriptor (ulimit -n: the GL loader aborts), so both are checked before it starts, and a
// run that cannot have them fails with a message instead of a signal.
#pragma once

#include <string>

namespace d3d9gl {

// The soft address-space limit in bytes; -1 for none.
long long AddressSpaceLimit();

// Why the driver cannot start under limits of `addressSpace` bytes (negative: none) and
// `descriptorsFree` more file descriptors; empty when it can.
std::string DriverLimitProblem(long long addressSpace, long long descriptorsFree);

// Why it cannot start under this process's limits; empty when it can. Under an address-space limit
// it also keeps the allocator to one arena from here on: glibc reserves 64 MB of address space for
// each thread's arena, which would leave none for the driver's threads.
std::string PrepareDriverLimits();

} // namespace d3d9gl
