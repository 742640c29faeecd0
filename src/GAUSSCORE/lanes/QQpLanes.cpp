// The choice of lane set, division and register count for one batch.
//
// A batch of `lanes` points takes the fewest registers that hold them; the
// spare lanes of the last register evaluate the point 1, a harmless value
// whose results nobody reads. The number of registers is what the
// interleaving has to work with: the more independent chains, the better the
// divider is kept busy, which is why callers fill batches as far as they can.
#include "GAUSSCORE/lanes/QQpLanes.h"

#include "GAUSSCORE/dispatch/KernelRegistry.h"

namespace veltrane {

int LaneWidth(LaneSet set) {
    const KernelEntry* e = FindKernel({set, Division::kHardware});
    return e != nullptr ? e->width : 1;
}

// Registers per evaluation as the solver fills them: at most kMaxLanes
// lanes (four registers of the AVX-512 set, eight of the narrower ones).
int MaxLanes(LaneSet set) {
    const KernelEntry* e = FindKernel({set, Division::kHardware});
    const int width = e != nullptr ? e->width : 1;
    const int registers = e != nullptr ? e->registers : 1;
    return (registers * width < kMaxLanes ? registers * width : kMaxLanes);
}

namespace {

static_assert([] {
    for (const KernelEntry& e : kKernelRegistry) {
        if (e.width < 1 || (e.width & (e.width - 1)) != 0) return false;
    }
    return true;
}(), "every register width is a power of two (LaneRunner pads by a mask)");

}  // namespace

LaneRunner::LaneRunner(Kernel kernel) {
    const KernelEntry* e = FindKernel(kernel);
    if (e == nullptr || e->run == nullptr) e = FindKernel({LaneSet::kPortable, Division::kHardware});
    run_ = e->run;
    width_ = e->width;
    registers_ = e->registers;  // the caller's batches bound the lanes (Dispatch::Lanes)
}

void QQpLanes(Kernel kernel, const SolverContext& ctx, int lanes, LaneBatch* batch) {
    LaneRunner(kernel).Evaluate(ctx, lanes, batch);
}

}  // namespace veltrane
