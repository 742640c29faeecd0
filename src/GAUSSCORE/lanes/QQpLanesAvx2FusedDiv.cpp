// The AVX2 lane set with the fused division (FusedDivision.h): four
// doubles per register, for processors with AVX2
// and FMA.
//
// The attribute target("avx2,fma") makes the FMA instructions available to
// these functions, and -ffp-contract=off keeps the compiler from fusing
// anything by itself: the only fused multiply-adds are the division's.
// Every function of this file that holds one has "FusedDiv" in its name,
// through the kernel's template argument FusedDivision.
#include "GAUSSCORE/dispatch/Cpu.h"

#if VELTRANE_AVX2_LANES

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET __attribute__((target("avx2,fma")))
#include "GAUSSCORE/arithmetic/FusedDivisionX86.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/LaneKernel.h"

namespace veltrane {
namespace {

#include "GAUSSCORE/lanes/LanesAvx2Reg.h"

struct Avx2FmaReg : Avx2Reg {
    VELTRANE_LANES_TARGET static T FusedDivMultiplySub(T x, T y, T z) { return lanes::FusedDivMultiplySub256(x, y, z); }
    VELTRANE_LANES_TARGET static T FusedDivNegMultiplyAdd(T x, T y, T z) {
        return lanes::FusedDivNegMultiplyAdd256(x, y, z);
    }
};

}  // namespace

namespace lanes {

VELTRANE_LANES_TARGET void QQpLanesAvx2FusedDiv(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    constexpr LaneSet kSet = LaneSet::kAvx2;
    constexpr Division kDivision = Division::kFused;
    static_assert(RegisteredWidth(kSet, kDivision) == static_cast<int>(Avx2FmaReg::kWidth), "the registry's width");
    RunBatch<Avx2FmaReg, FusedDivision, RegisteredRegisters(kSet, kDivision)>(ctx, registers, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane

#endif
