// The kernel benchmarks' measure: ns per lane and step of an evaluation of
// `lanes` points at n = 1000 (Jacobi alpha = beta = 0.5, Laguerre alpha =
// 0.5, the benchmark rules), run again and again on points spread over the
// mode's range, in the thread's CPU time. Shared by bench/kernels.cpp and
// bench/kernel_builds.cpp, so that both time the same work.
#ifndef VELTRANE_BENCH_STEPCOST_H
#define VELTRANE_BENCH_STEPCOST_H

#include <cstdio>

#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolverContext.h"
#include "Timing.h"

namespace veltrane_bench {

// The Laguerre mode's points: up to 3900, where the recurrence overflows
// (beyond x of about 1420 at n = 1000) and rescales, and up to 1000, where
// it stays below 2^717. The Jacobi mode's: up to 4e6.
constexpr double kLaguerreTop = 3900.0;
constexpr double kQuietTop = 1000.0;
constexpr double kJacobiTop = 4.0e6;

// evaluate(ctx, lanes, batch) run reps times, the points up to
// laguerre_top in the Laguerre mode (flag 1), up to kJacobiTop in the
// Jacobi mode.
template <class Evaluate>
double StepCost(int flag, int lanes, int reps, Evaluate evaluate, double laguerre_top = kLaguerreTop) {
    const veltrane::SolverContext ctx{1000, flag, 0.5, 0.5};
    veltrane::LaneBatch batch;
    const double top = flag != 0 ? laguerre_top : kJacobiTop;
    double sink = 0.0;
    const double t0 = ThreadSeconds();
    for (int r = 0; r < reps; ++r) {
        for (int l = 0; l < lanes; ++l) batch.z[l] = top * (l + 0.5 + 0.001 * r) / lanes;
        evaluate(ctx, lanes, &batch);
        sink += batch.p[0];
    }
    const double t = ThreadSeconds() - t0;
    if (sink == 12345.678) std::printf(" ");
    return t * 1e9 / (static_cast<double>(reps) * lanes * ctx.n1);
}

}  // namespace veltrane_bench

#endif
