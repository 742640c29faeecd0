// The expectation with every evaluation kept (veltrane_xgrid_integrate),
// open to other one-dimensional sources than the laws' own: the exported
// functions call these with LawSource of each law; a test may give
// sources of its own (a nested sequence of its making, say).
#ifndef VELTRANE_GRIDS_EXPECT_INTEGRATE_H
#define VELTRANE_GRIDS_EXPECT_INTEGRATE_H

#include <cstddef>

#include "Sequences.h"
#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// As veltrane_xgrid_integrate_size and veltrane_xgrid_integrate, with
// sources[k] the rules of dimension k (null: the laws' own, chosen by
// options->rule). With sources given, every run takes the surpluses over
// them, Gauss and isotropic included.
int IntegrateSize(std::size_t d, const veltrane_law* laws, const RuleSource* sources,
                  const veltrane_expect_options* options, std::size_t* work_size);
int Integrate(std::size_t d, const veltrane_law* laws, const RuleSource* sources,
              const veltrane_expect_options* options, veltrane_xgrid_function f, void* context, void* work,
              std::size_t work_size, veltrane_expect_result* result);

}  // namespace grids
}  // namespace veltrane

#endif
