// The symmetric Gauss rule of (1 - x^2)^a on [-1, 1], normalised to mass 1:
// the Gauss-Jacobi rule with alpha = beta = a in the variable of [-1, 1]
// (Legendre a = 0, Chebyshev a = -1/2 and 1/2, Gegenbauer lambda with
// a = lambda - 1/2).
//
// With s = x^2 the even part of the measure is, on [0, 1],
//     s^(-1/2) (1-s)^a ds / B(1/2, a+1),
// and a rule symmetric about 0 integrates every odd function exactly. So:
//   n = 2m:   the m-node Gauss-Jacobi rule (s_j, v_j) of s^(-1/2) (1-s)^a
//             gives the nodes +-sqrt(s_j), each with weight v_j / 2;
//   n = 2m+1: the Gauss-Radau-Jacobi rule of the same weight with the fixed
//             node s = 0 gives the middle node 0 with the fixed weight v_0
//             (not halved) and +-sqrt(s_j), v_j / 2 for its m free nodes.
// Either rule is exact to degree 2m-1 (2m for Radau) in s, that is to
// degree 2n-1 in x, the degree of the n-node Gauss rule, and by uniqueness
// it is that rule.
//
// The positive half is built in place in the upper part of the arrays and
// the lower half copied from it with the sign changed, so that
// x[i] = -x[n-1-i] and w[i] = w[n-1-i] hold bit for bit and the middle node
// is exactly 0. A node near 0 is the square root of a small s that the
// Jacobi solver holds to a few ulps relative, so it keeps its relative
// accuracy (the map 2t - 1 from [0, 1] would leave it an absolute error of
// an ulp of 1). Halving a weight is exact unless it is subnormal.
#include <cmath>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "JacobiRules.h"

namespace veltrane {

void Symmetric_Jacobi(std::int32_t n, double a, double* x, double* w) {
    GaussCheck(a);
    if (n <= 0) return;
    const std::int32_t m = n / 2;
    const bool odd = n % 2 != 0;
    const std::int32_t top = odd ? m + 1 : m;  // first node of the positive half
    if (odd) {
        Radau_Jacobi(m, -0.5, a, x + top, w + top, w + m);
        x[m] = 0.0;
    } else {
        Jacobi(m, -0.5, a, x + top, w + top);
    }
    for (std::int32_t i = top; i < n; ++i) {
        x[i] = std::sqrt(x[i]);
        w[i] = w[i] / 2.0;
    }
    for (std::int32_t i = 0; i < m; ++i) {
        x[i] = -x[n - 1 - i];
        w[i] = w[n - 1 - i];
    }
}

}  // namespace veltrane
