// What the outputs of an admissible call must satisfy.
//
// Sound rule, required wherever every exponent the entry reads is finite,
// above -1 and at most kSoundBound: nodes finite, strictly ascending and
// inside the weight's domain - (0, 1) for the free nodes of the rules on
// [0, 1], (0, inf) for Laguerre and for the transformed variable
// x = t/(1-t) of _dllGaussMaster's Jacobi mode, the real line for Hermite,
// whose nodes must also be exactly symmetric (x[i] = -x[n-1-i],
// w[i] = w[n-1-i], a middle node 0 when n is odd) - every weight finite
// and non-negative, and all weights, fixed ones included, summing to 1
// within 1e-11. A rule of no free node has the fixed weights alone: w0 = 1
// exactly for Radau, w0 + w1 = 1 for Lobatto.
//
// Why a bound at all. As exponents grow, neighbouring roots move together
// faster than they move apart, and what the rule can be in double shrinks:
// - The Laguerre roots for alpha sit near alpha, about sqrt(alpha) apart.
//   The rounding of a node (eps alpha) is then a fraction eps sqrt(alpha)
//   of the spacing, and a weight taken from the derivative at that node
//   carries the same relative error: the weight sums drift by about
//   1e-12 at alpha = 1e10 and 4e-11 at 1e12 (Hermite likewise, through
//   its half-exponent). Beyond about 1e27 distinct roots are the same
//   double, and at 1e50 even a five-node rule is one node repeated.
// - The free nodes of the rules on [0, 1] reach 1 - t < 2^-53, so ties
//   and t = 1, once alpha is about 1e15.
// Inside kSoundBound = 1e6 all of this stays far below the tolerances
// (sum errors of a few 1e-13 at most). Beyond it the entry points refuse a
// rule that double precision no longer resolves by writing NaN into every
// output, so there the harness asks for one of two things: every output
// NaN, or a rule that is sound as above with the weight sum within
// VELTRANE_WEIGHT_SUM_BOUND in place of 1e-11.
//
// With beta close to -1 the largest Jacobi node t lies closer to 1 than the
// spacing of doubles there (1 - t_max is of order (beta+1)/(n^2 + alpha)),
// and t = 1 is its nearest double: a free node may sit on 1 where 1 is not
// a fixed node (Jacobi, Radau), never on a fixed node. Neighbours stay
// distinct: the next node is of order 1/(n^2 + alpha) below 1.
//
// Exponents that pass the guard without being finite (NaN, +inf) make every
// output NaN, the fixed weights included, as the rule builders document;
// _dllGaussMaster gives NaN for every exponent outside (-1, DBL_MAX]. A
// count of 0 or less writes no node (the caller checks that).
#ifndef VELTRANE_FUZZ_ORACLE_H
#define VELTRANE_FUZZ_ORACLE_H

#include "Caller.h"
#include "Request.h"

namespace veltrane_fuzz {

constexpr double kSoundBound = 1e6;
constexpr double kSumTolerance = 1e-11;

// Checks the outputs of a request that passed the guard; aborts on a
// finding.
void CheckOutcome(const Request& r, const Outputs& out);

}  // namespace veltrane_fuzz

#endif
