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
// alpha + beta + 2 enters three times: as (a1 + 1) + beta in kappa, as
// beta + s (s = 2 + alpha) for n = 1 and as m + beta (m = 2 + alpha) in the
// k = 2 factor. Where alpha + beta < -1 that grouping cancels: the rounding
// of 2 + alpha becomes a large part of the small sum (for
// alpha = beta = -1 + 2^-53 a factor 2, and weights summing to 2). There the
// sum is formed as (alpha + 1) + (beta + 1), two positive terms, exact or
// nearly so; everywhere else the grouping is as written.
//
// A count of 0 or less stores w0 = 1: the rule is the single node 0. An
// exponent that passes the guard without being finite makes every output
// NaN, w0 included (the product would otherwise give a plausible 0).
#include <cmath>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "JacobiRules.h"

namespace veltrane {

void Radau_Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0) {
    GaussCheck(alpha);
    GaussCheck(beta);
    const double a1 = alpha + 1.0;
    Jacobi(n, a1, beta, x, w);
    const bool cancelling = alpha + beta < -1.0;
    const double sum2 = a1 + (beta + 1.0);  // alpha + beta + 2, used only where cancelling
    const double kappa = a1 / (cancelling ? sum2 : (a1 + 1.0) + beta);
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
    double r = (beta + 1.0) / (((n == 1 && cancelling) ? sum2 : beta + s) * s);
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 2; kk <= n; ++kk) {
        const std::int32_t ki = static_cast<std::int32_t>(kk);  // in [2, n]
        const double k = static_cast<double>(ki);
        const double m = k + alpha;
        const double mb = (ki == 2 && cancelling) ? sum2 : m + beta;
        r = ((k * (k + beta)) / (m * mb)) * r;
    }
    *w0 = r;
}

}  // namespace veltrane
