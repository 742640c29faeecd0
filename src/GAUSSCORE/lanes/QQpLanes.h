// The recurrence evaluator over lanes: QQp at up to kMaxLanes points of one
// solve at once.
#ifndef VELTRANE_GAUSSCORE_QQPLANES_H
#define VELTRANE_GAUSSCORE_QQPLANES_H

#include <cstdint>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane {

constexpr int kMaxLanes = 32;

// The lanes one batch has room for: eight registers of eight lanes, the
// most any kernel interleaves (the solver fills kMaxLanes of them, or all
// where the dispatch says so, Dispatch::Lanes; the kernels' tests, every
// register count).
constexpr int kBatchLanes = 64;

// One batch: the caller fills z[0..lanes-1]; the evaluation fills the rest.
// For every lane l, (count[l], p[l], q[l], scale[l]) are bit for bit what
// QQp(ctx, z[l], ...) returns and stores, and d[l], candidate[l], step[l]
// the refinement's Newton quantities formed from them (LaneKernel.h).
struct LaneBatch {
    double z[kBatchLanes];
    double p[kBatchLanes];
    double q[kBatchLanes];
    double d[kBatchLanes];
    double candidate[kBatchLanes];
    double step[kBatchLanes];
    std::int32_t scale[kBatchLanes];
    std::int32_t count[kBatchLanes];
};

// How many lanes one register of the set holds: a batch costs the same
// whether its last register is full or padded.
int LaneWidth(LaneSet set);

// How many lanes one evaluation takes in the set (at most kMaxLanes).
int MaxLanes(LaneSet set);

// Evaluates lanes points, 1 <= lanes <= MaxLanes(kernel.set), with
// ctx.n1 >= 1. The kernel must be available (KernelAvailable).
void QQpLanes(Kernel kernel, const SolverContext& ctx, int lanes, LaneBatch* batch);

// A kernel's evaluation looked up once (its registry line, KernelRegistry.h)
// for the many batches of one solve: Evaluate(lanes, batch) is
// QQpLanes(kernel, ctx, lanes, batch), without the search of the registry
// and the division by the width at every batch.
class LaneRunner {
public:
    explicit LaneRunner(Kernel kernel);
    void Evaluate(const SolverContext& ctx, int lanes, LaneBatch* batch) const {
        const int padded = (lanes + width_ - 1) & -width_;  // the width is a power of two
        for (int l = lanes; l < padded; ++l) batch->z[l] = 1.0;
        run_(ctx, registers_, padded, batch);
    }

private:
    void (*run_)(const SolverContext&, int, int, LaneBatch*);
    int width_;
    int registers_;  // the registry's count: a batch of up to kBatchLanes lanes at once
};

// The evaluation in each kernel, as QQpLanes calls it: lanes within
// kBatchLanes, padded by the caller up to a whole number of registers, and
// evaluated at most `registers` registers at a time (1 to the kernel's
// most; beyond are clamped), one per row of dispatch/KernelList.h. Only
// those the build has are defined.
namespace lanes {
#define VELTRANE_KERNEL(NAME, SET, DIVISION, WIDTH, REGISTERS, NEEDS, BUILT) \
    void QQpLanes##NAME(const SolverContext& ctx, int registers, int lanes, LaneBatch* batch);
#include "GAUSSCORE/dispatch/KernelList.h"
#undef VELTRANE_KERNEL
}  // namespace lanes

}  // namespace veltrane

#endif
