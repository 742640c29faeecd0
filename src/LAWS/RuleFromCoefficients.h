// The Gauss rule of double-double recurrence coefficients (monic, beta_0 =
// 1): n nodes ascending and weights summing to 1, each rounded once to
// double. Returns false where double precision does not hold the rule.
#ifndef VELTRANE_LAWS_RULEFROMCOEFFICIENTS_H
#define VELTRANE_LAWS_RULEFROMCOEFFICIENTS_H

#include <cstddef>

#include "LAWS/stieltjes/DDOps.h"

namespace veltrane {
namespace laws {

bool RuleFromCoefficients(std::size_t n, const DD* alpha, const DD* beta, double* x, double* w);

}  // namespace laws
}  // namespace veltrane

#endif
