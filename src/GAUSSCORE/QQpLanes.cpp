// The choice of lane set, division and register count for one batch.
//
// A batch of `lanes` points takes the fewest registers that hold them; the
// spare lanes of the last register evaluate the point 1, a harmless value
// whose results nobody reads. The number of registers is what the
// interleaving has to work with: the more independent chains, the better the
// divider is kept busy, which is why callers fill batches as far as they can.
#include "QQpLanes.h"

#include "KernelRegistry.h"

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

void QQpLanes(Kernel kernel, const SolverContext& ctx, int lanes, LaneBatch* batch) {
    const KernelEntry* e = FindKernel(kernel);
    if (e == nullptr || e->run == nullptr) e = FindKernel({LaneSet::kPortable, Division::kHardware});
    const int width = e->width;
    const int padded = (lanes + width - 1) / width * width;
    for (int l = lanes; l < padded; ++l) batch->z[l] = 1.0;
    e->run(ctx, e->registers * width < kMaxLanes ? e->registers : kMaxLanes / width, padded, batch);
}

}  // namespace veltrane
