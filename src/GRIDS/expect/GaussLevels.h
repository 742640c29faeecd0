// Isotropic refinement on the Gauss rules (VELTRANE_XGRID_GAUSS,
// VELTRANE_REFINE_ISOTROPIC, no weights): the sparse grids of
// veltrane_xgrid_expect, level by level, with every value kept.
#ifndef VELTRANE_GRIDS_EXPECT_GAUSSLEVELS_H
#define VELTRANE_GRIDS_EXPECT_GAUSSLEVELS_H

#include <cstddef>

#include "Run.h"

namespace veltrane {
namespace grids {

// The workspace in bytes for the run's laws and budget: VELTRANE_OK or a
// status of the grid size query (VELTRANE_ETOOLARGE where it passes
// size_t).
int GaussLevelsSize(std::size_t d, const veltrane_law* laws, std::size_t budget, std::size_t* bytes);

// The run, in a workspace of GaussLevelsSize bytes: a status of Run.h's
// Ending, or a grid builder's.
int GaussLevels(Run& run, const veltrane_law* laws, void* work);

}  // namespace grids
}  // namespace veltrane

#endif
