// The recurrence kernels of two revisions against each other, in one
// process (tools/compare-kernels.sh builds it).
//
// The script compiles each revision's entry file of every kernel of the
// working tree's list (src/GAUSSCORE/dispatch/KernelList.h) with their
// namespace renamed, lanes_a for REV and lanes_b for the working tree, and
// links both here. Each kernel this processor can run is then
// timed at 4, 6 and 8 registers in three modes (Jacobi, the Laguerre mode at
// the benchmark's points, where the recurrence overflows and rescales, and
// at points up to 1000, where it does not; as bench/kernels.cpp), samples
// of A and B in turn, and the table shows B's ns per lane and step and the
// median of the ratios B/A (below 1: the working tree is faster). A host
// that changes speed slows both sides of a pair alike, so the ratio holds
// where separate runs differ by a quarter.
//
// Usage: veltrane_kernel_builds [samples per side]   (default 21)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "GAUSSCORE/definition/SolverContext.h"

#include "StepCost.h"
#include "Timing.h"

#define VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT) \
    void QQpLanes##NAME(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch);
namespace veltrane {
namespace lanes_a {
#include "GAUSSCORE/dispatch/KernelList.h"
}  // namespace lanes_a
namespace lanes_b {
#include "GAUSSCORE/dispatch/KernelList.h"
}  // namespace lanes_b
}  // namespace veltrane
#undef VELTRANE_KERNEL

namespace {

using veltrane_bench::kLaguerreTop;
using veltrane_bench::kQuietTop;
using veltrane_bench::Median;
using veltrane_bench::StepCost;

using Run = void (*)(const veltrane::SolverContext&, int, int, veltrane::LaneBatch*);

struct Pair {
    const char* name;
    int width;
    unsigned needs;  // veltrane::KernelNeeds
    Run a, b;
};

// A mode of the kernel benchmark: its flag and the top of its points
// (StepCost.h).
struct StepMode {
    const char* name;
    int flag;
    double top;  // the Laguerre mode's; the Jacobi mode's is StepCost's own
};

// ns per lane and step of run at `registers` registers of `width` lanes.
double Sample(Run run, int width, int registers, const StepMode& m, int reps) {
    return StepCost(
        m.flag, width * registers, reps,
        [run, registers](const veltrane::SolverContext& ctx, int lanes, veltrane::LaneBatch* batch) {
            run(ctx, registers, lanes, batch);
        },
        m.top);
}

// Whether this processor runs the pair's instructions.
bool Runs(const Pair& k) {
    using namespace veltrane;
    return ((k.needs & kNeedsAvx2) == 0 || __builtin_cpu_supports("avx2")) &&
           ((k.needs & kNeedsFma) == 0 || __builtin_cpu_supports("fma")) &&
           ((k.needs & kNeedsAvx512f) == 0 || __builtin_cpu_supports("avx512f"));
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 21;
    using namespace veltrane;
    const Pair pairs[] = {
#define VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT) \
    {#NAME, WIDTH, NEEDS, lanes_a::QQpLanes##NAME, lanes_b::QQpLanes##NAME},
#include "GAUSSCORE/dispatch/KernelList.h"
#undef VELTRANE_KERNEL
    };
    const StepMode modes[] = {
        {"Jacobi", 0, kLaguerreTop}, {"Laguerre", 1, kLaguerreTop}, {"Laguerre x <= 1000", 1, kQuietTop}};
    std::printf("B's ns per lane and step, and B/A (median of %d pairs)\n\n| kernel | registers |", samples);
    for (const StepMode& m : modes) std::printf(" %s |", m.name);
    std::printf("\n|---|---|---|---|---|\n");
    for (const Pair& k : pairs) {
        if (!Runs(k)) continue;
        for (int registers : {4, 6, 8}) {
            std::printf("| %s | %d |", k.name, registers);
            for (const StepMode& m : modes) {
                std::vector<double> ratio, cost;
                const int reps = m.flag != 0 ? 40 : 20;
                for (int s = 0; s < samples; ++s) {
                    const double ta = Sample(k.a, k.width, registers, m, reps);
                    const double tb = Sample(k.b, k.width, registers, m, reps);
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
