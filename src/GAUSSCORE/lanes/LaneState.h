// The lanes' state and what every step does to it: NV registers of lanes,
// one point per lane, each running exactly QQp's operations on its own
// point (lanes/LaneKernel.h says how the steps are scheduled).
//
// The including file defines VELTRANE_LANES_TARGET (the function attribute
// its instructions need, or nothing) and its register type V, in an unnamed
// namespace so that every instantiation stays inside that file:
//
//   V::T                      a register of V::kWidth doubles (a std::size_t)
//   Load, Store, Set, Zero    moves
//   Add, Sub, Mul, Div        lane by lane, correctly rounded
//   C                         a register of V::kWidth 64-bit integers
//   ZeroC                     its zero
//   StoreCount(d, c)          d[l] = c's lane l, each in [0, 2^31), as std::int32_t
//   Negative(p)               all ones where p < 0 (false for NaN), else 0
//   Xor(m, n), Tally(c, m)    m ^ n; c - m, which adds 1 where m is all ones
//   Finite(p, q)              a mask, true where both are finite
//   Lost(start, end)          bit l set where start is true and end false
//   Blend(bits, a, b)         b in the lanes whose bit l is set, a elsewhere
// and, where kRescaleInPlace holds (LaguerreLanes.h),
//   AnyNaN(a)                 whether some lane of a is a NaN
// and, for the fused division only,
//   Abs                       |a|
//   Min(a, b)                 the lesser; b where either is NaN
//   NonzeroMagnitude(a)       the bits of |a| less one: |a| one step down
//                             for a != 0, a NaN for +0 and -0
//   Unsafe(start, end, least, bound)   bit l set where start or end is
//                             false, or least is not >= bound
//   FusedDivMultiplySub, FusedDivNegMultiplyAdd   (arithmetic/FusedDivision.h)
#ifndef VELTRANE_GAUSSCORE_LANES_LANESTATE_H
#define VELTRANE_GAUSSCORE_LANES_LANESTATE_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including LaneState.h"
#endif

#include <cstddef>
#include <cstdint>

#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/definition/RecurrenceStep.h"

namespace veltrane {
namespace lanes {

constexpr int kBlock = 16;  // steps between two finiteness tests

// The lane state of one evaluation: NV registers of each quantity.
template <class V, std::size_t NV>
struct LaneState {
    typename V::T x[NV];
    typename V::T h[NV];      // x + 1, Jacobi mode only
    typename V::T hr[NV];     // RN(1/h), or NaN where h is not in [1, kLargestH]
    typename V::T least[NV];  // the least nonzero dividend of the block's fused divisions
    typename V::T p[NV];
    typename V::T q[NV];
    typename V::C c[NV];  // sign-change count
};

// The fused division's preconditions (FusedDivision.h) in the lanes: every
// dividend is zero or at least kLeastDividend in magnitude, which the
// blocks record in least and RunLanes tests once per block, and every
// divisor lies in [1, 2^100]: k in the Laguerre mode (an int32), 1 + x
// where x is at most kLargestH - 1 (other lanes get a NaN reciprocal, so
// that they end the block non-finite and are replayed), alpha + beta + k in
// the Jacobi mode wherever it lies in [1, kLargestD] (a test per step, the
// same for every lane; the divider takes the others). Then |a|/b >= 2^-880
// for every fused division by 1 + x or k; and q/(alpha + beta + k), whose
// dividend q is such a quotient (or the block's starting q, tested with
// the others), has |q| >= 2^-881 and |q|/b >= 2^-981: (P2) holds for all.
constexpr double kLeastDividend = 0x1p-780;
constexpr double kLargestH = 0x1p100;
constexpr double kLargestD = 0x1p100;

// Records a fused division's dividend in *least (zeros pass).
template <class V>
VELTRANE_LANES_TARGET inline void NoteDividend(typename V::T a, typename V::T* least) {
    *least = V::Min(V::NonzeroMagnitude(a), *least);
}

// Register v moves on to (pn, qn), counting the lanes whose p changed
// sign (p < 0 against everything else, NaN included, as QQp counts).
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET inline void MoveOn(std::size_t v, typename V::T pn, typename V::T qn, LaneState<V, NV>* s) {
    s->c[v] = V::Tally(s->c[v], V::Xor(V::Negative(pn), V::Negative(s->p[v])));
    s->p[v] = pn;
    s->q[v] = qn;
}

// How a step divides by its scalar divisor (k in the Laguerre mode,
// alpha + beta + k in the Jacobi mode's g).
enum class StepDivision {
    kDivide,    // the divider
    kFuse,      // the fused division from RN(1/divisor) (D = FusedDivision)
    kMultiply,  // the divisor is a power of two: times its exact reciprocal
};

}  // namespace lanes
}  // namespace veltrane

#endif
