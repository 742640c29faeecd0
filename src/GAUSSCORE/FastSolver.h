// The master solver with its evaluations scheduled in lanes.
#ifndef VELTRANE_GAUSSCORE_FASTSOLVER_H
#define VELTRANE_GAUSSCORE_FASTSOLVER_H

#include <cstdint>

#include "Cpu.h"

namespace veltrane {

// GaussMaster's contract and GaussMasterPlain's results, bit for bit, with
// the recurrence evaluated in the given lane set (which must be available:
// LaneSetAvailable). GaussMaster calls it with HostLaneSet(); tests call it
// with every set.
void GaussMasterFast(LaneSet set, std::int32_t n, double alpha, double beta, std::int32_t flag, double* x,
                     double* w);

}  // namespace veltrane

#endif
