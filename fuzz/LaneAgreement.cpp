#include "LaneAgreement.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/definition/GaussMasterPlain.h"
#include "exports/Resolution.h"
#include "Report.h"
#include "Values.h"

namespace veltrane_fuzz {
namespace {

// The solver's rule as the entry point returns it: NaN where it is not
// resolved.
void Compare(const Request& r, const char* solver, const Outputs& out, std::vector<double>& x,
             std::vector<double>& w) {
    if (!veltrane::RuleResolved(out.count, x.data(), w.data(), 0.0, HUGE_VAL, nullptr, nullptr))
        veltrane::MarkUnresolved(out.count, x.data(), w.data(), nullptr, nullptr);
    for (std::size_t i = 0; i < out.nodes; ++i) {
        if (std::memcmp(&x[i], &out.x[i], sizeof(double)) != 0)
            Fail(r, "%s solver: x[%zu] = %a, the entry point gave %a", solver, i, x[i], out.x[i]);
        if (std::memcmp(&w[i], &out.w[i], sizeof(double)) != 0)
            Fail(r, "%s solver: w[%zu] = %a, the entry point gave %a", solver, i, w[i], out.w[i]);
    }
}

}  // namespace

void CheckLaneAgreement(const Request& r, const Outputs& out) {
    if (out.nodes == 0) return;
    const std::int32_t family = TruncatedCount(r.flag);
    std::vector<double> x(out.nodes);
    std::vector<double> w(out.nodes);
    veltrane::GaussMasterPlain(out.count, r.alpha, r.beta, family, x.data(), w.data());
    Compare(r, "plain", out, x, w);
    // Every kernel of the registry this processor can run, each division
    // of each lane set (the divider kernels too where the set also has the
    // fused one).
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (!veltrane::KernelAvailable(e.kernel)) continue;
        veltrane::GaussMasterFast(e.kernel, out.count, r.alpha, r.beta, family, x.data(), w.data());
        char name[48];
        std::snprintf(name, sizeof name, "scheduled (%s, %s division)", veltrane::LaneSetName(e.kernel.set),
                      veltrane::DivisionName(e.kernel.division));
        Compare(r, name, out, x, w);
    }
}

}  // namespace veltrane_fuzz
