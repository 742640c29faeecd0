// The AVX-512 lane set with the divider: eight doubles per register
// (register counts: KernelRegistry.h).
//
// Compiled for x86-64 ELF targets with the function attribute
// target("avx512f"), so that nothing outside these functions can use the
// instructions; they run only where Cpu.cpp found the processor (and the
// operating system) supports them. AVX-512F includes fused multiply-adds;
// -ffp-contract=off keeps the compiler from forming any, and the objdump
// test (tests/gausscore/no_fma_outside_division.sh) checks that none is
// here.
#include "GAUSSCORE/dispatch/Cpu.h"

#if VELTRANE_AVX512_LANES

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET __attribute__((target("avx512f")))
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/LaneKernel.h"

namespace veltrane {
namespace {

#include "GAUSSCORE/lanes/LanesAvx512Reg.h"

}  // namespace

namespace lanes {

VELTRANE_LANES_TARGET void QQpLanesAvx512(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    constexpr LaneSet kSet = LaneSet::kAvx512;
    constexpr Division kDivision = Division::kHardware;
    static_assert(RegisteredWidth(kSet, kDivision) == static_cast<int>(Avx512Reg::kWidth), "the registry's width");
    RunBatch<Avx512Reg, HardwareDivision, RegisteredRegisters(kSet, kDivision)>(ctx, registers, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane

#endif
