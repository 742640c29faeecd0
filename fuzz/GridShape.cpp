#include "GridShape.h"

#include <cfloat>
#include <cmath>

#include "Report.h"

namespace veltrane_fuzz {
namespace {

// -1, 0 or 1 as row a compares with row b.
int Compare(const double* a, const double* b, std::size_t d) {
    for (std::size_t k = 0; k < d; ++k) {
        if (a[k] < b[k]) return -1;
        if (a[k] > b[k]) return 1;
    }
    return 0;
}

}  // namespace

double GridSumTolerance(std::size_t d, std::size_t count, double abs_sum) {
    return (2.0 * static_cast<double>(d) * VELTRANE_WEIGHT_SUM_BOUND + 4.0 * static_cast<double>(count) * DBL_EPSILON) *
           abs_sum;
}

void CheckGridShape(const GridRequest& r, const GridBuilt& b) {
    const std::size_t d = r.d;
    const double* x = b.nodes;
    const double* w = b.weights;
    const std::string what = Describe(r);
    if (b.count == 0) FailDescribed(what, "veltrane_xgrid: a grid of no row");
    // Sum and sum |w| with a running compensation, so that the test
    // measures the grid, not this summation.
    double sum = 0.0, carry = 0.0, abs_sum = 0.0;
    for (std::size_t i = 0; i < b.count; ++i) {
        for (std::size_t k = 0; k < d; ++k)
            if (!std::isfinite(x[i * d + k])) FailDescribed(what, "row %zu, dimension %zu: %a", i, k, x[i * d + k]);
        if (i > 0 && Compare(x + (i - 1) * d, x + i * d, d) >= 0)
            FailDescribed(what, "row %zu does not follow row %zu in ascending order", i, i - 1);
        if (!std::isfinite(w[i]) || w[i] == 0.0) FailDescribed(what, "weight %zu = %a", i, w[i]);
        if (r.kind == VELTRANE_XGRID_PRODUCT && !(w[i] > 0.0))
            FailDescribed(what, "product weight %zu = %a is not positive", i, w[i]);
        const double t = sum + w[i];
        carry += std::fabs(sum) >= std::fabs(w[i]) ? (sum - t) + w[i] : (w[i] - t) + sum;
        sum = t;
        abs_sum += std::fabs(w[i]);
    }
    sum += carry;
    const double tolerance = GridSumTolerance(d, b.count, abs_sum);
    if (!(std::fabs(sum - 1.0) <= tolerance))
        FailDescribed(what, "%zu weights sum to %a (1 %+.3e), sum |w| = %a, tolerance %.3e", b.count, sum, sum - 1.0,
                      abs_sum, tolerance);
}

}  // namespace veltrane_fuzz
