// The master solver with its evaluations scheduled in lanes.
#ifndef VELTRANE_GAUSSCORE_FASTSOLVER_H
#define VELTRANE_GAUSSCORE_FASTSOLVER_H

#include <cstdint>

#include "GAUSSCORE/dispatch/Cpu.h"

namespace veltrane {

// GaussMaster's contract and GaussMasterPlain's results, bit for bit, with
// the recurrence evaluated in the given kernels (which must be available:
// KernelAvailable). GaussMaster calls it with HostDispatch().
void GaussMasterFast(const Dispatch& kernels, std::int32_t n, double alpha, double beta, std::int32_t flag,
                     double* x, double* w);

// The same with every batch in one kernel; tests call it with every kernel.
void GaussMasterFast(Kernel kernel, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w);

// The same in the set's kernel KernelOf(set) (the fused division where the
// set has it).
void GaussMasterFast(LaneSet set, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w);

}  // namespace veltrane

#endif
