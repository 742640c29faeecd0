// Nested one-dimensional rules of a law: a sequence of rules, level
// l = 1, 2, ..., NestedLevels(law), in which every level's nodes contain the
// previous level's, bit for bit. A sparse grid or an expectation built on
// them evaluates a function once per distinct node over all levels.
//
// Nodes are in the law's standardised variable T (GridLaws.h: X is
// LawNode(law, t)) and in order of first appearance: the first
// NestedCount(law, l - 1) nodes of level l are level l - 1's, in the same
// order, so a node keeps its position from the level where it first
// appears. The weights are those of level l (they change from level to
// level) and sum to 1 up to rounding.
#ifndef VELTRANE_GRIDS_NESTED_NESTEDRULES_H
#define VELTRANE_GRIDS_NESTED_NESTEDRULES_H

#include <cstddef>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// The number of levels the law's nested sequence offers (0 where it offers
// none). The law must have passed CheckLaw. The sequences (NestedRules.cpp)
// end where they must or where they stop paying: Genz-Keister (norm) at 5
// levels, its last extension with real nodes of a higher degree; Gauss-
// Patterson (uniform, beta(1, 1)), Fejer's points (beta) and the weighted
// Leja points (gamma, expon, chi2) at 8.
std::size_t NestedLevels(const veltrane_law& law);

// The number of nodes of level l: 0 for l = 0 and for l above
// NestedLevels(law), nondecreasing in l up to it.
std::size_t NestedCount(const veltrane_law& law, std::size_t level);

// Bytes of workspace (aligned for double) NestedRule needs for any level up
// to level.
std::size_t NestedWorkSize(const veltrane_law& law, std::size_t level);

// Level l's nodes t and weights w (NestedCount(law, l) entries each), as
// above. VELTRANE_OK, VELTRANE_EBADLEVEL for a level that is 0 or above
// NestedLevels(law), VELTRANE_ESTORAGE for a workspace smaller than
// NestedWorkSize(law, l), or the status of a rule builder it calls.
int NestedRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work,
               std::size_t work_size);

// Levels first .. top (1 <= first <= top <= NestedLevels(law)) at once:
// the top level's nodes into t, level l's weights into w[l] (NestedCount(law,
// l) entries; only w[first .. top] is read). The bits are NestedRule's level
// by level; a sequence that builds each level from one shared computation
// (the Leja points) does it once. Statuses as NestedRule's, with
// NestedWorkSize(law, top).
int NestedRuleLevels(const veltrane_law& law, std::size_t first, std::size_t top, double* t, double* const* w,
                     void* work, std::size_t work_size);

}  // namespace grids
}  // namespace veltrane

#endif
