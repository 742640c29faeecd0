// Whether double precision resolves a computed rule, and the NaN that the
// entry points write in place of a rule it does not resolve.
#ifndef VELTRANE_EXPORTS_RESOLUTION_H
#define VELTRANE_EXPORTS_RESOLUTION_H

#include <cstdint>

namespace veltrane {

// The rule of n free nodes x[0..n-1] with weights w[0..n-1], as a host sees
// it: a fixed node at lo with weight *w0 where w0 is not null, one at hi
// with weight *w1 where w1 is not null. True when every node is finite,
// the whole rule (fixed nodes included) is strictly ascending inside
// [lo, hi], and the weights, fixed ones included, sum to 1 within
// VELTRANE_WEIGHT_SUM_BOUND. A count of 0 or less has no free node; its
// fixed weights alone must sum to 1.
bool RuleResolved(std::int32_t n, const double* x, const double* w, double lo, double hi, const double* w0,
                  const double* w1);

// NaN into every output of the call: x[0..n-1], w[0..n-1] and the fixed
// weights that are not null.
void MarkUnresolved(std::int32_t n, double* x, double* w, double* w0, double* w1);

}  // namespace veltrane

#endif
