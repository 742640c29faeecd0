// The choice of lane set, division and register count for one batch.
//
// A batch of `lanes` points takes the fewest registers that hold them; the
// spare lanes of the last register evaluate the point 1, a harmless value
// whose results nobody reads. The number of registers is what the
// interleaving has to work with: the more independent chains, the better the
// divider is kept busy, which is why callers fill batches as far as they can.
#include "QQpLanes.h"

namespace veltrane {

int LaneWidth(LaneSet set) {
    switch (set) {
        case LaneSet::kAvx512:
            return 8;
        case LaneSet::kAvx2:
            return 4;
        case LaneSet::kSse2:
            return 2;
        case LaneSet::kPortable:
            break;
    }
    return 1;
}

// Eight registers in the narrower sets: enough chains to cover the
// divider's latency. Four in the AVX-512 set (LanesAvx512Reg.h), which
// keeps batches at the AVX2 set's 32 lanes.
int MaxLanes(LaneSet set) { return (set == LaneSet::kAvx512 ? 4 : 8) * LaneWidth(set); }

void QQpLanes(Kernel kernel, const SolverContext& ctx, int lanes, LaneBatch* batch) {
    const int width = LaneWidth(kernel.set);
    const int padded = (lanes + width - 1) / width * width;
    for (int l = lanes; l < padded; ++l) batch->z[l] = 1.0;
    const bool fused = kernel.division == Division::kFused;
    const int registers = MaxLanes(kernel.set) / width;
    switch (kernel.set) {
        case LaneSet::kAvx512:
#if VELTRANE_AVX512_LANES
            (fused ? lanes::QQpLanesAvx512FusedDiv : lanes::QQpLanesAvx512)(ctx, registers, padded, batch);
            return;
#else
            break;
#endif
        case LaneSet::kAvx2:
#if VELTRANE_AVX2_LANES
            (fused ? lanes::QQpLanesAvx2FusedDiv : lanes::QQpLanesAvx2)(ctx, registers, padded, batch);
            return;
#else
            break;
#endif
        case LaneSet::kSse2:
#if VELTRANE_X86_LANES
            lanes::QQpLanesSse2(ctx, registers, padded, batch);
            return;
#else
            break;
#endif
        case LaneSet::kPortable:
            break;
    }
    static_cast<void>(fused);
    lanes::QQpLanesPortable(ctx, registers, padded, batch);
}

}  // namespace veltrane
