// QQp's rescaling rule in the lanes, step by step: a lane whose step ends
// non-finite from a finite start has its start scaled down
// (recurrence::ScaledDown, the power added to its scale) and the step
// taken again. The lanes take it where a block of unchecked steps lost a
// lane (ReplayLost) and, in the Laguerre mode near the top of the range,
// at the step that needs it (LaguerreStepByRule; LaneKernel.h says when).
//
// The including file defines VELTRANE_LANES_TARGET and the register type V
// (LaneState.h).
#ifndef VELTRANE_GAUSSCORE_LANES_RESCALINGRULE_H
#define VELTRANE_GAUSSCORE_LANES_RESCALINGRULE_H

#include <cstddef>
#include <cstdint>

#include "GAUSSCORE/definition/RecurrenceStep.h"
#include "GAUSSCORE/definition/SolverContext.h"
#include "GAUSSCORE/lanes/JacobiLanes.h"
#include "GAUSSCORE/lanes/LaneState.h"

namespace veltrane {
namespace lanes {

using recurrence::kRescaleBits;

// The rule's scaling for the lanes of a register set in `rescale` (lanes
// whose step from (*p, *q) ended non-finite from a finite start), the
// power added to scale[l]. The other lanes keep their start, so that
// taking the register's step again repeats their results exactly. In the
// registers, without a trip through memory: the pair is on the step's
// chain, which waits for it.
template <class V>
VELTRANE_LANES_TARGET inline void RescaleLanes(unsigned rescale, typename V::T* p, typename V::T* q,
                                               std::int32_t* scale) {
    *p = V::Blend(rescale, *p, recurrence::ScaledDown<V>(*p));
    *q = V::Blend(rescale, *q, recurrence::ScaledDown<V>(*q));
    for (std::size_t l = 0; l < V::kWidth; ++l) {
        if (((rescale >> l) & 1U) != 0) scale[l] += kRescaleBits;
    }
}

// One step of register v with QQp's own divisions and its rescaling rule
// (the powers added to scale[v * kW + l]). In the Laguerre mode the lanes
// to rescale are read off the dividends before anything is divided (a
// pair ends non-finite exactly where its dividend does: LaguerreGroup), so
// that the register divides once and a step taken again waits for no
// division; in the Jacobi mode off the step's results.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET inline void RuleStep(Mode mode, bool first, typename V::T a, typename V::T b,
                                           typename V::T c, typename V::T d, typename V::T k, std::size_t v,
                                           LaneState<V, NV>* s, std::int32_t* scale) {
    typename V::T p = s->p[v];
    typename V::T q = s->q[v];
    const auto start = V::Finite(p, q);  // before any rescaling
    typename V::T pn, qn;
    if (mode == Mode::kLaguerre) {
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

// Laguerre step k of registers from..NV-1 with the rule.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET void LaguerreStepByRule(double alpha, std::int32_t ki, std::size_t from, LaneState<V, NV>* s,
                                              std::int32_t* scale) {
    const recurrence::StepCoefficients co = recurrence::Coefficients(alpha, 0.0, ki);  // b, c, d unread
    const typename V::T k = V::Set(co.k);
    const typename V::T a = V::Set(co.a);
    const typename V::T unused = V::Zero();
    for (std::size_t v = from; v < NV; ++v) {
        RuleStep<V, NV>(Mode::kLaguerre, false, a, unused, unused, unused, k, v, s, scale);
    }
}

// Puts the registers that hold a lane of `lost` back to their block-start
// values and takes steps k0..k1 of them again with the rule, the registers
// side by side. The lanes of a register that go non-finite mostly do so in
// the same block, and then share one replay.
template <class V, std::size_t NV>
VELTRANE_LANES_TARGET void ReplayLost(const SolverContext& ctx, std::uint64_t lost, std::int32_t k0, std::int32_t k1,
                                      const typename V::T* p0, const typename V::T* q0, const typename V::C* c0,
                                      LaneState<V, NV>* s, std::int32_t* scale) {
    constexpr std::size_t kW = V::kWidth;
    constexpr std::uint64_t kLanes = (std::uint64_t{1} << kW) - 1U;
    const Mode mode = ModeOf(ctx);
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
        const recurrence::StepCoefficients co = recurrence::Coefficients(ctx.alf1, ctx.bet1, ki);
        const typename V::T k = V::Set(co.k);
        const typename V::T a = V::Set(co.a);
        const typename V::T b = V::Set(co.b);
        const typename V::T c = V::Set(co.c);
        const typename V::T d = V::Set(co.d);
        for (std::size_t i = 0; i < m; ++i) RuleStep<V, NV>(mode, ki == 1, a, b, c, d, k, replayed[i], s, scale);
        if (ki == k1) break;
    }
}

}  // namespace lanes
}  // namespace veltrane

#endif
