/*
 * Keeps one entry per Direct3D call: Fail arms it, Intercept uses it up call by call, and the
 * counters grow until Clear.
 */
#include "d3d_fault_plan.h"

namespace testsupport {

void D3DFaultPlan::Fail(D3DCall call, HRESULT status, int times, int skip)
{
    Entry& entry = m_entries[static_cast<size_t>(call)];
    entry.status = status;
    entry.times = times;
    entry.skip = skip;
}

void D3DFaultPlan::Clear() { m_entries.fill(Entry{}); }

int D3DFaultPlan::Calls(D3DCall call) const { return m_entries[static_cast<size_t>(call)].calls; }

int D3DFaultPlan::Failures(D3DCall call) const { return m_entries[static_cast<size_t>(call)].failures; }

bool D3DFaultPlan::Intercept(D3DCall call, HRESULT* status)
{
    Entry& entry = m_entries[static_cast<size_t>(call)];
    ++entry.calls;
    if (entry.times <= 0)
        return false;
    // With skip 2 and times 1, two calls pass, the third fails and later ones pass again, as times
    // is then 0.
    if (entry.skip > 0) {
        --entry.skip;
        return false;
    }
    --entry.times;
    ++entry.failures;
    *status = entry.status;
    return true;
}

} // namespace testsupport
