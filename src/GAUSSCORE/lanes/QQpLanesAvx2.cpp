// The AVX2 lane set with the divider: four doubles per register
// (register counts: KernelRegistry.h).
//
// Compiled for every x86 ELF target and for 64-bit Windows (see Cpu.h) with
// the function attribute target("avx2") instead of a file-wide -mavx2, so
// that nothing outside these functions can use the instructions; they run
// only where Cpu.cpp found the processor supports them. The attribute
// enables AVX2 and AVX, not FMA: no multiply-add can be fused, whatever the
// compiler would like (and -ffp-contract=off forbids it anyway). Comparisons
// are the ordered, quiet ones: less-than and <= are false for NaN, as in
// the scalar code.
#include "GAUSSCORE/dispatch/Cpu.h"

#if VELTRANE_AVX2_LANES

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET __attribute__((target("avx2")))
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/LaneKernel.h"

namespace veltrane {
namespace {

#include "GAUSSCORE/lanes/LanesAvx2Reg.h"

}  // namespace

namespace lanes {

VELTRANE_LANES_TARGET void QQpLanesAvx2(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    constexpr LaneSet kSet = LaneSet::kAvx2;
    constexpr Division kDivision = Division::kHardware;
    static_assert(RegisteredWidth(kSet, kDivision) == static_cast<int>(Avx2Reg::kWidth), "the registry's width");
    RunBatch<Avx2Reg, HardwareDivision, RegisteredRegisters(kSet, kDivision)>(ctx, registers, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane

#endif
