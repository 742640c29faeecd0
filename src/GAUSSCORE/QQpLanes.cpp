// The choice of lane set and register count for one batch.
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
        case LaneSet::kAvx2:
            return 4;
        case LaneSet::kSse2:
            return 2;
        case LaneSet::kPortable:
            break;
    }
    return 1;
}

// Eight registers in every set: enough chains to cover the divider's latency.
int MaxLanes(LaneSet set) { return 8 * LaneWidth(set); }

void QQpLanes(LaneSet set, const SolverContext& ctx, int lanes, LaneBatch* batch) {
    const int width = LaneWidth(set);
    const int padded = (lanes + width - 1) / width * width;
    for (int l = lanes; l < padded; ++l) batch->z[l] = 1.0;
    switch (set) {
        case LaneSet::kAvx2:
#if VELTRANE_AVX2_LANES
            lanes::QQpLanesAvx2(ctx, padded, batch);
            return;
#else
            break;
#endif
        case LaneSet::kSse2:
#if VELTRANE_X86_LANES
            lanes::QQpLanesSse2(ctx, padded, batch);
            return;
#else
            break;
#endif
        case LaneSet::kPortable:
            break;
    }
    lanes::QQpLanesPortable(ctx, padded, batch);
}

}  // namespace veltrane
