// The recurrence kernels against each other on this machine: the cost of
// one lane and step of each kernel (lane set and division) the processor
// can run, in full batches, and the time of whole solves in each.
//
// The kernel cost is a batch of MaxLanes points spread over the rule's
// roots, evaluated again and again (n = 1000, Jacobi alpha = beta = 0.5 and
// Laguerre alpha = 0.5, the benchmark rules; the Laguerre batch also at
// points where nothing overflows); the solves are the raw
// solver at n = 10, 100, 1000 in the same modes. Kernels are timed in turn,
// one sample each per round, in the thread's CPU time; the table shows the
// medians, and the kernel costs also the least sample (the machine's
// neighbours slow the median).
//
// Then every kernel at every register count it can run (called directly,
// as the tests call it), and the cost of one small batch at n = 10 by its
// number of lanes, the figures that choose the register count per mode and
// the kernel of small batches (Cpu.cpp, QQpLanes.cpp).
//
// Usage: veltrane_bench_kernels [rounds]   (default 15)
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolverContext.h"

#include "StepCost.h"
#include "Timing.h"

namespace {

using veltrane_bench::ThreadSeconds;
using veltrane_bench::Median;
using veltrane_bench::kLaguerreTop;
using veltrane_bench::kQuietTop;
using veltrane_bench::StepCost;

using veltrane::Division;
using veltrane::Kernel;
using veltrane::LaneSet;

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A full batch of the kernel through the dispatch's entry (QQpLanes).
double KernelCost(Kernel k, int flag, int reps, double laguerre_top = kLaguerreTop) {
    return StepCost(
        flag, veltrane::MaxLanes(k.set), reps,
        [k](const veltrane::SolverContext& ctx, int lanes, veltrane::LaneBatch* batch) {
            veltrane::QQpLanes(k, ctx, lanes, batch);
        },
        laguerre_top);
}

// The kernel called directly at a register count: registers x width lanes.
double ShapeCost(const veltrane::KernelEntry& e, int registers, int flag, int reps,
                 double laguerre_top = kLaguerreTop) {
    return StepCost(
        flag, registers * e.width, reps,
        [&e, registers](const veltrane::SolverContext& ctx, int lanes, veltrane::LaneBatch* batch) {
            e.run(ctx, registers, lanes, batch);
        },
        laguerre_top);
}

// ns per batch of `lanes` points at n = 10 through the dispatch's entry
// (QQpLanes), the points spread over the rule's range.
double BatchCost(Kernel k, int flag, int lanes, int reps) {
    const veltrane::SolverContext ctx{10, flag, 0.5, 0.5};
    veltrane::LaneBatch batch;
    const double top = flag != 0 ? 30.0 : 400.0;
    double sink = 0.0;
    const double t0 = ThreadSeconds();
    for (int r = 0; r < reps; ++r) {
        for (int l = 0; l < lanes; ++l) batch.z[l] = top * (l + 0.5 + 0.001 * (r & 7)) / lanes;
        veltrane::QQpLanes(k, ctx, lanes, &batch);
        sink += batch.p[0];
    }
    const double t = ThreadSeconds() - t0;
    if (sink == 12345.678) std::printf(" ");
    return t * 1e9 / reps;
}

// Microseconds per solve.
double SolveTime(Kernel k, int n, int flag, int calls) {
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    const double t0 = ThreadSeconds();
    for (int c = 0; c < calls; ++c) veltrane::GaussMasterFast(k, n, 0.5, 0.5, flag, x.data(), w.data());
    return (ThreadSeconds() - t0) * 1e6 / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    std::vector<Kernel> kernels;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (veltrane::KernelAvailable(e.kernel)) kernels.push_back(e.kernel);
    }
    const veltrane::Dispatch host = veltrane::HostDispatch();
    std::printf("This processor's kernel: %s lanes, %s division", veltrane::LaneSetName(host.main.set),
                veltrane::DivisionName(host.main.division));
    for (const veltrane::Route& r : host.small) {
        if (r.up_to > 0) {
            std::printf("; up to %d lanes: %s lanes, %s division", r.up_to, veltrane::LaneSetName(r.kernel.set),
                        veltrane::DivisionName(r.kernel.division));
        }
    }
    if (host.small_rules.up_to > 0) {
        std::printf("; rules of up to %d nodes: %s lanes, %s division", host.small_rules.up_to,
                    veltrane::LaneSetName(host.small_rules.kernel.set),
                    veltrane::DivisionName(host.small_rules.kernel.division));
    }
    std::printf("\n\n");
    const int sizes[] = {10, 100, 1000};
    const int calls[] = {4000, 100, 2};
    // [kernel][case]: 2 kernel costs, 6 solves, the Laguerre kernel cost
    // where nothing overflows
    std::vector<std::vector<std::vector<double>>> samples(kernels.size(), std::vector<std::vector<double>>(9));
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < kernels.size(); ++i) {
            samples[i][0].push_back(KernelCost(kernels[i], 0, 300));
            samples[i][1].push_back(KernelCost(kernels[i], 1, 300));
            samples[i][8].push_back(KernelCost(kernels[i], 1, 300, kQuietTop));
            for (std::size_t s = 0; s < 3; ++s) {
                samples[i][2 + s].push_back(SolveTime(kernels[i], sizes[s], 0, calls[s]));
                samples[i][5 + s].push_back(SolveTime(kernels[i], sizes[s], 1, calls[s]));
            }
        }
    }
    std::printf("| kernel | Jacobi ns/lane-step (least) | Laguerre ns/lane-step (least) | Laguerre, x <= 1000 | "
                "Jacobi 10 | 100 | 1000 | Laguerre 10 | 100 | 1000 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < kernels.size(); ++i) {
        std::printf("| %s %s | %.2f (%.2f) | %.2f (%.2f) | %.2f (%.2f) |", veltrane::LaneSetName(kernels[i].set),
                    veltrane::DivisionName(kernels[i].division), Median(samples[i][0]), Least(samples[i][0]),
                    Median(samples[i][1]), Least(samples[i][1]), Median(samples[i][8]), Least(samples[i][8]));
        for (int c = 2; c < 8; ++c) {
            const double us = Median(samples[i][static_cast<std::size_t>(c)]);
            if (us >= 1000.0) {
                std::printf(" %.2f ms |", us / 1000.0);
            } else {
                std::printf(" %.3g us |", us);
            }
        }
        std::printf("\n");
    }
    // The register counts (cost per lane-step at n = 1000) and the latency
    // of small batches (n = 10), each kernel in turn per round.
    const int shape_rounds = rounds < 5 ? rounds : 5;
    std::printf("\nRegister counts, ns per lane-step (median of %d), Jacobi / Laguerre / Laguerre x <= 1000:\n\n",
                shape_rounds);
    std::printf("| kernel | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (!veltrane::KernelAvailable(e.kernel)) continue;
        std::printf("| %s %s |", veltrane::LaneSetName(e.kernel.set), veltrane::DivisionName(e.kernel.division));
        for (int registers = 1; registers <= e.registers; ++registers) {
            std::vector<double> j, l, quiet;
            for (int r = 0; r < shape_rounds; ++r) {
                j.push_back(ShapeCost(e, registers, 0, 200));
                l.push_back(ShapeCost(e, registers, 1, 200));
                quiet.push_back(ShapeCost(e, registers, 1, 200, kQuietTop));
            }
            std::printf(" %.2f / %.2f / %.2f |", Median(j), Median(l), Median(quiet));
        }
        std::printf("\n");
    }
    const int sizes_small[] = {1, 2, 4, 8, 12, 16, 24, 32};
    std::printf("\nOne batch at n = 10, ns, by lanes (median of %d), Jacobi / Laguerre:\n\n", shape_rounds);
    std::printf("| kernel | 1 | 2 | 4 | 8 | 12 | 16 | 24 | 32 |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Kernel& k : kernels) {
        std::printf("| %s %s |", veltrane::LaneSetName(k.set), veltrane::DivisionName(k.division));
        for (int lanes : sizes_small) {
            if (lanes > veltrane::MaxLanes(k.set)) {
                std::printf(" |");
                continue;
            }
            std::vector<double> j, l;
            for (int r = 0; r < shape_rounds; ++r) {
                j.push_back(BatchCost(k, 0, lanes, 20000));
                l.push_back(BatchCost(k, 1, lanes, 20000));
            }
            std::printf(" %.0f / %.0f |", Median(j), Median(l));
        }
        std::printf("\n");
    }
    return 0;
}
