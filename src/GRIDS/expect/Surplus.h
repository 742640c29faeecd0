// Expectations as sums of hierarchical surpluses over a downward-closed
// index set, on each dimension's pool of rules (Sequences.h), refined
// isotropically (optionally with dimension weights) or adaptively.
#ifndef VELTRANE_GRIDS_EXPECT_SURPLUS_H
#define VELTRANE_GRIDS_EXPECT_SURPLUS_H

#include <cstddef>

#include "Run.h"
#include "Sequences.h"

namespace veltrane {
namespace grids {

// The workspace in bytes for d dimensions with these sources (one per
// dimension) and the run's budget: VELTRANE_OK, VELTRANE_EBADLAW where a
// source offers no level within the budget, or VELTRANE_ETOOLARGE.
int SurplusSize(std::size_t d, const veltrane_law* laws, const RuleSource* sources, std::size_t budget,
                std::size_t* bytes);

// The run in a workspace of SurplusSize bytes: a status of Run.h's
// Ending, or a rule builder's.
int Surplus(Run& run, const veltrane_law* laws, const RuleSource* sources, void* work);

}  // namespace grids
}  // namespace veltrane

#endif
