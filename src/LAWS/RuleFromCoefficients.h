// The Gauss rule of double-double recurrence coefficients (monic, beta_0 =
// 1): n nodes ascending and weights summing to 1, each rounded once to
// double, with RuleWorkBytes(n) bytes of scratch (aligned for double).
// Returns the solver's status: VELTRANE_OK, VELTRANE_ESTORAGE (scratch too
// small) or VELTRANE_EUNRESOLVED (double precision does not hold the rule:
// x and w NaN).
#ifndef VELTRANE_LAWS_RULEFROMCOEFFICIENTS_H
#define VELTRANE_LAWS_RULEFROMCOEFFICIENTS_H

#include <cstddef>

#include "LAWS/stieltjes/DDOps.h"

namespace veltrane {
namespace laws {

int RuleFromCoefficients(std::size_t n, const DD* alpha, const DD* beta, double* x, double* w, void* work,
                         std::size_t work_size);

std::size_t RuleWorkBytes(std::size_t n);

}  // namespace laws
}  // namespace veltrane

#endif
