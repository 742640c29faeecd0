// The symmetric generalised Hermite rule of n nodes.
//
// The positive half is built in place in the upper part of the caller's
// arrays (x[m..n-1] for an even n = 2m, x[m+1..n-1] for an odd n = 2m+1,
// with the middle weight going straight to w[m]), and the lower part is its
// mirror image, copied, so that x[i] = -x[n-1-i] and w[i] = w[n-1-i] hold
// exactly. Hermite has no guard of its own: each half guards before it
// writes.
//
// A negative count writes nothing at all: the halves are still called, so
// that their guards run in the usual order, but on the caller's array
// starts (where m <= 0 writes nothing) and with a local middle weight.
// Offsetting the arrays by a negative m would point before their start.
#include <cmath>
#include <limits>

#include "HermiteRules.h"

namespace veltrane {

void Hermite(std::int32_t n, double alpha, double* x, double* w) {
    const std::int32_t m = n / 2;
    const bool odd = n % 2 != 0;
    if (n < 0) {
        double unused;
        if (odd) Odd_Hermite(n, alpha, x, w, &unused); else Even_Hermite(n, alpha, x, w);
        return;
    }
    if (!odd) {
        Even_Hermite(n, alpha, x + m, w + m);
    } else {
        Odd_Hermite(n, alpha, x + m + 1, w + m + 1, w + m);
        // Like every other output, the middle node is NaN when the exponent
        // passed the guards without being finite.
        x[m] = std::isfinite(alpha) ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    }
    for (std::int32_t i = 0; i < m; ++i) {
        x[i] = -x[n - 1 - i];
        w[i] = w[n - 1 - i];
    }
}

}  // namespace veltrane
