// The isotropic sparse grids' sizes, level by level: the size query of the
// grid with every L_k = level, and the largest level whose count bound is
// within a limit (veltrane_xgrid_expect's default level, the last Gauss
// level of veltrane_xgrid_integrate).
#ifndef VELTRANE_GRIDS_ISOTROPICLEVELS_H
#define VELTRANE_GRIDS_ISOTROPICLEVELS_H

#include <cstddef>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// veltrane_xgrid_size of the isotropic sparse grid of level.
int IsotropicSize(std::size_t d, const veltrane_law* laws, std::size_t level, std::size_t* bound, std::size_t* work);

// The largest level <= max_level whose count bound is at most limit, and
// never below 1 (a single node): VELTRANE_OK, or the size query's status
// for level 1 or for a level refused otherwise than as too large.
int LargestIsotropicLevel(std::size_t d, const veltrane_law* laws, std::size_t max_level, std::size_t limit,
                          std::size_t* level);

}  // namespace grids
}  // namespace veltrane

#endif
