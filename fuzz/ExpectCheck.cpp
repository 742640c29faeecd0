#include "ExpectCheck.h"

#include <cmath>
#include <cstring>

#include "GridShape.h"
#include "GridSizeAgreement.h"
#include "GridStorage.h"
#include "Report.h"

namespace veltrane_fuzz {
namespace {

constexpr std::size_t kUnset = 0x5a5a5a5a5a5a5a5aULL;
constexpr std::size_t kDefaultNodeLimit = std::size_t{1} << 20;

struct Calls {
    const GridRequest* request;
    unsigned made;
};

// The integrand 1, which stops at the request's call stop_at.
int One(void* context, std::size_t count, std::size_t d, const double* nodes, double* values) {
    Calls* calls = static_cast<Calls*>(context);
    const GridRequest& r = *calls->request;
    ++calls->made;
    if (d != r.d) FailDescribed(Describe(r), "the integrand was called with d = %zu", d);
    for (std::size_t i = 0; i < count * d; ++i)
        if (!std::isfinite(nodes[i])) FailDescribed(Describe(r), "the integrand got node word %zu = %a", i, nodes[i]);
    if (calls->made == r.stop_at) return r.stop_status;
    for (std::size_t i = 0; i < count; ++i) values[i] = 1.0;
    return 0;
}

// The isotropic sparse grid of the laws at level.
GridRequest Isotropic(const GridRequest& r, std::size_t level) {
    GridRequest g = r;
    g.call = GridCall::kGrid;
    g.kind = VELTRANE_XGRID_SMOLYAK;
    g.shortfall = Shortfall::kNone;
    for (std::size_t k = 0; k < HeldDimensions(r); ++k) g.levels[k] = level;
    return g;
}

// Where max_level is 0: level L has a count bound of at most 2^20, and
// L = 64 or level L + 1 does not.
void CheckDefaultLevel(const GridRequest& r, const veltrane_law* laws, std::size_t level) {
    const auto fits = [&](std::size_t l) {
        std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION], bound = 0, work = 0;
        for (std::size_t k = 0; k < r.d; ++k) levels[k] = l;
        const int s = veltrane_xgrid_size(r.d, laws, levels, VELTRANE_XGRID_SMOLYAK, &bound, &work);
        return s == VELTRANE_OK && bound <= kDefaultNodeLimit;
    };
    if (level < 1 || level > 64 || (level > 1 && !fits(level)) || (level < 64 && fits(level + 1)))
        FailDescribed(Describe(r), "veltrane_xgrid_expect_size: max_level 0 stands for level %zu", level);
}

}  // namespace

void CheckExpect(const GridRequest& r, std::int64_t cost_limit) {
    GridStorage& s = Storage();
    const std::string what = Describe(r);
    const std::size_t held = HeldDimensions(r);
    const auto* laws = static_cast<const veltrane_law*>(s.laws.Hold(r.laws, held * sizeof(veltrane_law)));
    std::size_t work = kUnset, level = kUnset;
    const int size_status = veltrane_xgrid_expect_size(r.d, laws, r.max_level, &work, &level);
    if (size_status != VELTRANE_OK && (work != kUnset || level != kUnset))
        FailDescribed(what, "veltrane_xgrid_expect_size wrote its outputs on status %d", size_status);
    if (size_status == VELTRANE_OK) {
        if (r.max_level == 0) CheckDefaultLevel(r, laws, level);
        else if (level != r.max_level)
            FailDescribed(what, "veltrane_xgrid_expect_size: level %zu for max_level %zu", level, r.max_level);
    }
    const bool tolerance_ok = r.rtol >= 0.0 && r.atol >= 0.0;

    // The storage: what the size query asked for where it fits, one word
    // otherwise; the largest grid's cost bounds the run.
    bool fits = size_status == VELTRANE_OK && work <= kMaxGridWorkDoubles * sizeof(double);
    if (fits) {
        std::size_t bound = 0, grid_work = 0;
        std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
        for (std::size_t k = 0; k < held; ++k) levels[k] = level;
        veltrane_xgrid_size(r.d, laws, levels, VELTRANE_XGRID_SMOLYAK, &bound, &grid_work);
        fits = static_cast<std::int64_t>(level) * GridCost(Isotropic(r, level), bound) <= cost_limit;
    }
    if (size_status == VELTRANE_OK && tolerance_ok && !fits) return;
    const Shortfall fault = fits ? r.shortfall : Shortfall::kNone;
    std::size_t work_size = fits ? work : sizeof(double);
    if (fault == Shortfall::kWork || fault == Shortfall::kCapacity) --work_size;
    const std::size_t room = (work_size + sizeof(double) - 1) / sizeof(double) + (fault == Shortfall::kMisaligned);
    double* area = s.work.Place(room, r.flush_high);
    void* pointer = area;
    if (fault == Shortfall::kMisaligned) pointer = reinterpret_cast<unsigned char*>(area) + 4;
    double* result_slot = s.result.Place(4, !r.flush_high);
    auto* result = reinterpret_cast<veltrane_xgrid_estimate*>(result_slot);
    const unsigned null = fault == Shortfall::kNullOutput ? r.null_output % 3 + 1 : 0;
    Calls calls{&r, 0};
    const int status = veltrane_xgrid_expect(r.d, laws, r.max_level, r.rtol, r.atol, null == 1 ? nullptr : One,
                                             &calls, null == 2 ? nullptr : pointer, work_size,
                                             null == 3 ? nullptr : result);

    if (!s.work.SlackIntact() || !s.result.SlackIntact())
        FailDescribed(what, "veltrane_xgrid_expect (status %d) wrote past its workspace or result", status);
    int want = -1;
    if (!tolerance_ok) want = VELTRANE_EBADTOLERANCE;
    else if (size_status != VELTRANE_OK) want = size_status;
    else if (null != 0) want = VELTRANE_ENULL;
    else if (fault != Shortfall::kNone) want = VELTRANE_ESTORAGE;
    if (want != -1) {
        if (status != want) FailDescribed(what, "veltrane_xgrid_expect: status %d, expected %d", status, want);
        if (calls.made != 0 || !Untouched(s.work, area, room) || !Untouched(s.result, result_slot, 4))
            FailDescribed(what, "veltrane_xgrid_expect wrote or called back on a refusal (status %d)", status);
        return;
    }
    if (status == VELTRANE_ECALLBACK) {
        if (r.stop_at == 0 || calls.made != r.stop_at)
            FailDescribed(what, "veltrane_xgrid_expect stopped after %u calls; the stop was at %u", calls.made,
                          r.stop_at);
        return;
    }
    // A grid's own refusal, which GridSizeAgreement.h judges.
    if (status == VELTRANE_EUNRESOLVED || status == VELTRANE_EBADLAW) return;
    if (status != VELTRANE_OK && status != VELTRANE_ENOTCONVERGED)
        FailDescribed(what, "veltrane_xgrid_expect: status %d", status);
    if (r.stop_at != 0 && r.stop_at <= result->level)
        FailDescribed(what, "veltrane_xgrid_expect went on past the stop at call %u", r.stop_at);
    if (calls.made != result->level || result->level < 1 || result->level > level ||
        (status == VELTRANE_ENOTCONVERGED && result->level != level))
        FailDescribed(what, "veltrane_xgrid_expect: status %d at level %zu of %zu after %u calls", status,
                      result->level, level, calls.made);
    if (status == VELTRANE_OK &&
        !(result->level > 1 && result->error <= std::fmax(r.atol, r.rtol * std::fabs(result->value))))
        FailDescribed(what, "veltrane_xgrid_expect: converged with error %a", result->error);

    // The grid of the level reached, built again: the estimate is its
    // weight sum in node order.
    const veltrane_xgrid_estimate got = *result;
    const GridRequest g = Isotropic(r, got.level);
    const GridBuilt b = BuildAndAgree(g, cost_limit);
    if (!b.built || b.status != VELTRANE_OK)
        FailDescribed(what, "the grid of level %zu does not build again", got.level);
    double q = 0.0, abs_sum = 0.0;
    for (std::size_t i = 0; i < b.count; ++i) {
        q = q + b.weights[i] * 1.0;
        abs_sum += std::fabs(b.weights[i]);
    }
    if (b.count != got.count || std::memcmp(&q, &got.value, sizeof q) != 0)
        FailDescribed(what, "estimate %a of %zu nodes; the grid of level %zu sums to %a over %zu", got.value, got.count,
                      got.level, q, b.count);
    if (!(std::fabs(got.value - 1.0) <= GridSumTolerance(r.d, b.count, abs_sum)))
        FailDescribed(what, "the expectation of 1 is %a", got.value);
}

}  // namespace veltrane_fuzz
