// The solver behind every entry point is the scheduled one, in the widest
// lane set the processor has; its results are defined as the plain
// solver's, bit for bit, in every lane set. The host's lane set is the only
// one a host can reach, so on an AVX2 machine the SSE2 and portable lanes
// would never run under the fuzzer: for a share of the _dllGaussMaster
// requests the harness therefore also solves the same request with the
// plain solver and with the scheduled one in each available lane set, and
// compares the bits with what the entry point returned.
#ifndef VELTRANE_FUZZ_LANEAGREEMENT_H
#define VELTRANE_FUZZ_LANEAGREEMENT_H

#include "Caller.h"
#include "Request.h"

namespace veltrane_fuzz {

// r is a _dllGaussMaster request and out its outputs; aborts on any bit
// that differs.
void CheckLaneAgreement(const Request& r, const Outputs& out);

}  // namespace veltrane_fuzz

#endif
