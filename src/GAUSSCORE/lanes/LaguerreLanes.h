// The Laguerre mode's steps over the lanes: QQp's LaguerreStep in every
// lane (the dividend of definition/RecurrenceStep.h), divided by k through
// the divider, the fused division, or, where k is a power of two, a
// product by its exact reciprocal; in blocks tested at their end, or, near
// the top of the range, with QQp's rescaling rule applied in place
// (LaneKernel.h says when).
//
// The including file defines VELTRANE_LANES_TARGET and the register type V
// (LaneState.h).
#ifndef VELTRANE_GAUSSCORE_LANES_LAGUERRELANES_H
#define VELTRANE_GAUSSCORE_LANES_LAGUERRELANES_H

#include <cstddef>
#include <cstdint>

#include "GAUSSCORE/arithmetic/FusedDivision.h"
#include "GAUSSCORE/definition/RecurrenceStep.h"
#include "GAUSSCORE/lanes/LaneState.h"
#include "GAUSSCORE/lanes/RescalingRule.h"

namespace veltrane {
namespace lanes {

// Whether a register type's Laguerre steps whose k is a power of two
// multiply by 1/k instead of dividing. The same bits: 1/k is exact, and
// RN(a (1/k)) and RN(a/k) round the same real number (infinities, NaN and
// the signs of zeros alike). The vector sets do; the portable set keeps
// the division (measurements: docs/performance.md).
template <class V>
constexpr bool kPowersOfTwo = V::kWidth > 1;

// Whether a kernel's Laguerre steps may apply the rescaling rule in place
// (LaguerreStepAll with Checked) instead of replaying the registers that
// went non-finite in a block (ReplayLost): the vector sets, with either
// division. They do so in the blocks that a lane starts within a factor
// kNearTheTop of the top of the range (at 2^768 or above), where the
// recurrence is about to overflow; a block that overflows from further
// down is replayed. With the fused division such a block is still tested
// at its end for the division's preconditions, and a register that left
// them is replayed from its start with the scales it started with. The
// portable set keeps the replay (measurements: docs/performance.md).
template <class V>
constexpr bool kRescaleInPlace = V::kWidth > 1;
constexpr double kNearTheTop = 0x1p256;

// QQp's LaguerreStep in register v from (p, q), lane by lane (a = alpha + k,
// kr = RN(1/k) for the fused division, 1/k where k is a power of two and
// How = kMultiply): the new pair, and the dividend where asked for.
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
// rescaling rule (LaguerreStepByRule).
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
        const recurrence::StepCoefficients coeff = recurrence::Coefficients(alpha, 0.0, ki);  // b, c, d unread
        const typename V::T k = V::Set(coeff.k);
        const typename V::T a = V::Set(coeff.a);
        bool stepped;
        if (kPowersOfTwo<V> && (ki & (ki - 1)) == 0) {
            stepped = LaguerreStepAll<V, D, NV, StepDivision::kMultiply, Checked>(a, k, V::Set(1.0 / coeff.k), s,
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
        LaguerreStepByRule<V, NV>(alpha, ki, from, s, scale);
        if (ki == k1) return;
        ++ki;
    }
}

}  // namespace lanes
}  // namespace veltrane

#endif
