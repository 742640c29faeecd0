// The recurrence kernels of two revisions against each other, in one
// process (tools/compare-kernels.sh builds it).
//
// The script compiles each revision's kernel files (QQpLanes<Set>.cpp) with
// their namespace renamed, lanes_a for REV and lanes_b for the working
// tree, and links both here. Each kernel this processor can run is then
// timed at 4, 6 and 8 registers in three modes (Jacobi, the Laguerre mode at
// the benchmark's points, where the recurrence overflows and rescales, and
// at points up to 1000, where it does not; as bench/kernels.cpp), samples
// of A and B in turn, and the table shows B's ns per lane and step and the
// median of the ratios B/A (below 1: the working tree is faster). A host
// that changes speed slows both sides of a pair alike, so the ratio holds
// where separate runs differ by a quarter.
//
// Usage: veltrane_kernel_builds [samples per side]   (default 21)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "GAUSSCORE/QQpLanes.h"
#include "GAUSSCORE/SolverContext.h"

#include "Timing.h"

#define VELTRANE_KERNELS(ns)                                                                      \
    namespace veltrane {                                                                          \
    namespace ns {                                                                                \
    void QQpLanesAvx2(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch);         \
    void QQpLanesAvx2FusedDiv(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch); \
    void QQpLanesAvx512(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch);       \
    void QQpLanesAvx512FusedDiv(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch); \
    }                                                                                             \
    }
VELTRANE_KERNELS(lanes_a)
VELTRANE_KERNELS(lanes_b)
#undef VELTRANE_KERNELS

namespace {

using veltrane_bench::ThreadSeconds;
using veltrane_bench::Median;

using Run = void (*)(const veltrane::SolverContext&, int, int, veltrane::LaneBatch*);

struct Pair {
    const char* name;
    int width;
    const char* needs;  // for __builtin_cpu_supports
    Run a, b;
};

// ns per lane and step of run at `registers` registers of `width` lanes, at
// n = 1000 (the points as bench/kernels.cpp spreads them).
double Sample(Run run, int width, int registers, int flag, double top, int reps) {
    const veltrane::SolverContext ctx{1000, flag, 0.5, 0.5};
    veltrane::LaneBatch batch;
    const int lanes = width * registers;
    double sink = 0.0;
    const double t0 = ThreadSeconds();
    for (int r = 0; r < reps; ++r) {
        for (int l = 0; l < lanes; ++l) batch.z[l] = top * (l + 0.5 + 0.001 * r) / lanes;
        run(ctx, registers, lanes, &batch);
        sink += batch.p[0];
    }
    const double t = ThreadSeconds() - t0;
    if (sink == 12345.678) std::printf(" ");
    return t * 1e9 / (static_cast<double>(reps) * lanes * ctx.n1);
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 21;
    using namespace veltrane;
    const Pair pairs[] = {
        {"AVX2 hardware", 4, "avx2", lanes_a::QQpLanesAvx2, lanes_b::QQpLanesAvx2},
        {"AVX2 fused", 4, "fma", lanes_a::QQpLanesAvx2FusedDiv, lanes_b::QQpLanesAvx2FusedDiv},
        {"AVX-512 hardware", 8, "avx512f", lanes_a::QQpLanesAvx512, lanes_b::QQpLanesAvx512},
        {"AVX-512 fused", 8, "avx512f", lanes_a::QQpLanesAvx512FusedDiv, lanes_b::QQpLanesAvx512FusedDiv},
    };
    struct Mode {
        const char* name;
        int flag;
        double top;
    };
    const Mode modes[] = {{"Jacobi", 0, 4.0e6}, {"Laguerre", 1, 3900.0}, {"Laguerre x <= 1000", 1, 1000.0}};
    std::printf("B's ns per lane and step, and B/A (median of %d pairs)\n\n", samples);
    std::printf("| kernel | registers | Jacobi | Laguerre | Laguerre x <= 1000 |\n|---|---|---|---|---|\n");
    for (const Pair& k : pairs) {
        const bool avx2 = __builtin_cpu_supports("avx2");
        const bool fma = __builtin_cpu_supports("fma");
        const bool avx512 = __builtin_cpu_supports("avx512f");
        const bool can = k.width == 8 ? avx512 : (k.needs[0] == 'f' ? avx2 && fma : avx2);
        if (!can) continue;
        for (int registers : {4, 6, 8}) {
            std::printf("| %s | %d |", k.name, registers);
            for (const Mode& m : modes) {
                std::vector<double> ratio, cost;
                const int reps = m.flag != 0 ? 40 : 20;
                for (int s = 0; s < samples; ++s) {
                    const double ta = Sample(k.a, k.width, registers, m.flag, m.top, reps);
                    const double tb = Sample(k.b, k.width, registers, m.flag, m.top, reps);
                    ratio.push_back(tb / ta);
                    cost.push_back(tb);
                }
                std::printf(" %.3f (%.3f) |", Median(cost), Median(ratio));
                std::fflush(stdout);
            }
            std::printf("\n");
        }
    }
    return 0;
}
