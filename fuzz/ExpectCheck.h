// veltrane_xgrid_expect and veltrane_xgrid_expect_size on the request's
// laws with the integrand 1: a tolerance that is negative or NaN refused
// first; otherwise the expectation refuses what the size query refuses;
// max_level 0 stands for the largest level up to 64 whose count bound is
// at most 2^20 (checked against veltrane_xgrid_size); a workspace one byte
// short, misaligned or null storage refused with nothing written and the
// callback never called; a callback that returns a stop status stops the
// expectation at that call (VELTRANE_ECALLBACK); an estimate, where one is
// returned, is the sum of the weights of the grid of its level in node
// order, equal to 1 within the tolerance of GridShape.h, after one call
// per level.
#ifndef VELTRANE_FUZZ_EXPECTCHECK_H
#define VELTRANE_FUZZ_EXPECTCHECK_H

#include <cstdint>

#include "GridRequest.h"

namespace veltrane_fuzz {

// cost_limit: as for BuildAndAgree, for every grid the expectation builds.
void CheckExpect(const GridRequest& r, std::int64_t cost_limit);

}  // namespace veltrane_fuzz

#endif
