// The recurrence evaluator: value, derivative quantity and sign-change count
// of the degree-n orthogonal polynomial of the active family at one point.
#ifndef VELTRANE_GAUSSCORE_QQP_H
#define VELTRANE_GAUSSCORE_QQP_H

#include <cstdint>

#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

// Evaluates p_0 ... p_n at x (n = ctx.n1) and returns the number of sign
// changes along the sequence, which is the number of roots of p_n below x.
// On return the true values are p_n(x) = *p * 2^*scale and
// q_n(x) = *q * 2^*scale. *scale is 0 unless the plain recurrence would have
// overflowed; p and q are then rescaled together by powers of two, which is
// exact, so *p, *q and the count are bit for bit those of the plain
// recurrence wherever that stays finite.
//
// Valid for every x >= 0 (the solver calls it nowhere else); with n1 <= 0 it
// runs no step and gives p = 1, q = 0, count 0.
std::int32_t QQp(const SolverContext& ctx, double x, double* p, double* q, std::int32_t* scale);

}  // namespace veltrane

#endif
