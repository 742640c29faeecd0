// The nested sparse grid (VELTRANE_XGRID_SMOLYAK_NESTED): the size query
// and the build behind veltrane_xgrid_size and veltrane_xgrid, which pass
// their arguments on unchecked.
#ifndef VELTRANE_GRIDS_NESTEDGRID_H
#define VELTRANE_GRIDS_NESTEDGRID_H

#include <cstddef>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

int NestedGridSize(std::size_t d, const veltrane_law* laws, const std::size_t* levels, std::size_t* count_bound,
                   std::size_t* work_size);

int NestedGridBuild(std::size_t d, const veltrane_law* laws, const std::size_t* levels, double* nodes,
                    double* weights, std::size_t capacity, void* work, std::size_t work_size, std::size_t* count);

}  // namespace grids
}  // namespace veltrane

#endif
