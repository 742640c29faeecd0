// The shared lane kernel (LaneKernel.h) over a portable register of eight
// doubles, the AVX-512 set's width and register counts, with the divider
// or with the fused division through std::fma. Built into the tests only:
// it runs the kernel's eight-lane masks, replays and every register count
// on any processor, so that a fault in them shows without AVX-512.
#ifndef VELTRANE_TESTS_GAUSSCORE_WIDELANES_H
#define VELTRANE_TESTS_GAUSSCORE_WIDELANES_H

#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane_test {

// The register's width and the most registers one evaluation interleaves.
constexpr int kWideWidth = veltrane::RegisteredWidth(veltrane::LaneSet::kAvx512, veltrane::Division::kFused);
constexpr int kWideRegisters = veltrane::RegisteredRegisters(veltrane::LaneSet::kAvx512, veltrane::Division::kFused);

// As the library's kernels (QQpLanes.h): lanes a multiple of kWideWidth,
// at most kBatchLanes, `registers` from 1 to kWideRegisters.
void QQpLanesWide(const veltrane::SolverContext& ctx, int registers, int lanes, veltrane::LaneBatch* batch);
void QQpLanesWideFusedDiv(const veltrane::SolverContext& ctx, int registers, int lanes, veltrane::LaneBatch* batch);

}  // namespace veltrane_test

#endif
