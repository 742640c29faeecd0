// Gauss-Lobatto-Jacobi on [0, 1] with the fixed nodes t = 0 and t = 1.
//
// With nu the normalised measure t^(alpha+1) (1-t)^(beta+1) and
// h = int t(1-t) dmu = (alpha+1)(beta+1)/((alpha+beta+2)(alpha+beta+3)), the
// free nodes are the n Gauss nodes t_i of nu with weights
// w_i = h v_i / (t_i (1 - t_i)). The solver is run directly in the
// transformed variable x = t/(1-t), where 1/(t(1-t)) = (1+x)^2 / x. The two
// fixed weights follow from exactness on 1 and t, as products:
//     w0 = (beta+1)/(alpha+beta+2) n! (beta+2)_n / ((alpha+2)_n (alpha+beta+3)_n)
//     w1 = (alpha+1)/(alpha+beta+2) n! (alpha+2)_n / ((beta+2)_n (alpha+beta+3)_n)
// A count of 0 or less leaves both loops empty: the two-node rule on {0, 1}.
// An exponent that passes the guard without being finite makes every output
// NaN, the fixed weights included.
#include <cmath>
#include <cstdint>
#include <limits>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "GAUSSCORE/GaussMaster.h"
#include "JacobiRules.h"

namespace veltrane {
namespace {

// (first/(first+second)) prod_(k=1..n) k (k+second) / ((k+first)(k+first+second))
double EndWeight(std::int32_t n, double first, double second) {
    double r = second / (second + first);
    // A 64-bit counter: ki <= n with an int32 ki would overflow at n = INT32_MAX.
    for (std::int64_t kk = 1; kk <= n; ++kk) {
        const std::int32_t ki = static_cast<std::int32_t>(kk);  // in [1, n]
        const double k = static_cast<double>(ki);
        const double m = k + first;
        r = ((k * (k + second)) / (m * (m + second))) * r;
    }
    return r;
}

}  // namespace

void Lobatto_Jacobi(std::int32_t n, double alpha, double beta, double* x, double* w, double* w0, double* w1) {
    GaussCheck(alpha);
    GaussCheck(beta);
    const double A = alpha + 1.0;
    const double B = beta + 1.0;
    GaussMaster(n, A, B, 0, x, w);
    const double h = (B * A) / ((B + A) * ((A + 1.0) + B));
    for (std::int32_t i = 0; i < n; ++i) {
        const double u = x[i] + 1.0;
        w[i] = (((u * u) * h) / x[i]) * w[i];  // x[i] still the transformed node
        x[i] = x[i] / u;
    }
    if (!std::isfinite(alpha) || !std::isfinite(beta)) {
        *w0 = std::numeric_limits<double>::quiet_NaN();
        *w1 = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    *w0 = EndWeight(n, A, B);
    *w1 = EndWeight(n, B, A);
}

}  // namespace veltrane
