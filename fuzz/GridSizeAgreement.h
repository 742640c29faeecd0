// veltrane_xgrid_size against veltrane_xgrid on the same laws, levels and
// kind: the build refuses exactly what the size query refuses, with the
// same status and nothing written (count included); where the size query
// admits the request, the build gives VELTRANE_OK, or says why not - a
// storage the request shorted on purpose (VELTRANE_ESTORAGE, VELTRANE_ENULL,
// nothing written), a rule that is not resolved (VELTRANE_EUNRESOLVED, only
// for a shape past kSoundBound), a node that overflows (VELTRANE_EBADLAW,
// only for an unbounded law; count 0) - and writes nothing past the stated
// sizes. The size query's outputs are written only on VELTRANE_OK, and a
// null output is refused.
#ifndef VELTRANE_FUZZ_GRIDSIZEAGREEMENT_H
#define VELTRANE_FUZZ_GRIDSIZEAGREEMENT_H

#include <cstddef>
#include <cstdint>

#include "GridRequest.h"

namespace veltrane_fuzz {

struct GridBuilt {
    int size_status = -1;
    std::size_t bound = 0;
    std::size_t work_bytes = 0;
    bool built = false;  // the build was called with the sizes asked for
    int status = -1;
    std::size_t count = 0;
    const double* nodes = nullptr;
    const double* weights = nullptr;
};

// The solve and sort size of building the grid, for the budget of an
// input; cost_limit bounds what the harness builds.
std::int64_t GridCost(const GridRequest& r, std::size_t bound);

GridBuilt BuildAndAgree(const GridRequest& r, std::int64_t cost_limit);

}  // namespace veltrane_fuzz

#endif
