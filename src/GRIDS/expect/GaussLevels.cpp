// Isotropic Gauss levels with every evaluation kept (GaussLevels.h).
//
// Level l is the merged sparse grid of veltrane_xgrid, whose rows are
// strictly ascending in lexicographic order of X. The values f returned
// are kept in a store of rows in the same order. A level's rows are
// walked beside the store's: a row found there takes its value, the
// others are the level's new nodes, which f receives in one call in the
// grid's order, and which are then merged into the store (from the back,
// in place). The estimate is sum weights[i] * values[i] in node order,
// the bits of veltrane_xgrid_expect's estimate of the level.
//
// The last level is the largest l <= 64 whose count bound (term nodes
// before merging, at least its rows) is within the budget.
//
// Workspace: the grid's nodes (M d doubles), weights, values and its new
// values (M each), the new rows (M d), a flag per row (M bytes), then the
// store (E d doubles of rows, E values) and the grid's own workspace; M
// the count bound of the last level, E the budget.
#include "GaussLevels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "GRIDS/IsotropicLevels.h"

namespace veltrane {
namespace grids {
namespace {

constexpr std::size_t kMaxLevel = 64;

struct Sizes {
    std::size_t level;
    std::size_t bound;
    std::size_t grid_work;
    std::size_t bytes;
};

int MakeSizes(std::size_t d, const veltrane_law* laws, std::size_t budget, Sizes* sizes) {
    std::size_t level = 0, bound = 0, work = 0;
    if (const int s = LargestIsotropicLevel(d, laws, kMaxLevel, budget, &level)) return s;
    if (const int s = IsotropicSize(d, laws, level, &bound, &work)) return s;
    // Per grid row: 2 d + 3 doubles and a byte; per stored node d + 1
    // doubles.
    const std::size_t per_row = (2 * d + 3) * sizeof(double) + 1;
    const std::size_t per_stored = (d + 1) * sizeof(double);
    if (bound > SIZE_MAX / 2 / per_row || budget > SIZE_MAX / 4 / per_stored || work > SIZE_MAX / 8)
        return VELTRANE_ETOOLARGE;
    sizes->level = level;
    sizes->bound = bound;
    sizes->grid_work = work;
    sizes->bytes = (bound * per_row + 7) / 8 * 8 + budget * per_stored + work;
    return VELTRANE_OK;
}

// Row a against row b, lexicographically: -1, 0 or 1.
int Compare(const double* a, const double* b, std::size_t d) {
    for (std::size_t k = 0; k < d; ++k) {
        if (a[k] < b[k]) return -1;
        if (a[k] > b[k]) return 1;
    }
    return 0;
}

// The indices of the isotropic set of level l, |i| <= l + d - 1: C(l - 1 +
// d, d), saturated at SIZE_MAX. Each product below is divisible by j.
std::size_t IsotropicIndices(std::size_t d, std::size_t level) {
    std::size_t c = 1;
    for (std::size_t j = 1; j <= d; ++j) {
        const std::size_t n = level - 1 + j;
        if (c > SIZE_MAX / n) return SIZE_MAX;
        c = c * n / j;
    }
    return c;
}

}  // namespace

int GaussLevelsSize(std::size_t d, const veltrane_law* laws, std::size_t budget, std::size_t* bytes) {
    Sizes sizes;
    if (const int s = MakeSizes(d, laws, budget, &sizes)) return s;
    *bytes = sizes.bytes;
    return VELTRANE_OK;
}

int GaussLevels(Run& run, const veltrane_law* laws, void* work) {
    const std::size_t d = run.d, budget = run.options.max_evaluations;
    Sizes sizes;
    if (const int s = MakeSizes(d, laws, budget, &sizes)) return s;
    const std::size_t m = sizes.bound;
    double* nodes = static_cast<double*>(work);
    double* weights = nodes + m * d;
    double* values = weights + m;
    double* fresh_values = values + m;
    double* fresh = fresh_values + m;
    unsigned char* is_new = reinterpret_cast<unsigned char*>(fresh + m * d);
    double* store = reinterpret_cast<double*>(is_new + (m + 7) / 8 * 8);
    double* stored_values = store + budget * d;
    void* grid_work = stored_values + budget;
    veltrane_expect_result& r = *run.result;

    std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    std::size_t stored = 0;
    double q[4] = {0.0, 0.0, 0.0, 0.0};  // the last four estimates, newest first
    for (std::size_t level = 1; level <= sizes.level; ++level) {
        for (std::size_t k = 0; k < d; ++k) levels[k] = level;
        std::size_t count = 0;
        if (const int s = veltrane_xgrid(d, laws, levels, VELTRANE_XGRID_SMOLYAK, nodes, weights, m, grid_work,
                                         sizes.grid_work, &count))
            return s;
        // The level's rows beside the store's, both ascending.
        std::size_t fresh_count = 0;
        for (std::size_t i = 0, j = 0; i < count; ++i) {
            const double* row = nodes + i * d;
            int c = 1;
            while (j < stored && (c = Compare(row, store + j * d, d)) > 0) ++j;
            if (j < stored && c == 0) {
                values[i] = stored_values[j];
                is_new[i] = 0;
            } else {
                std::memcpy(fresh + fresh_count * d, row, d * sizeof(double));
                ++fresh_count;
                is_new[i] = 1;
            }
        }
        if (fresh_count > 0) {
            if (!WithinBudget(run, fresh_count)) {
                if (r.reason != VELTRANE_EXPECT_OUTSIDE) r.reason = VELTRANE_EXPECT_BUDGET;
                return Ending(run);
            }
            if (const int s = Evaluate(run, fresh_count, fresh, fresh_values)) return s;
            for (std::size_t i = 0, j = 0; i < count; ++i)
                if (is_new[i]) values[i] = fresh_values[j++];
            // Merge the new rows into the store from the back; no row is in
            // both.
            std::size_t a = stored, b = fresh_count, out = stored + fresh_count;
            while (b > 0) {
                --out;
                if (a > 0 && Compare(store + (a - 1) * d, fresh + (b - 1) * d, d) > 0) {
                    --a;
                    std::memmove(store + out * d, store + a * d, d * sizeof(double));
                    stored_values[out] = stored_values[a];
                } else {
                    --b;
                    std::memcpy(store + out * d, fresh + b * d, d * sizeof(double));
                    stored_values[out] = fresh_values[b];
                }
            }
            stored += fresh_count;
        }
        double sum = 0.0, absolute = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            sum = sum + weights[i] * values[i];  // in node order
            absolute = absolute + std::fabs(weights[i] * values[i]);
        }
        q[3] = q[2];
        q[2] = q[1];
        q[1] = q[0];
        q[0] = sum;
        r.level = level;
        r.indices = IsotropicIndices(d, level);
        const double error = SequenceError(q, level < 4 ? level : 4);
        const bool done = Judge(run, sum, error, RoundingFloor(absolute), VELTRANE_EXPECT_BUDGET);
        if (fresh_count > 0)
            if (const int s = Progress(run)) return s;
        if (done) return VELTRANE_OK;
    }
    // Below level 64 the budget (or the count limit) ended the levels.
    if (r.reason != VELTRANE_EXPECT_OUTSIDE)
        r.reason = sizes.level < kMaxLevel ? VELTRANE_EXPECT_BUDGET : VELTRANE_EXPECT_LEVELS;
    return Ending(run);
}

}  // namespace grids
}  // namespace veltrane
