#include "GridSizeAgreement.h"

#include <cmath>
#include <cstring>

#include "GridStorage.h"
#include "Oracle.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

constexpr std::size_t kUnset = 0x5a5a5a5a5a5a5a5aULL;

bool Unbounded(int kind) { return kind != VELTRANE_LAW_BETA && kind != VELTRANE_LAW_UNIFORM; }

// A law whose rule may be unresolved: a shape exponent past the bound of
// the sound rules.
bool Extreme(const veltrane_law& l) {
    switch (l.kind) {
        case VELTRANE_LAW_BETA: return l.a - 1.0 > kSoundBound || l.b - 1.0 > kSoundBound;
        case VELTRANE_LAW_GAMMA: return l.a - 1.0 > kSoundBound;
        case VELTRANE_LAW_CHI2: return l.a / 2.0 - 1.0 > kSoundBound;
        default: return false;
    }
}

std::size_t Count(const double* slot) {
    std::size_t c;
    std::memcpy(&c, slot, sizeof c);
    return c;
}

}  // namespace

std::int64_t GridCost(const GridRequest& r, std::size_t bound) {
    std::int64_t cost = static_cast<std::int64_t>(bound) * static_cast<std::int64_t>(HeldDimensions(r) + 4);
    for (std::size_t k = 0; k < HeldDimensions(r); ++k) {
        const std::int64_t l = static_cast<std::int64_t>(r.levels[k] < 4096 ? r.levels[k] : 4096);
        cost += r.kind == VELTRANE_XGRID_PRODUCT ? l * l : l * (l + 1) * (2 * l + 1) / 6;
    }
    return cost;
}

GridBuilt BuildAndAgree(const GridRequest& r, std::int64_t cost_limit) {
    GridStorage& s = Storage();
    const std::string what = Describe(r);
    const std::size_t held = HeldDimensions(r);
    const auto* laws = static_cast<const veltrane_law*>(s.laws.Hold(r.laws, held * sizeof(veltrane_law)));
    const auto* levels = static_cast<const std::size_t*>(s.levels.Hold(r.levels, held * sizeof(std::size_t)));

    GridBuilt b;
    std::size_t bound = kUnset, work = kUnset;
    b.size_status = veltrane_xgrid_size(r.d, laws, levels, r.kind, &bound, &work);
    if (b.size_status != VELTRANE_OK && (bound != kUnset || work != kUnset))
        FailDescribed(what, "veltrane_xgrid_size wrote its outputs on status %d", b.size_status);
    const int null_status = veltrane_xgrid_size(r.d, laws, levels, r.kind, nullptr, &work);
    if (null_status != (b.size_status == VELTRANE_OK ? VELTRANE_ENULL : b.size_status))
        FailDescribed(what, "veltrane_xgrid_size: status %d with a null count bound, %d with it", null_status,
                      b.size_status);
    if (b.size_status == VELTRANE_OK) {
        b.bound = bound;
        b.work_bytes = work;
        if (bound == 0 || bound > UINT32_MAX) FailDescribed(what, "veltrane_xgrid_size: count bound %zu", bound);
    }

    // What the build is given: the sizes asked for where they fit the
    // arenas, and otherwise (a refused request, a grid too large to build
    // here) a little storage, which a refusal must leave alone.
    const bool fits = b.size_status == VELTRANE_OK && bound <= kMaxGridRows && bound * held <= kMaxGridNodeDoubles &&
                      work <= kMaxGridWorkDoubles * sizeof(double) && GridCost(r, bound) <= cost_limit;
    if (b.size_status == VELTRANE_OK && !fits) return b;
    std::size_t capacity = fits ? bound : 1;
    std::size_t work_size = fits ? work : sizeof(double);
    const Shortfall fault = fits ? r.shortfall : Shortfall::kNone;
    if (fault == Shortfall::kCapacity) --capacity;
    if (fault == Shortfall::kWork && work_size > 0) --work_size;
    const std::size_t node_room = capacity * (held == 0 ? 1 : held);
    const std::size_t work_room = (work_size + sizeof(double) - 1) / sizeof(double) + (fault == Shortfall::kMisaligned);
    double* nodes = s.nodes.Place(node_room, r.flush_high);
    double* weights = s.weights.Place(capacity, !r.flush_high);
    double* work_area = s.work.Place(work_room, r.flush_high);
    double* count_slot = s.count.Place(1, r.flush_high);
    void* work_pointer = work_area;
    if (fault == Shortfall::kMisaligned) work_pointer = reinterpret_cast<unsigned char*>(work_area) + 4;
    const unsigned null = fault == Shortfall::kNullOutput ? r.null_output % 4 + 1 : 0;
    auto* count = reinterpret_cast<std::size_t*>(count_slot);
    b.status = veltrane_xgrid(r.d, laws, levels, r.kind, null == 1 ? nullptr : nodes, null == 2 ? nullptr : weights,
                              capacity, null == 3 ? nullptr : work_pointer, work_size, null == 4 ? nullptr : count);

    if (!s.nodes.SlackIntact() || !s.weights.SlackIntact() || !s.work.SlackIntact() || !s.count.SlackIntact())
        FailDescribed(what, "veltrane_xgrid (status %d) wrote past the storage it was given", b.status);
    const bool untouched = Untouched(s.nodes, nodes, node_room) && Untouched(s.weights, weights, capacity) &&
                           Untouched(s.work, work_area, work_room) && IsSentinel(*count_slot);
    if (b.size_status != VELTRANE_OK || fault != Shortfall::kNone) {
        const int want = b.size_status != VELTRANE_OK ? b.size_status
                         : null != 0                 ? VELTRANE_ENULL
                                                     : VELTRANE_ESTORAGE;
        if (b.status != want)
            FailDescribed(what, "veltrane_xgrid: status %d, expected %d (size query %d, storage fault %u)", b.status,
                          want, b.size_status, static_cast<unsigned>(fault));
        if (!untouched) FailDescribed(what, "veltrane_xgrid wrote to its storage on a refusal (status %d)", b.status);
        return b;
    }
    b.built = true;
    bool unbounded = false, extreme = false;
    for (std::size_t k = 0; k < held; ++k) {
        unbounded = unbounded || Unbounded(r.laws[k].kind);
        extreme = extreme || Extreme(r.laws[k]);
    }
    const bool explained = b.status == VELTRANE_OK || (b.status == VELTRANE_EBADLAW && unbounded) ||
                           (b.status == VELTRANE_EUNRESOLVED && extreme);
    if (!explained) FailDescribed(what, "veltrane_xgrid: status %d where the size query admits the grid", b.status);
    if (IsSentinel(*count_slot)) FailDescribed(what, "veltrane_xgrid (status %d) left count unwritten", b.status);
    b.count = Count(count_slot);
    if (b.status != VELTRANE_OK && b.count != 0)
        FailDescribed(what, "veltrane_xgrid: status %d with count %zu", b.status, b.count);
    if (b.count > bound) FailDescribed(what, "veltrane_xgrid: count %zu above the bound %zu", b.count, bound);
    b.nodes = nodes;
    b.weights = weights;
    return b;
}

}  // namespace veltrane_fuzz
