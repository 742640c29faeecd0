// The recurrence of QQp over NV registers of lanes, one point per lane.
//
// Each lane runs exactly QQp's operations on its own point: the same step
// formulas with the same grouping, the same sign classes (p < 0 against
// everything else, NaN included), and the same rescaling rule. Only the
// order in which independent lanes are computed differs, which changes no
// bit. Interleaving NV registers of lanes hides the latency of each step's
// divisions behind the others' (a Jacobi step has two divisions in its
// dependency chain and three in all, a Laguerre step one).
//
// Rescaling without a test per step. QQp rescales a step's starting pair by
// 2^-512 and redoes the step only when the step's result is not finite
// while its start was. Testing that at every step would cost as much as the
// step itself, so the lanes run blocks of kBlock steps unchecked and test
// once at the end of a block. That is exact because non-finiteness
// persists: with x >= 0 finite, every later step from a pair with a
// non-finite member again has a non-finite q (Laguerre: q' = q - p; Jacobi:
// q' = ((b - a x) g - c p)/(1+x) with c > 0 and g = q/(a+b+k)), so a pair
// that was finite when the block began and is finite when it ends never
// stepped to a non-finite value in between, and QQp would not have rescaled
// it. A register with a lane that went non-finite inside the block is put
// back to its values at the start of the block and replayed with QQp's rule
// tested at every step (ReplayLost); a lane that entered the block
// non-finite stays as it is, as in QQp, which rescales only from a finite
// start.
//
// Rescaling in place. A replay is one register's serial chain while the
// others wait, and where the recurrence overflows again and again (the
// Laguerre mode beyond x of about 1420 at n = 1000) it dominates. Where
// kRescaleInPlace holds, a Laguerre block that starts near the top of the
// range instead tests every step, for a few additions off the chain
// (LaguerreStepAll), and applies QQp's rule at the step that needs it
// (RescaledStep): the same steps, rescaled at the same steps, so the same
// bits, and nothing to replay.
//
// Division. Each kernel is instantiated with the divider (D =
// HardwareDivision) or, where the register set has fused multiply-adds,
// with the fused division (D = FusedDivision, FusedDivision.h) for the two
// divisors whose reciprocal is known ahead: 1 + x in the Jacobi mode (one
// reciprocal per point) with alpha + beta + k (one per step, where it lies
// in [1, 2^100]), and k in the Laguerre mode. The third Jacobi division, by
// (1 + x) k, stays on the divider, which would otherwise be idle: the two
// units then share the work. The fused division's preconditions are
// checked at the end of each block, with the finiteness, from the least
// |q0| of the block: a lane that left them is replayed with QQp's own
// divisions, as a lane that went non-finite is.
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
// and, where kRescaleInPlace holds,
//   AnyNaN(a)                 whether some lane of a is a NaN
// and, for the fused division only,
//   Abs                       |a|
//   Min(a, b)                 the lesser; b where either is NaN
//   NonzeroMagnitude(a)       the bits of |a| less one: |a| one step down
//                             for a != 0, a NaN for +0 and -0
//   Unsafe(start, end, least, bound)   bit l set where start or end is
//                             false, or least is not >= bound
//   FusedDivMultiplySub, FusedDivNegMultiplyAdd   (FusedDivision.h)
#ifndef VELTRANE_GAUSSCORE_LANEKERNEL_H
#define VELTRANE_GAUSSCORE_LANEKERNEL_H

#ifndef VELTRANE_LANES_TARGET
#error "define VELTRANE_LANES_TARGET before including LaneKernel.h"
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <limits>

#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/definition/NewtonStep.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/RecurrenceStep.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {
namespace lanes {

constexpr int kBlock = 16;         // steps between two finiteness tests

// Whether a register type's Laguerre steps whose k is a power of two
// multiply by 1/k instead of dividing. The same bits: 1/k is exact, and
// RN(a (1/k)) and RN(a/k) round the same real number (infinities, NaN and
// the signs of zeros alike). In the vector sets the multiplication
// shortens the latency-bound steps of small rules; the portable set, the
// fast path of processors other than x86 where it could not be measured,
// keeps the division (on x86 cores it was 5-9% slower on one, mixed on
// another: docs/performance.md).
template <class V>
constexpr bool kPowersOfTwo = V::kWidth > 1;

// Whether a kernel's Laguerre steps may apply the rescaling rule in place
// (LaguerreStepAll with Checked) instead of replaying the registers that
// went non-finite in a block (ReplayLost): the vector sets, with either
// division. They do so in the blocks that a lane starts within a factor
// kNearTheTop of the top of the range (at 2^768 or above), where the
// recurrence is about to overflow. Elsewhere the unchecked block is the
// cheaper (the test costs the narrower sets, which run out of registers
// with it, a quarter of a step), and a block that overflows from further
// down is replayed as before. With the fused division such a block is
// still tested at its end for the division's preconditions, and a register
// that left them is replayed from its start with the scales it started
// with. The portable set keeps the replay (it gained nothing from the
// test: docs/performance.md).
template <class V>
constexpr bool kRescaleInPlace = V::kWidth > 1;
constexpr double kNearTheTop = 0x1p256;

using recurrence::kRescaleBits;

// The lane state of one evaluation: NV registers of each quantity.
template <class V, std::size_t NV>
struct LaneState {
    typename V::T x[NV];
    typename V::T h[NV];      // x + 1, Jacobi mode only
    typename V::T hr[NV];     // RN(1/h), or NaN where h is not in [1, kLargestH]
    typename V::T least[NV];  // the least nonzero dividend of the block's fused divisions
    typename V::T p[NV];
    typename V::T q[NV];
    typename V::C c[NV];    // sign-change count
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

// QQp's LaguerreStep in register v from (p, q), lane by lane (a = alpha + k,
// kr = RN(1/k) for the fused division, 1/k where k is a power of two and
// How = kMultiply): the new pair, and the dividend where asked for.
// Grouping fixed: results are reproducible to the bit.
template <class V, class D, std::size_t NV, StepDivision How = D::kFused ? StepDivision::kFuse : StepDivision::kDivide>
VELTRANE_LANES_TARGET inline void LaguerrePair(typename V::T a, typename V::T k, typename V::T kr, std::size_t v,
                                               typename V::T p, typename V::T q, LaneState<V, NV>* s,
                                               typename V::T* pn, typename V::T* qn,
                                               typename V::T* dividend_out = nullptr) {
    const typename V::T dividend = recurrence::LaguerreDividend<V>(a, s->x[v], p, q, qn);
    if (dividend_out != nullptr) *dividend_out = dividend;
    if constexpr (How == StepDivision::kMultiply) {
        static_cast<void>(k);
        *pn = V::Mul(dividend, kr);  // = RN(dividend/k): k is a power of two
    } else if constexpr (How == StepDivision::kFuse) {
        NoteDividend<V>(dividend, &s->least[v]);
        *pn = FusedDivQuotient<V>(dividend, k, kr, V::Mul(dividend, kr));
    } else {
        static_cast<void>(kr);
        *pn = V::Div(dividend, k);
    }
}

// QQp's rescaling rule for the lanes of a register set in `rescale`
// (lanes whose step from (*p, *q) ended non-finite from a finite start):
// their start multiplied by 2^-kRescaleBits (one correctly rounded product,
// the value ldexp gives) and the power added to scale[l]. The other lanes
// keep their start, so that taking the register's step again repeats their
// results exactly.
// In the registers, without a trip through memory: the pair is on the
// step's chain, which waits for it.
template <class V>
VELTRANE_LANES_TARGET inline void RescaleLanes(unsigned rescale, typename V::T* p, typename V::T* q,
                                               std::int32_t* scale) {
    const typename V::T down = V::Set(recurrence::kDownScale);
    *p = V::Blend(rescale, *p, V::Mul(*p, down));
    *q = V::Blend(rescale, *q, V::Mul(*q, down));
    for (std::size_t l = 0; l < V::kWidth; ++l) {
        if (((rescale >> l) & 1U) != 0) scale[l] += kRescaleBits;
    }
}

// Laguerre step k of registers from..NV-1 with QQp's rescaling rule
// (RuleStep, below).
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET void RescaledStep(double alpha, std::int32_t ki, std::size_t from, LaneState<V, NV>* s,
                                        std::int32_t* scale);

// Registers tested together in a checked Laguerre step: each group keeps
// its starting and its new pairs until its test passes.
constexpr std::size_t kTestedTogether = 4;

// The Laguerre step of registers G..G+kTestedTogether-1 (those below NV)
// with the test below: false, and the registers left as they were, where
// a lane may have ended the step non-finite. The bounds are constants, so
// that the loops unroll and the group's pairs stay in registers.
//
// The test is off the chain of dependent operations, and on values that
// are there before the division: a lane's pair ends non-finite exactly
// where its dividend a p + x (q - p) is non-finite (a non-finite q - p
// makes x (q - p) non-finite, whatever x, and a finite dividend over
// k >= 1 stays finite), so a finite sum of the group's dividends (its
// difference with itself 0, not a NaN) clears every lane of the group. A
// sum that overflows while every dividend is finite only sends the step to
// the rule, which then finds nothing to rescale; a lane that stays
// non-finite (QQp rescales it once and then leaves it as it is) sends its
// group's later steps there too.
template <class V, class D, std::size_t NV, StepDivision How, std::size_t G>
VELTRANE_LANES_TARGET inline bool LaguerreGroup(typename V::T a, typename V::T k, typename V::T kr,
                                                LaneState<V, NV>* s) {
    constexpr std::size_t kEnd = G + kTestedTogether < NV ? G + kTestedTogether : NV;
    constexpr std::size_t kCount = kEnd - G;
    // The dividends' sum as a tree, each pair added as soon as it is
    // there, so that the test waits for the last dividend by the fewest
    // additions (any grouping: it is a test only).
    typename V::T pn[kCount], qn[kCount];
    typename V::T sum = V::Zero(), pair = V::Zero();
    for (std::size_t i = 0; i < kCount; ++i) {
        typename V::T dividend;
        LaguerrePair<V, D, NV, How>(a, k, kr, G + i, s->p[G + i], s->q[G + i], s, &pn[i], &qn[i], &dividend);
        if (i % 2 == 0) {
            pair = dividend;
        } else {
            pair = V::Add(pair, dividend);
            sum = i == 1 ? pair : V::Add(sum, pair);
        }
    }
    if (kCount % 2 == 1) sum = kCount == 1 ? pair : V::Add(sum, pair);
    if (V::AnyNaN(V::Sub(sum, sum))) return false;
    for (std::size_t i = 0; i < kCount; ++i) MoveOn<V, NV>(G + i, pn[i], qn[i], s);
    return true;
}

// One Laguerre step of every register with the sign-change count. With
// Checked, the registers are taken in groups of kTestedTogether
// (LaguerreGroup), and where a group's test fails the step returns false
// with *from the group's first register: the registers before it have
// taken the step, and the caller takes it for the others with the
// rescaling rule (RescaledStep).
template <class V, class D, std::size_t NV, StepDivision How, bool Checked>
VELTRANE_LANES_TARGET inline bool LaguerreStepAll(typename V::T a, typename V::T k, typename V::T kr,
                                                  LaneState<V, NV>* s, std::size_t* from) {
    if constexpr (!Checked) {
        static_cast<void>(from);
        for (std::size_t v = 0; v < NV; ++v) {
            typename V::T pn, qn;
            LaguerrePair<V, D, NV, How>(a, k, kr, v, s->p[v], s->q[v], s, &pn, &qn);
            MoveOn<V, NV>(v, pn, qn, s);
        }
        return true;
    } else {
        static_assert(NV <= 2 * kTestedTogether, "two groups at most");
        if (!LaguerreGroup<V, D, NV, How, 0>(a, k, kr, s)) {
            *from = 0;
            return false;
        }
        if constexpr (NV > kTestedTogether) {
            if (!LaguerreGroup<V, D, NV, How, kTestedTogether>(a, k, kr, s)) {
                *from = kTestedTogether;
                return false;
            }
        }
        return true;
    }
}

// Steps ki..k1 of every lane, Laguerre mode; k1 - ki < kBlock, and
// reciprocal[i] = RN(1/k) from step k0 on (fused division only). A step
// whose k is a power of two multiplies (kPowersOfTwo). With Checked, the
// steps stop at the first one whose test fails (LaguerreStepAll): that
// step, with *from, or k1 + 1 (as a 64-bit number) where none did.
template <class V, class D, std::size_t NV, bool Checked>
VELTRANE_LANES_TARGET inline std::int64_t LaguerreSteps(double alpha, std::int32_t k0, std::int32_t ki,
                                                        std::int32_t k1, const double* reciprocal,
                                                        LaneState<V, NV>* s, std::size_t* from) {
    for (;; ++ki) {
        const double kd = static_cast<double>(ki);
        const typename V::T k = V::Set(kd);
        const typename V::T a = V::Set(alpha + kd);
        bool stepped;
        if (kPowersOfTwo<V> && (ki & (ki - 1)) == 0) {
            stepped = LaguerreStepAll<V, D, NV, StepDivision::kMultiply, Checked>(a, k, V::Set(1.0 / kd), s,
                                                                                   from);  // 1/k exact
        } else if constexpr (D::kFused) {
            stepped = LaguerreStepAll<V, D, NV, StepDivision::kFuse, Checked>(a, k, V::Set(reciprocal[ki - k0]), s,
                                                                               from);
        } else {
            static_cast<void>(reciprocal);
            stepped = LaguerreStepAll<V, D, NV, StepDivision::kDivide, Checked>(a, k, V::Zero(), s, from);
        }
        if (!stepped) return ki;
        if (ki == k1) return std::int64_t{k1} + 1;
    }
}

// Steps k0..k1 of every lane, Laguerre mode; k1 - k0 < kBlock. With
// Checked, QQp's rescaling rule is applied in place, at the steps that
// need it (the powers of two added to scale[]), so that no register is
// replayed for an overflow.
template <class V, class D, std::size_t NV, bool Checked>
VELTRANE_LANES_TARGET inline void LaguerreBlock(double alpha, std::int32_t k0, std::int32_t k1,
                                                LaneState<V, NV>* s, std::int32_t* scale) {
    double reciprocal[kBlock];  // RN(1/k), fused division only
    if constexpr (D::kFused) {
        for (std::int32_t ki = k0, i = 0;; ++ki, ++i) {
            reciprocal[i] = 1.0 / static_cast<double>(ki);
            if (ki == k1) break;
        }
    }
    std::size_t from = 0;
    if constexpr (!Checked) {
        static_cast<void>(scale);
        LaguerreSteps<V, D, NV, false>(alpha, k0, k0, k1, reciprocal, s, &from);
        return;
    }
    for (std::int32_t ki = k0;;) {
        const std::int64_t stop = LaguerreSteps<V, D, NV, Checked>(alpha, k0, ki, k1, reciprocal, s, &from);
        if (stop > k1) return;
        ki = static_cast<std::int32_t>(stop);  // in [k0, k1]
        RescaledStep<V, NV>(alpha, ki, from, s, scale);
        if (ki == k1) return;
        ++ki;
    }
}

// QQp's JacobiStep in register v from (p, q), lane by lane (a, b, c, k and
// g = q/(alpha + beta + k) as there): the new pair. Grouping fixed:
// results are reproducible to the bit.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiPair(typename V::T a, typename V::T b, typename V::T c, typename V::T k,
                                             typename V::T g, std::size_t v, typename V::T p, LaneState<V, NV>* s,
                                             typename V::T* pn, typename V::T* qn) {
    typename V::T qnew, pnew;
    recurrence::JacobiNumerators<V>(a, b, c, s->x[v], g, p, &qnew, &pnew);
    if constexpr (D::kFused) {
        NoteDividend<V>(qnew, &s->least[v]);
        *qn = FusedDivQuotient<V>(qnew, s->h[v], s->hr[v], V::Mul(qnew, s->hr[v]));
    } else {
        *qn = V::Div(qnew, s->h[v]);
    }
    *pn = V::Div(pnew, V::Mul(s->h[v], k));  // grouping fixed: (h*k), as QQp
}

// One Jacobi step of register v with the sign-change count.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiLaneStep(typename V::T a, typename V::T b, typename V::T c, typename V::T k,
                                                 typename V::T g, std::size_t v, LaneState<V, NV>* s) {
    typename V::T pn, qn;
    JacobiPair<V, D, NV>(a, b, c, k, g, v, s->p[v], s, &pn, &qn);
    MoveOn<V, NV>(v, pn, qn, s);
}

// Steps k0..k1 of every lane, Jacobi mode; k0 >= 2 (step 1 is JacobiFirst),
// k1 - k0 < kBlock. (Multiplying q by 1/d where d = alpha + beta + k is a
// power of two, as the Laguerre steps do, gained nothing measurable here:
// docs/performance.md.)
//
// With the fused division, the block's RN(1/(alpha + beta + k)) are formed
// before its first step, each the step's own expression (so the same bits):
// formed step by step, the scalar division waits behind the previous
// step's vector divisions on the divider, and every register's g waits
// for it.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiBlock(double alpha, double beta, std::int32_t k0, std::int32_t k1,
                                              LaneState<V, NV>* s) {
    double reciprocal[kBlock];  // RN(1/d) where the fused division takes d, else NaN
    if constexpr (D::kFused) {
        for (std::int32_t ki = k0, i = 0;; ++ki, ++i) {
            const double dd = beta + (alpha + static_cast<double>(ki));  // grouping fixed: as the step forms it
            reciprocal[i] = (dd >= 1.0 && dd <= kLargestD) ? 1.0 / dd : std::numeric_limits<double>::quiet_NaN();
            if (ki == k1) break;
        }
    }
    for (std::int32_t ki = k0, i = 0;; ++ki, ++i) {
        const double kd = static_cast<double>(ki);
        const double ad = alpha + kd;
        const double bd = beta + kd;
        const double dd = beta + ad;
        const typename V::T k = V::Set(kd);
        const typename V::T a = V::Set(ad);
        const typename V::T b = V::Set(bd);
        const typename V::T c = V::Set(bd + ad);
        const typename V::T d = V::Set(dd);
        if (D::kFused && !std::isnan(reciprocal[i])) {  // d in [1, kLargestD]
            const typename V::T dr = V::Set(reciprocal[i]);
            for (std::size_t v = 0; v < NV; ++v) {
                if constexpr (D::kFused) {
                    const typename V::T g = FusedDivQuotient<V>(s->q[v], d, dr, V::Mul(s->q[v], dr));
                    JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
                }
            }
        } else {
            for (std::size_t v = 0; v < NV; ++v) {
                const typename V::T g = V::Div(s->q[v], d);
                JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
            }
        }
        if (ki == k1) break;
    }
}

// Step 1 of the Jacobi mode, where g is 0 whatever q is.
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiFirst(double alpha, double beta, LaneState<V, NV>* s) {
    const double ad = alpha + 1.0;
    const double bd = beta + 1.0;
    const typename V::T k = V::Set(1.0);
    const typename V::T a = V::Set(ad);
    const typename V::T b = V::Set(bd);
    const typename V::T c = V::Set(bd + ad);
    const typename V::T g = V::Zero();
    for (std::size_t v = 0; v < NV; ++v) {
        JacobiLaneStep<V, D, NV>(a, b, c, k, g, v, s);
    }
}

// One Jacobi step of register v from (p, q) with QQp's own divisions: the
// kernels' step with the divider, a, b, c, d and k as JacobiBlock forms
// them, g = 0 at step 1.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET inline void JacobiDividerStep(bool first, typename V::T a, typename V::T b, typename V::T c,
                                                    typename V::T d, typename V::T k, std::size_t v,
                                                    typename V::T p, typename V::T q, LaneState<V, NV>* s,
                                                    typename V::T* pn, typename V::T* qn) {
    const typename V::T g = first ? V::Zero() : V::Div(q, d);
    JacobiPair<V, HardwareDivision, NV>(a, b, c, k, g, v, p, s, pn, qn);
}

// One step of register v with QQp's own divisions and its rescaling rule
// (a = alpha + k and k are also the Laguerre mode's): a lane whose step
// ends non-finite from a finite start has its start rescaled
// (RescaleLanes, the powers added to scale[v * kW + l]) and the register's
// step is taken again, which repeats the other lanes' steps exactly. In
// the Laguerre mode the lanes to rescale are read off the dividends before
// anything is divided (a pair ends non-finite exactly where its dividend
// does: LaguerreGroup), so that the register divides once and a step taken
// again waits for no division; in the Jacobi mode off the step's results.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET inline void RuleStep(bool laguerre, bool first, typename V::T a, typename V::T b,
                                           typename V::T c, typename V::T d, typename V::T k, std::size_t v,
                                           LaneState<V, NV>* s, std::int32_t* scale) {
    typename V::T p = s->p[v];
    typename V::T q = s->q[v];
    const auto start = V::Finite(p, q);  // before any rescaling
    typename V::T pn, qn;
    if (laguerre) {
        typename V::T dividend = recurrence::LaguerreDividend<V>(a, s->x[v], p, q, &qn);
        const unsigned rescale = V::Lost(start, V::Finite(dividend, qn));
        if (rescale != 0) {
            RescaleLanes<V>(rescale, &p, &q, scale + v * V::kWidth);
            dividend = recurrence::LaguerreDividend<V>(a, s->x[v], p, q, &qn);
        }
        pn = V::Div(dividend, k);
    } else {
        JacobiDividerStep<V, NV>(first, a, b, c, d, k, v, p, q, s, &pn, &qn);
        const unsigned rescale = V::Lost(start, V::Finite(pn, qn));
        if (rescale != 0) {
            RescaleLanes<V>(rescale, &p, &q, scale + v * V::kWidth);
            JacobiDividerStep<V, NV>(first, a, b, c, d, k, v, p, q, s, &pn, &qn);
        }
    }
    MoveOn<V, NV>(v, pn, qn, s);  // the sign of the unscaled start, as QQp counts it
}

template <class V, std::size_t NV>
VELTRANE_LANES_TARGET void RescaledStep(double alpha, std::int32_t ki, std::size_t from, LaneState<V, NV>* s,
                                        std::int32_t* scale) {
    const double kd = static_cast<double>(ki);
    const typename V::T k = V::Set(kd);
    const typename V::T a = V::Set(alpha + kd);
    const typename V::T unused = V::Zero();  // b, c and d: the Jacobi mode's
    for (std::size_t v = from; v < NV; ++v) RuleStep<V, NV>(true, false, a, unused, unused, unused, k, v, s, scale);
}

// Puts the registers that hold a lane of lost back to their block-start
// values and takes steps k0..k1 of them again with QQp's rescaling rule
// (RuleStep), the registers side by side. The lanes of a register that go
// non-finite mostly do so in the same block, and then share one replay.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET void ReplayLost(const SolverContext& ctx, std::uint64_t lost, std::int32_t k0, std::int32_t k1,
                                      const typename V::T* p0, const typename V::T* q0, const typename V::C* c0,
                                      LaneState<V, NV>* s, std::int32_t* scale) {
    constexpr std::size_t kW = V::kWidth;
    constexpr std::uint64_t kLanes = (std::uint64_t{1} << kW) - 1U;
    const bool laguerre = ctx.confl1 != 0;
    std::size_t replayed[NV];
    std::size_t m = 0;
    for (std::size_t v = 0; v < NV; ++v) {
        if (((lost >> (v * kW)) & kLanes) == 0) continue;
        replayed[m++] = v;
        s->p[v] = p0[v];
        s->q[v] = q0[v];
        s->c[v] = c0[v];
    }
    for (std::int32_t ki = k0;; ++ki) {
        const double kd = static_cast<double>(ki);
        const double ad = ctx.alf1 + kd;
        const double bd = ctx.bet1 + kd;
        const typename V::T k = V::Set(kd);
        const typename V::T a = V::Set(ad);
        const typename V::T b = V::Set(bd);
        const typename V::T c = V::Set(bd + ad);
        const typename V::T d = V::Set(ctx.bet1 + ad);
        for (std::size_t i = 0; i < m; ++i) RuleStep<V, NV>(laguerre, ki == 1, a, b, c, d, k, replayed[i], s, scale);
        if (ki == k1) break;
    }
}

// QQp at the NV * V::kWidth points batch->z[first ...], results stored in
// the same lanes of the batch, with the Newton quantities the refinement
// forms from them (Refinement.cpp): d = p/(-q), and the candidate and step
// of the mode, each exactly as the refinement writes it. Formed here, side
// by side in the lanes, their two dependent divisions cost one register's
// latency per batch instead of one node's each, between branches that
// depend on them.
//
// With the fused division a block is also taken again, lane by lane with
// QQp's own operations, wherever a lane's division left the fused
// division's preconditions: where a nonzero dividend was too small
// (subnormals included) or the lane is not finite at the start or the end
// of the block (a non-finite dividend, or a NaN reciprocal, makes the lane
// non-finite to the end of the block: NaN and infinities persist in the
// fused quotients too).
template <class V, class D, std::size_t NV>
VELTRANE_LANES_TARGET void RunLanes(const SolverContext& ctx, std::size_t first, LaneBatch* batch) {
    constexpr std::size_t kW = V::kWidth;
    // The lanes to replay, bit v * kW + l for lane l of register v: one bit
    // for every lane of the evaluation.
    static_assert(NV * kW <= 64, "the replay mask holds every lane of the evaluation");
    static_assert(kW <= 32, "a register's lanes fit the unsigned its tests return");
    const std::int32_t n = ctx.n1;
    const bool laguerre = ctx.confl1 != 0;
    LaneState<V, NV> s;
    std::int32_t scale[NV * kW] = {};
    for (std::size_t v = 0; v < NV; ++v) {
        s.x[v] = V::Load(batch->z + first + v * kW);
        s.h[v] = V::Add(s.x[v], V::Set(1.0));
        s.hr[v] = V::Zero();  // set below where it is used
        s.least[v] = V::Zero();
        s.p[v] = V::Set(1.0);
        s.q[v] = V::Zero();
        s.c[v] = V::ZeroC();
    }
    if constexpr (D::kFused) {
        if (!laguerre) {
            double h[NV * kW];
            for (std::size_t v = 0; v < NV; ++v) V::Store(h + v * kW, s.h[v]);
            for (std::size_t l = 0; l < NV * kW; ++l) {
                h[l] = (h[l] >= 1.0 && h[l] <= kLargestH) ? 1.0 / h[l] : std::numeric_limits<double>::quiet_NaN();
            }
            for (std::size_t v = 0; v < NV; ++v) s.hr[v] = V::Load(h + v * kW);
        }
    }
    // The scales at the start of an in-place block, for a register that the
    // block leaves outside the fused division's preconditions: its replay
    // repeats the block's rescalings.
    std::int32_t scale0[D::kFused ? NV * kW : 1] = {};
    for (std::int32_t k0 = 1;;) {
        // The block k0..k1, written so that nothing overflows up to n = INT32_MAX.
        const std::int32_t k1 = (n - k0 < kBlock) ? n : k0 + (kBlock - 1);
        typename V::T p0[NV], q0[NV];
        typename V::C c0[NV];
        for (std::size_t v = 0; v < NV; ++v) {
            p0[v] = s.p[v];
            q0[v] = s.q[v];
            c0[v] = s.c[v];
            if constexpr (D::kFused) {
                // The Jacobi mode divides the block's starting q by
                // alpha + beta + k0 (from step 2 on).
                s.least[v] = V::Set(HUGE_VAL);
                if (!laguerre && k0 > 1) NoteDividend<V>(s.q[v], &s.least[v]);
            }
        }
        // A Laguerre block that a lane starts near the top of the range
        // applies the rescaling rule itself, step by step; the others are
        // tested at their end. The sum of the pairs times kNearTheTop is
        // finite where every lane starts below 2^768; a sum that overflows
        // alone, or a lane that is not finite, checks a block that did not
        // need it, which gives the same bits (a non-finite lane, which no
        // point of a rule is, sends its group to the rule at every step).
        bool in_place = false;
        if constexpr (kRescaleInPlace<V>) {
            if (laguerre) {
                const typename V::T near = V::Set(kNearTheTop);
                typename V::T sum = V::Zero();
                for (std::size_t v = 0; v < NV; ++v) {
                    sum = V::Add(sum, V::Add(V::Mul(s.p[v], near), V::Mul(s.q[v], near)));  // a test only
                }
                in_place = V::AnyNaN(V::Sub(sum, sum));
            }
        }
        if (in_place) {
            if constexpr (D::kFused) std::memcpy(scale0, scale, sizeof scale0);
            if constexpr (kRescaleInPlace<V>) LaguerreBlock<V, D, NV, true>(ctx.alf1, k0, k1, &s, scale);
        } else if (laguerre) {
            LaguerreBlock<V, D, NV, false>(ctx.alf1, k0, k1, &s, scale);
        } else if (k0 == 1) {
            JacobiFirst<V, D, NV>(ctx.alf1, ctx.bet1, &s);
            if (k1 >= 2) JacobiBlock<V, D, NV>(ctx.alf1, ctx.bet1, 2, k1, &s);
        } else {
            JacobiBlock<V, D, NV>(ctx.alf1, ctx.bet1, k0, k1, &s);
        }
        // The block's test: with the divider, the lanes that went
        // non-finite (none after an in-place block); with the fused
        // division, also those whose divisions left its preconditions.
        std::uint64_t lost = 0;
        for (std::size_t v = 0; v < NV && (D::kFused || !in_place); ++v) {
            std::uint64_t bits;
            if constexpr (D::kFused) {
                bits = V::Unsafe(V::Finite(p0[v], q0[v]), V::Finite(s.p[v], s.q[v]), s.least[v], kLeastDividend);
                if (in_place && bits != 0) std::memcpy(scale + v * kW, scale0 + v * kW, kW * sizeof scale0[0]);
            } else {
                bits = V::Lost(V::Finite(p0[v], q0[v]), V::Finite(s.p[v], s.q[v]));
            }
            lost |= bits << (v * kW);
        }
        if (lost != 0) ReplayLost<V, NV>(ctx, lost, k0, k1, p0, q0, c0, &s, scale);
        if (k1 == n) break;
        k0 = k1 + 1;
    }
    for (std::size_t v = 0; v < NV; ++v) {
        V::Store(batch->p + first + v * kW, s.p[v]);
        V::Store(batch->q + first + v * kW, s.q[v]);
        // A count of at most n sign changes: an exact integer within int32.
        V::StoreCount(batch->count + first + v * kW, s.c[v]);
        // The refinement's Newton quantities (NewtonStep.h); h = z + 1.0.
        const std::size_t at = first + v * kW;
        typename V::T d, candidate, step;
        NewtonQuantities<V>(laguerre, s.p[v], s.q[v], s.x[v], s.h[v], &d, &candidate, &step);
        V::Store(batch->d + at, d);
        V::Store(batch->candidate + at, candidate);
        V::Store(batch->step + at, step);
    }
    std::memcpy(batch->scale + first, scale, sizeof scale);
}

// QQp at the batch's lanes [0, lanes), lanes a whole number of registers,
// at most `registers` (1 to kMost, the kernel's registry line) registers
// per RunLanes: a larger batch that many registers at a time, the rest in
// as few as hold it.
template <class V, class D, int kMost>
VELTRANE_LANES_TARGET void RunBatch(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch) {
    constexpr int kW = static_cast<int>(V::kWidth);
    static_assert(kMost >= 1 && kMost <= 8, "one to eight registers per evaluation");
    static_assert(kMost * kW <= kBatchLanes, "a batch holds every register's lanes");
    const int most = registers < 1 ? 1 : (registers > kMost ? kMost : registers);
    for (int first = 0; first < lanes; first += most * kW) {
        const std::size_t at = static_cast<std::size_t>(first);
        const int left = (lanes - first + kW - 1) / kW;
        switch (left < most ? left : most) {
            case 1: RunLanes<V, D, 1>(ctx, at, batch); break;
            case 2: RunLanes<V, D, (kMost < 2 ? kMost : 2)>(ctx, at, batch); break;
            case 3: RunLanes<V, D, (kMost < 3 ? kMost : 3)>(ctx, at, batch); break;
            case 4: RunLanes<V, D, (kMost < 4 ? kMost : 4)>(ctx, at, batch); break;
            case 5: RunLanes<V, D, (kMost < 5 ? kMost : 5)>(ctx, at, batch); break;
            case 6: RunLanes<V, D, (kMost < 6 ? kMost : 6)>(ctx, at, batch); break;
            case 7: RunLanes<V, D, (kMost < 7 ? kMost : 7)>(ctx, at, batch); break;
            default: RunLanes<V, D, kMost>(ctx, at, batch); break;
        }
    }
}

}  // namespace lanes
}  // namespace veltrane

#endif
