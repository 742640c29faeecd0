// The caller's storage of the grid requests, in guarded arenas
// (GuardedMemory.h): the rows and weights of a grid, its workspace, the
// count it returns, and the arrays of the multivariate normal. Sized for
// the largest grid the harness builds; the inputs (laws, levels, mean,
// covariance) sit on read-only pages.
#ifndef VELTRANE_FUZZ_GRIDSTORAGE_H
#define VELTRANE_FUZZ_GRIDSTORAGE_H

#include <cstddef>

#include "GuardedMemory.h"
#include "veltrane_grids.h"

namespace veltrane_fuzz {

// The largest grid built: its count bound, its rows (bound times d
// doubles) and its workspace in doubles; larger grids get the size query
// alone.
constexpr std::size_t kMaxGridRows = 4096;
constexpr std::size_t kMaxGridNodeDoubles = std::size_t{1} << 15;
constexpr std::size_t kMaxGridWorkDoubles = std::size_t{1} << 15;

struct GridStorage {
    GuardedArena nodes{kMaxGridNodeDoubles};
    GuardedArena weights{kMaxGridRows};
    GuardedArena work{kMaxGridWorkDoubles + 1};
    GuardedArena count{1};
    GuardedArena rows{kMaxGridNodeDoubles};  // the rows mvnorm transforms
    GuardedArena chol{VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION};
    GuardedArena result{4};  // a veltrane_xgrid_estimate
    ReadOnlyBlock laws{sizeof(veltrane_law) * VELTRANE_XGRID_MAX_DIMENSION};
    ReadOnlyBlock levels{sizeof(std::size_t) * VELTRANE_XGRID_MAX_DIMENSION};
    ReadOnlyBlock mean{sizeof(double) * VELTRANE_XGRID_MAX_DIMENSION};
    ReadOnlyBlock cov{sizeof(double) * VELTRANE_XGRID_MAX_DIMENSION * VELTRANE_XGRID_MAX_DIMENSION};
};

// The one set of arenas of the process.
GridStorage& Storage();

// Whether every word of the arena, the placed ones included, still holds
// the sentinel.
bool Untouched(const GuardedArena& arena, const double* placed, std::size_t count);

}  // namespace veltrane_fuzz

#endif
