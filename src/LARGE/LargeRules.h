// Rules of many nodes in O(n) operations: the method beside the scheduled
// Newton solver, for counts where that solver's n^2 cost is too high.
// Everything here is plain scalar double arithmetic with a fixed grouping
// and the elementary and special functions of src/SPECIAL, so the bits are
// the same on every platform.
#ifndef VELTRANE_LARGE_LARGERULES_H
#define VELTRANE_LARGE_LARGERULES_H

#include <cstddef>

namespace veltrane {
namespace large {

// The rule of family (VELTRANE_FAMILY_..., veltrane_rules.h) with n free
// nodes and the family's parameters, by the O(n) method: x and w of
// n + fixed_nodes entries, laid out as veltrane_rule lays them out, and,
// where logw is not null, logw[i] = ln w[i] for every node, finite also
// where w[i] underflows to 0. The arguments must have passed the family's
// checks. VELTRANE_OK, or VELTRANE_EUNRESOLVED with every entry NaN.
int LargeRule(int family, std::size_t n, const double* parameters, double* x, double* w, double* logw);

}  // namespace large
}  // namespace veltrane

#endif
