// The one-dimensional side of the grids: which rule of veltrane_rules.h
// gives a law's standardised variable T, and the map from T to X.
#ifndef VELTRANE_GRIDS_GRIDLAWS_H
#define VELTRANE_GRIDS_GRIDLAWS_H

#include <cstddef>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// VELTRANE_OK, or VELTRANE_EBADLAW for a law of unknown kind or with a
// parameter outside its range (veltrane_grids.h, "Laws"), a bounded law's
// upper end loc + scale among them. The nodes of an unbounded law are
// checked once built (LawNode of each must be finite).
int CheckLaw(const veltrane_law& law);

// The Gauss rule of n nodes of the law's T into x and w (n entries each):
// the status of the rule builder. The law must have passed CheckLaw.
int LawRule(const veltrane_law& law, std::size_t n, double* x, double* w);

// X = loc + scale * Y(T) for a law that passed CheckLaw.
double LawNode(const veltrane_law& law, double t);

}  // namespace grids
}  // namespace veltrane

#endif
