// The fault decorator's plan: which calls fail, how often, and what it counts.
#include <faulty_direct3d.h>

#include <gtest/gtest.h>

#include <vector>

using testsupport::D3DCall;
using testsupport::D3DFaultPlan;

namespace {

// Plays the decorator's part for a number of calls: where Intercept() returns true the call fails
// with the status it filled in, otherwise it counts as S_OK. Each round also advances the plan's
// counters, so the results depend on earlier calls to the same plan.
std::vector<HRESULT> Outcomes(D3DFaultPlan& plan, D3DCall call, int calls)
{
    std::vector<HRESULT> outcomes;
    for (int i = 0; i < calls; ++i) {
        HRESULT status = S_OK;
        outcomes.push_back(plan.Intercept(call, &status) ? status : S_OK);
    }
    return outcomes;
}

} // namespace

TEST(FaultPlan, FailsTheChosenCallsAfterTheSkippedOnes)
{
    D3DFaultPlan plan;
    // Two failures after one skipped call: call 1 passes, calls 2 and 3 fail, call 4 passes again.
    plan.Fail(D3DCall::Reset, D3DERR_INVALIDCALL, 2, 1);
    EXPECT_EQ((std::vector<HRESULT>{S_OK, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, S_OK}),
              Outcomes(plan, D3DCall::Reset, 4));
    // Calls() counts passed and failed calls alike, here 4, while Failures() counts the 2 that the
    // plan made fail.
    EXPECT_EQ(4, plan.Calls(D3DCall::Reset));
    EXPECT_EQ(2, plan.Failures(D3DCall::Reset));
    EXPECT_EQ((std::vector<HRESULT>{S_OK}), Outcomes(plan, D3DCall::Present, 1)) << "other calls pass";
}

TEST(FaultPlan, ClearsFaultsAndCounts)
{
    D3DFaultPlan plan;
    // Five failures are planned and a single call is made, so faults are left over for Clear() to
    // drop.
    plan.Fail(D3DCall::BeginScene, E_FAIL, 5);
    Outcomes(plan, D3DCall::BeginScene, 1);
    plan.Clear();
    EXPECT_EQ(0, plan.Calls(D3DCall::BeginScene));
    EXPECT_EQ((std::vector<HRESULT>{S_OK, S_OK}), Outcomes(plan, D3DCall::BeginScene, 2));
}
