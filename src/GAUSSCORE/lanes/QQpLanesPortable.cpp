// The portable lane set: one double per "register", eight interleaved
// chains. Built on every target; on x86 it is the reference the SSE2 and
// AVX2 sets are tested against, elsewhere it is the fast path itself (the
// compiler may put the chains into whatever vector unit it has, which
// changes no bit: every operation is still one correctly rounded operation
// per lane, and contraction into fused multiply-adds is off for the whole
// build).
#include <cmath>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/LaneKernel.h"
#include "GAUSSCORE/definition/ScalarRegister.h"

namespace veltrane {
namespace {

// The arithmetic of a one-lane register is ScalarRegister's; a lane set
// adds loads, stores and the count's masks.
struct PortableReg : ScalarRegister {
    static constexpr std::size_t kWidth = 1;
    static T Load(const double* s) { return *s; }
    static void Store(double* d, T v) { *d = v; }
    using C = std::int64_t;
    static C ZeroC() { return 0; }
    static void StoreCount(std::int32_t* d, C v) { *d = static_cast<std::int32_t>(v); }
    static C Negative(T p) { return p < 0.0 ? -1 : 0; }
    static C Xor(C m, C n) { return m ^ n; }
    static C Tally(C c, C m) { return c - m; }
    static T Finite(T p, T q) { return (std::isfinite(p) && std::isfinite(q)) ? 1.0 : 0.0; }
    static unsigned Lost(T start, T end) { return (start != 0.0 && end == 0.0) ? 1U : 0U; }
    static T Blend(unsigned bits, T a, T b) { return (bits & 1U) != 0 ? b : a; }
};

}  // namespace

namespace lanes {

void QQpLanesPortable(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    constexpr LaneSet kSet = LaneSet::kPortable;
    constexpr Division kDivision = Division::kHardware;
    static_assert(RegisteredWidth(kSet, kDivision) == static_cast<int>(PortableReg::kWidth), "the registry's width");
    RunBatch<PortableReg, HardwareDivision, RegisteredRegisters(kSet, kDivision)>(ctx, registers, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane
