// Expectations to a tolerance (veltrane_xgrid_expect): the isotropic sparse
// grids of levels 1, 2, ... (for d = 1 the Gauss rules of n = 1, 2, ...),
// each estimate sum_i w_i f(x_i) in node order, until two successive
// estimates agree within max(atol, rtol |Q_l|). The difference of the last
// two is the error estimate: for the smooth integrands these grids are made
// for it overstates the error of Q_l, which is usually far smaller.
//
// Workspace, at the last level's sizes (the largest): nodes (M d doubles),
// weights (M), values (M), then the grid's own workspace. A value of f that
// is NaN or infinite ends the run at its level (VELTRANE_ENONFINITE).
#include <cmath>
#include <cstdint>

#include "IsotropicLevels.h"
#include "veltrane_grids.h"

using veltrane::grids::IsotropicSize;
using veltrane::grids::LargestIsotropicLevel;

namespace {

constexpr std::size_t kDefaultLevelLimit = 64;
constexpr std::size_t kDefaultNodeLimit = std::size_t{1} << 20;

struct Sizes {
    std::size_t level;
    std::size_t count_bound;
    std::size_t grid_work;
    std::size_t bytes;
};

int MakeSizes(std::size_t d, const veltrane_law* laws, std::size_t max_level, Sizes* sizes) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    std::size_t bound = 0, work = 0;
    // max_level 0: the largest level within both limits; level 1 is a
    // single node.
    if (max_level == 0)
        if (const int s = LargestIsotropicLevel(d, laws, kDefaultLevelLimit, kDefaultNodeLimit, &max_level)) return s;
    if (const int s = IsotropicSize(d, laws, max_level, &bound, &work)) return s;
    // (d + 2) M doubles, then the grid's workspace.
    const std::size_t per_node = (d + 2) * sizeof(double);
    if (bound > (SIZE_MAX - work) / per_node) return VELTRANE_ETOOLARGE;
    sizes->level = max_level;
    sizes->count_bound = bound;
    sizes->grid_work = work;
    sizes->bytes = bound * per_node + work;
    return VELTRANE_OK;
}

}  // namespace

extern "C" int veltrane_xgrid_expect_size(size_t d, const veltrane_law* laws, size_t max_level, size_t* work_size,
                                          size_t* level) {
    Sizes sizes;
    if (const int s = MakeSizes(d, laws, max_level, &sizes)) return s;
    if (work_size == nullptr || level == nullptr) return VELTRANE_ENULL;
    *work_size = sizes.bytes;
    *level = sizes.level;
    return VELTRANE_OK;
}

extern "C" int veltrane_xgrid_expect(size_t d, const veltrane_law* laws, size_t max_level, double rtol, double atol,
                                     veltrane_xgrid_function f, void* context, void* work, size_t work_size,
                                     veltrane_xgrid_estimate* result) {
    if (!(rtol >= 0.0) || !(atol >= 0.0)) return VELTRANE_EBADTOLERANCE;
    Sizes sizes;
    if (const int s = MakeSizes(d, laws, max_level, &sizes)) return s;
    if (f == nullptr || work == nullptr || result == nullptr) return VELTRANE_ENULL;
    if (work_size < sizes.bytes || reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0)
        return VELTRANE_ESTORAGE;
    const std::size_t m = sizes.count_bound;
    double* nodes = static_cast<double*>(work);
    double* weights = nodes + m * d;
    double* values = weights + m;
    void* grid_work = values + m;
    std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    double previous = 0.0;
    for (std::size_t level = 1; level <= sizes.level; ++level) {
        for (std::size_t k = 0; k < d; ++k) levels[k] = level;
        std::size_t count = 0;
        if (const int s = veltrane_xgrid(d, laws, levels, VELTRANE_XGRID_SMOLYAK, nodes, weights, m, grid_work,
                                         sizes.grid_work, &count))
            return s;
        if (f(context, count, d, nodes, values) != 0) return VELTRANE_ECALLBACK;
        // A value that is not finite would make every later estimate NaN or
        // infinite: the run ends at once, the result at this level with
        // that value as its estimate.
        for (std::size_t i = 0; i < count; ++i)
            if (!std::isfinite(values[i])) {
                result->value = values[i];
                result->error = HUGE_VAL;
                result->level = level;
                result->count = count;
                return VELTRANE_ENONFINITE;
            }
        double q = 0.0;
        for (std::size_t i = 0; i < count; ++i) q = q + weights[i] * values[i];  // in node order
        const double error = std::fabs(q - previous);
        result->value = q;
        result->error = level == 1 ? HUGE_VAL : error;
        result->level = level;
        result->count = count;
        // Grouping fixed: the test reads max(atol, rtol |q|).
        if (level > 1 && error <= std::fmax(atol, rtol * std::fabs(q))) return VELTRANE_OK;
        previous = q;
    }
    return VELTRANE_ENOTCONVERGED;
}
