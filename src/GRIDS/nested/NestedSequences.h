// The nested sequences behind NestedRules.h, one file each; NestedRules.cpp
// chooses among them by the law's kind and shapes.
#ifndef VELTRANE_GRIDS_NESTED_NESTEDSEQUENCES_H
#define VELTRANE_GRIDS_NESTED_NESTEDSEQUENCES_H

#include <cstddef>

#include "Tabulated.h"
#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// Genz-Keister, e^(-t^2)/sqrt(pi) (GenzKeister.cpp).
const TabulatedSequence& GenzKeister();

// Gauss-Patterson, dt/2 on [-1, 1] (GaussPatterson.cpp).
const TabulatedSequence& GaussPatterson();

// Fejer's second rule's points with the law's interpolatory weights, for a
// beta law (Fejer.cpp): 2^l - 1 nodes at level l.
std::size_t FejerLevels();
std::size_t FejerCount(std::size_t level);
std::size_t FejerWorkSize(std::size_t level);
int FejerRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work);

// A weighted Leja sequence on the law's Gauss rule with the law's
// interpolatory weights, for gamma, expon and chi2 (Leja.cpp): 1 node at
// level 1, 2l at level l.
std::size_t LejaLevels();
std::size_t LejaCount(std::size_t level);
std::size_t LejaWorkSize(std::size_t level);
int LejaRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work);
// Levels first .. top: the top level's nodes into t, level l's weights into
// w[l]; the candidates and points are built once.
int LejaRuleLevels(const veltrane_law& law, std::size_t first, std::size_t top, double* t, double* const* w,
                   void* work);

}  // namespace grids
}  // namespace veltrane

#endif
