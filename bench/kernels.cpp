// The recurrence kernels against each other on this machine: the cost of
// one lane and step of each kernel (lane set and division) the processor
// can run, in full batches, and the time of whole solves in each.
//
// The kernel cost is a batch of MaxLanes points spread over the rule's
// roots, evaluated again and again (n = 1000, Jacobi alpha = beta = 0.5 and
// Laguerre alpha = 0.5, the benchmark rules); the solves are the raw
// solver at n = 10, 100, 1000 in the same modes. Kernels are timed in turn,
// one sample each per round, in the thread's CPU time; the table shows the
// medians, and the kernel costs also the least sample (the machine's
// neighbours slow the median).
//
// Usage: veltrane_bench_kernels [rounds]   (default 15)
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GAUSSCORE/Cpu.h"
#include "GAUSSCORE/FastSolver.h"
#include "GAUSSCORE/KernelRegistry.h"
#include "GAUSSCORE/QQpLanes.h"
#include "GAUSSCORE/SolverContext.h"

namespace {

using veltrane::Division;
using veltrane::Kernel;
using veltrane::LaneSet;

// The thread's CPU time: on a shared machine the time the thread waits for
// a processor is not the kernel's.
double Seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ns per lane and step of one batch, evaluated reps times.
double KernelCost(Kernel k, int flag, int reps) {
    const veltrane::SolverContext ctx{1000, flag, 0.5, 0.5};
    const int lanes = veltrane::MaxLanes(k.set);
    veltrane::LaneBatch batch;
    const double top = flag != 0 ? 3900.0 : 4.0e6;
    double sink = 0.0;
    const double t0 = Seconds();
    for (int r = 0; r < reps; ++r) {
        for (int l = 0; l < lanes; ++l) batch.z[l] = top * (l + 0.5 + 0.001 * r) / lanes;
        veltrane::QQpLanes(k, ctx, lanes, &batch);
        sink += batch.p[0];
    }
    const double t = Seconds() - t0;
    if (sink == 12345.678) std::printf(" ");
    return t * 1e9 / (static_cast<double>(reps) * lanes * ctx.n1);
}

// Microseconds per solve.
double SolveTime(Kernel k, int n, int flag, int calls) {
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    const double t0 = Seconds();
    for (int c = 0; c < calls; ++c) veltrane::GaussMasterFast(k, n, 0.5, 0.5, flag, x.data(), w.data());
    return (Seconds() - t0) * 1e6 / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    std::vector<Kernel> kernels;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (veltrane::KernelAvailable(e.kernel)) kernels.push_back(e.kernel);
    }
    const Kernel host = veltrane::HostKernel();
    std::printf("This processor's kernel: %s lanes, %s division\n\n", veltrane::LaneSetName(host.set),
                veltrane::DivisionName(host.division));
    const int sizes[] = {10, 100, 1000};
    const int calls[] = {4000, 100, 2};
    // [kernel][case]: 2 kernel costs, then 6 solves
    std::vector<std::vector<std::vector<double>>> samples(kernels.size(), std::vector<std::vector<double>>(8));
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < kernels.size(); ++i) {
            samples[i][0].push_back(KernelCost(kernels[i], 0, 300));
            samples[i][1].push_back(KernelCost(kernels[i], 1, 300));
            for (std::size_t s = 0; s < 3; ++s) {
                samples[i][2 + s].push_back(SolveTime(kernels[i], sizes[s], 0, calls[s]));
                samples[i][5 + s].push_back(SolveTime(kernels[i], sizes[s], 1, calls[s]));
            }
        }
    }
    std::printf("| kernel | Jacobi ns/lane-step (least) | Laguerre ns/lane-step (least) | Jacobi 10 | 100 | 1000 | "
                "Laguerre 10 | 100 | 1000 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < kernels.size(); ++i) {
        std::printf("| %s %s | %.2f (%.2f) | %.2f (%.2f) |", veltrane::LaneSetName(kernels[i].set),
                    veltrane::DivisionName(kernels[i].division), Median(samples[i][0]), Least(samples[i][0]),
                    Median(samples[i][1]), Least(samples[i][1]));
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
    return 0;
}
