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
// (LaguerreStepByRule): the same steps, rescaled at the same steps, so the
// same bits, and nothing to replay.
//
// Division. Each kernel is instantiated with the divider (D =
// HardwareDivision) or, where the register set has fused multiply-adds,
// with the fused division (D = FusedDivision, arithmetic/FusedDivision.h)
// for the two
// divisors whose reciprocal is known ahead: 1 + x in the Jacobi mode (one
// reciprocal per point) with alpha + beta + k (one per step, where it lies
// in [1, 2^100]), and k in the Laguerre mode. The third Jacobi division, by
// (1 + x) k, stays on the divider, which would otherwise be idle: the two
// units then share the work. The fused division's preconditions are
// checked at the end of each block, with the finiteness, from the least
// |q0| of the block: a lane that left them is replayed with QQp's own
// divisions, as a lane that went non-finite is.
//
// The register types and what the kernel asks of them: LaneState.h. The
// steps: JacobiLanes.h, LaguerreLanes.h; the rescaling rule: RescalingRule.h.
// This file schedules them: blocks of steps, their tests, the replays, and
// the Newton quantities at the end.
#ifndef VELTRANE_GAUSSCORE_LANES_LANEKERNEL_H
#define VELTRANE_GAUSSCORE_LANES_LANEKERNEL_H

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
#include "GAUSSCORE/definition/SolverContext.h"
#include "GAUSSCORE/lanes/JacobiLanes.h"
#include "GAUSSCORE/lanes/LaguerreLanes.h"
#include "GAUSSCORE/lanes/LaneState.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/lanes/RescalingRule.h"

namespace veltrane {
namespace lanes {

// QQp at the NV * V::kWidth points batch->z[first ...], results stored in
// the same lanes of the batch, with the Newton quantities the refinement
// forms from them (solver/Refinement.cpp): d = p/(-q), and the candidate and step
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
    const Mode mode = ModeOf(ctx);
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
        if (mode == Mode::kJacobi) {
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
                if (mode == Mode::kJacobi && k0 > 1) NoteDividend<V>(s.q[v], &s.least[v]);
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
            if (mode == Mode::kLaguerre) {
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
        } else if (mode == Mode::kLaguerre) {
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
        // The refinement's Newton quantities (definition/NewtonStep.h); h = z + 1.0.
        const std::size_t at = first + v * kW;
        typename V::T d, candidate, step;
        NewtonQuantities<V>(mode, s.p[v], s.q[v], s.x[v], s.h[v], &d, &candidate, &step);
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
