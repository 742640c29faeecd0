// ScaleToDouble: (hi + lo) 2^k rounded once to a double.
//
// Where the result is normal this is RN(hi + lo) = hi (the pair is
// normalised) times 2^k, exact. Where it would overflow, infinity of the
// sign. Where it is subnormal the grid is 2^-1074 and hi alone is not the
// whole story: rounding hi 2^k and then adding lo would round twice. So
//   1. t = RN(hi 2^k), one rounding onto the subnormal grid (hi is first
//      scaled by 2^(k + 600), exactly, then by 2^-600, which rounds);
//   2. d = hi - t 2^-k, exact: t 2^-k and hi are multiples of ulp(hi) and
//      within half a grid step g = 2^(-1074 - k) of each other;
//   3. d + lo against g/2: when the remainder lies beyond half a step, t
//      moves one step (2^-1074) toward it.
// Ties between the two neighbours (d + lo exactly g/2) keep t; no exact
// tie arises from the transcendental values the callers round.
// Results below 2^-1076 in magnitude are zero of the sign.
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace special {

double ScaleToDouble(DD x, int k) {
    if (x.hi == 0.0 || !(x.hi - x.hi == 0.0)) return x.hi;  // zero, inf, NaN
    const int e = ExponentOf(x.hi) + k;
    if (e >= 1024) return x.hi > 0.0 ? kInf : -kInf;
    if (e >= -1022) return MulPow2(x.hi, k);  // rounds nothing; overflow at e = 1023 only by hi's own rounding
    if (e < -1076) return x.hi > 0.0 ? 0.0 : -0.0;
    const double t = (x.hi * Pow2(k + 600)) * Pow2(-600);
    const double back = (t * Pow2(600)) * Pow2(-k - 600);
    const double d = x.hi - back;
    const double half_step = Pow2(-1075 - k);
    // Grouping fixed: d is exact, the one rounding is in d + lo.
    const double rest = d + x.lo;
    if (rest > half_step) return t + 0x1p-1074;
    if (rest < -half_step) return t - 0x1p-1074;
    return t;
}

}  // namespace special
}  // namespace veltrane
