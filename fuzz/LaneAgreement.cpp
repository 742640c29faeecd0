#include "LaneAgreement.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GAUSSCORE/Cpu.h"
#include "GAUSSCORE/FastSolver.h"
#include "GAUSSCORE/GaussMasterPlain.h"
#include "exports/Resolution.h"
#include "Report.h"
#include "Values.h"

namespace veltrane_fuzz {
namespace {

const char* LaneName(veltrane::LaneSet set) {
    switch (set) {
        case veltrane::LaneSet::kPortable: return "portable";
        case veltrane::LaneSet::kSse2: return "SSE2";
        case veltrane::LaneSet::kAvx2: return "AVX2";
        case veltrane::LaneSet::kAvx512: return "AVX-512";
    }
    return "?";
}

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
    for (veltrane::LaneSet set :
         {veltrane::LaneSet::kPortable, veltrane::LaneSet::kSse2, veltrane::LaneSet::kAvx2,
          veltrane::LaneSet::kAvx512}) {
        if (!veltrane::LaneSetAvailable(set)) continue;
        veltrane::GaussMasterFast(set, out.count, r.alpha, r.beta, family, x.data(), w.data());
        char name[32];
        std::snprintf(name, sizeof name, "scheduled (%s)", LaneName(set));
        Compare(r, name, out, x, w);
    }
}

}  // namespace veltrane_fuzz
