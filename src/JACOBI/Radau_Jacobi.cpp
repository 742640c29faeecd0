// Gauss-Radau-Jacobi on [0, 1] with the fixed node t = 0.
//
// With nu the normalised measure t^(alpha+1) (1-t)^beta and
// kappa = (alpha+1)/(alpha+beta+2) = int t dmu, every f satisfies
//     int f dmu = f(0) + kappa int (f(t) - f(0))/t dnu.
// The n-point Gauss rule of nu (nodes t_i, weights v_i) applied to the last
// integral gives a rule exact to degree 2n with free weights
// w_i = kappa v_i / t_i. The weight of 0, 1 - sum w_i, is computed as the
// product
//     w0 = n! (beta+1)_n / ((alpha+2)_n (alpha+beta+2)_n),
// regrouped so that the k = 1 numerator 1 (1+beta) stands over the k = n
// denominator (n+1+alpha)(n+1+alpha+beta) and every other factor reads
// k (k+beta) / ((k+alpha)(k+alpha+beta)), k = 2 .. n.
//
// A count of 0 or less stores w0 = 1: the rule is the single node 0. An
// exponent that passes the guard without being finite makes every output
// NaN, w0 included (the product would otherwise give a plausible 0).
//
// Grouping fixed: every expression is evaluated exactly as written.
#include <cmath>
#include <limits>

#include "GAUSSCORE/GaussCheck.h"
#include "JacobiRules.h"

namespace veltrane {

void Radau_Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0) {
    GaussCheck(alpha);
    GaussCheck(beta);
    const double a1 = alpha + 1.0;
    Jacobi(n, a1, beta, x, w);
    const double kappa = a1 / ((a1 + 1.0) + beta);
    for (std::int32_t i = 0; i < n; ++i) w[i] = (kappa / x[i]) * w[i];

    if (!std::isfinite(alpha) || !std::isfinite(beta)) {
        *w0 = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    if (n <= 0) {
        *w0 = 1.0;
        return;
    }
    const double s = static_cast<double>(static_cast<std::int64_t>(n) + 1) + alpha;  // (n+1) as an integer
    double r = (beta + 1.0) / ((beta + s) * s);
    for (std::int32_t ki = 2; ki <= n; ++ki) {
        const double k = static_cast<double>(ki);
        const double m = k + alpha;
        r = ((k * (k + beta)) / (m * (m + beta))) * r;
    }
    *w0 = r;
}

}  // namespace veltrane
