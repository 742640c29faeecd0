// Gauss rules of t^g on [0, 1] in double-double.
//
// Method:
//  1. Starting nodes: the library's own Gauss-Jacobi rule of t^g.hi in
//     double (JACOBI/Jacobi), within a few ulps.
//  2. The monic recurrence of t^g on [0, 1] in closed form, the Jacobi
//     coefficients of (1 + x)^g on [-1, 1] mapped by t = (1 + x)/2:
//         a_k = (1 + g^2 / ((2k + g)(2k + g + 2))) / 2   (a_0 = (g + 1)/(g + 2)),
//         b_k = k^2 (k + g)^2 / ((2k + g)^2 (2k + g + 1)(2k + g - 1)),  k >= 1,
//     every operation in double-double with g itself double-double (an
//     exponent such as c - 1 is exact as TwoSum(c, -1)).
//  3. Newton on pi_m(t) in double-double, its derivative by the
//     differentiated recurrence; three steps take a node within a few ulps
//     of double to the rounding of double-double (quadratic convergence:
//     2^-50 -> 2^-100 -> below it), the third a safety margin.
//  4. Weights by Christoffel's sum, w_i = mu_0 / sum_{k<m} pi_k(t_i)^2 / B_k
//     with B_k = b_1 ... b_k and mu_0 = 1/(g + 1): positive terms, no
//     cancellation.
#include "LAWS/stieltjes/PanelRule.h"

#include "JACOBI/JacobiRules.h"

namespace veltrane {
namespace laws {

namespace {

struct Recurrence {
    DD a[kMaxPanelNodes];
    DD b[kMaxPanelNodes];  // b[0] unused
};

void JacobiRecurrence(int m, DD g, Recurrence* r) {
    r->a[0] = (g + 1.0) / (g + 2.0);
    for (int k = 1; k < m; ++k) {
        const double kk = static_cast<double>(k);
        const DD s = g + 2.0 * kk;  // 2k + g
        r->a[k] = (1.0 + (g * g) / (s * (s + 2.0))) * 0.5;
        const DD kg = g + kk;
        r->b[k] = (kk * kk) * (kg * kg) / ((s * s) * ((s + 1.0) * (s - 1.0)));
    }
}

}  // namespace

void PanelRule(int m, DD g, DD* t, DD* w) {
    double td[kMaxPanelNodes];
    double wd[kMaxPanelNodes];
    Jacobi(m, g.hi, 0.0, td, wd);
    Recurrence r;
    JacobiRecurrence(m, g, &r);
    const DD mu0 = 1.0 / (g + 1.0);
    for (int i = 0; i < m; ++i) {
        DD x = D(td[i]);
        for (int step = 0; step < 3; ++step) {
            DD p0 = D(1.0), p1 = x - r.a[0];
            DD d0 = D(0.0), d1 = D(1.0);
            for (int k = 1; k < m; ++k) {
                const DD xa = x - r.a[k];
                const DD p2 = xa * p1 - r.b[k] * p0;
                const DD d2 = p1 + xa * d1 - r.b[k] * d0;
                p0 = p1;
                p1 = p2;
                d0 = d1;
                d1 = d2;
            }
            x = x - p1 / d1;
        }
        // Christoffel's sum at the polished node.
        DD p0 = D(1.0), p1 = x - r.a[0];
        DD sum = D(1.0);
        DD norm = D(1.0);
        for (int k = 1; k < m; ++k) {
            norm = norm * r.b[k];
            sum = sum + (p1 * p1) / norm;
            const DD p2 = (x - r.a[k]) * p1 - r.b[k] * p0;
            p0 = p1;
            p1 = p2;
        }
        t[i] = x;
        w[i] = mu0 / sum;
    }
}

}  // namespace laws
}  // namespace veltrane
