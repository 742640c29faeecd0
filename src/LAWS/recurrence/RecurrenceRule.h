// Gauss rules from three-term recurrence coefficients, for the library's
// own callers (the laws' coefficient builders, the discrete laws and the
// C interface of veltrane_recurrence.h).
//
// Coefficients in monic form, as in veltrane_recurrence.h:
//     p_(k+1)(t) = (t - alpha_k) p_k(t) - beta_k p_(k-1)(t),
// alpha_k and beta_k for k = 0 .. n-1 in double-double (special::DD,
// normalised or not: each pair is summed exactly before use), beta_0 the
// total mass, which only has to be positive: the rule is that of the
// normalised law, its weights sum to 1.
#ifndef VELTRANE_LAWS_RECURRENCE_RECURRENCERULE_H
#define VELTRANE_LAWS_RECURRENCE_RECURRENCERULE_H

#include <cstddef>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane {
namespace laws {

// The workspace in bytes RecurrenceRule needs for n nodes.
std::size_t RecurrenceWorkSize(std::size_t n);

// Checks alpha_k and beta_k, k = 0, 1, ..., in that order (each word
// finite, then beta_k > 0): VELTRANE_OK, or VELTRANE_EBADNUMBER /
// VELTRANE_EBETA with *bad = k. Nothing else is read.
int RecurrenceCheck(std::size_t n, const special::DD* alpha, const special::DD* beta, std::size_t* bad);

// The n-node Gauss rule of the coefficients: x ascending, w summing to 1,
// each of n entries. Statuses: those of RecurrenceCheck (nothing written),
// VELTRANE_ESTORAGE (work smaller than RecurrenceWorkSize(n) or not
// aligned for double; nothing written), VELTRANE_EUNRESOLVED (nodes that
// double precision does not separate or beyond its range; x and w NaN),
// VELTRANE_OK. n = 0 is VELTRANE_OK with nothing touched. bad may be null;
// it is written only with the k of a refused coefficient.
int RecurrenceRule(std::size_t n, const special::DD* alpha, const special::DD* beta, double* x, double* w,
                   void* work, std::size_t work_size, std::size_t* bad);

}  // namespace laws
}  // namespace veltrane

#endif
