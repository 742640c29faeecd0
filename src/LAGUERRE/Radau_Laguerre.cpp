// Gauss-Radau-Laguerre with the fixed node t = 0.
//
// The free nodes are the Gauss-Laguerre nodes of the next exponent,
// t^(alpha+1) e^-t. Dividing a weight by its node removes the extra factor
// t, and a1 = alpha+1 = Gamma(alpha+2)/Gamma(alpha+1) moves the
// normalisation from the mass of t^(alpha+1) e^-t to that of t^alpha e^-t:
//     w_i = (a1 / t_i) v_i.
// The weight of 0 is the product
//     w0 = prod_(k=1..n) k / ((k+1) + alpha) = n! Gamma(alpha+2) / Gamma(n+alpha+2),
// 1 for a count of 0 or less (the rule is the single node 0). An exponent
// that passes the guard without being finite makes w0 NaN, like every other
// output.
#include <cmath>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "LaguerreRules.h"

namespace veltrane {

void Radau_Laguerre(std::int32_t n, double alpha, double* x, double* w, double* w0) {
    GaussCheck(alpha);
    const double a1 = alpha + 1.0;
    Laguerre(n, a1, x, w);
    for (std::int32_t i = 0; i < n; ++i) w[i] = (a1 / x[i]) * w[i];

    if (!std::isfinite(alpha)) {
        *w0 = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double r = 1.0;
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 1; kk <= n; ++kk) {
        const std::int32_t ki = static_cast<std::int32_t>(kk);  // in [1, n]
        const double k = static_cast<double>(ki);
        r = (k / ((k + 1.0) + alpha)) * r;
    }
    *w0 = r;
}

}  // namespace veltrane
