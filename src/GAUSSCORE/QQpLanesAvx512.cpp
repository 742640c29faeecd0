// The AVX-512 lane set with the divider: eight doubles per register, up to
// four registers.
//
// Compiled for x86-64 ELF targets with the function attribute
// target("avx512f"), so that nothing outside these functions can use the
// instructions; they run only where Cpu.cpp found the processor (and the
// operating system) supports them. AVX-512F includes fused multiply-adds;
// -ffp-contract=off keeps the compiler from forming any, and the objdump
// test (tests/gausscore/no_fma_outside_division.sh) checks that none is
// here.
#include "Cpu.h"

#if VELTRANE_AVX512_LANES

#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#define VELTRANE_LANES_TARGET __attribute__((target("avx512f")))
#include "LaneKernel.h"

namespace veltrane {
namespace {

#include "LanesAvx512Reg.h"

}  // namespace

namespace lanes {

VELTRANE_LANES_TARGET void QQpLanesAvx512(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    RunBatch<Avx512Reg, HardwareDivision>(ctx, registers, lanes, batch);
}

}  // namespace lanes
}  // namespace veltrane

#endif
