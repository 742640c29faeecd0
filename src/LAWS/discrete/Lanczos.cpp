// The Lanczos process for a discrete law, by plane rotations (Gragg and
// Harrod, Numer. Math. 44, 1984; Gautschi's OPQ routine lanczos).
//
// The Jacobi matrix of the law of points x_1 .. x_N with probabilities
// w_1 .. w_N is the tridiagonal matrix orthogonally similar to
// diag(x_j) whose first row of the similarity is sqrt(w). It is built by
// adding one point at a time: with the matrix T_(j-1) of the first j - 1
// points bordered by the new point, a sequence of rotations, each acting
// on rows k and k+1 with the bulge passed downward, restores the
// tridiagonal form. In the form used here every rotation is carried by
// the squares of its cosine and sine (gam, sig) and the state is
// alpha_k (p0) and beta_k (p1) themselves, so no square root is taken:
//     rho = beta_k + pn,    gam = beta_k / rho,    sig = pn / rho,
//     t'  = sig (alpha_k - x) - gam t,   alpha_k <- alpha_k - (t' - t),
//     pn  = t'^2 / sig (or, where sig = 0, the previous sig times beta_k),
//     beta_k <- gam_previous rho.
// The bulge only moves down, so rows k < n never depend on rows k >= n:
// stopping each sweep at row n gives the leading n coefficients exactly as
// the full sweep would, in O(N n) operations. All of it runs in
// double-double; rotations are orthogonal, so the process is stable (the
// coefficients are those of a law within a few units of 2^-106 of the
// given one, relative to its scale).
#include <cstddef>

#include "LAWS/discrete/DiscreteLaw.h"

namespace veltrane {
namespace laws {

using special::DD;

void LanczosCoefficients(std::size_t n, const WeightedPoint* points, std::size_t count, DD* alpha, DD* beta) {
    const DD zero{0.0, 0.0};
    const DD one{1.0, 0.0};
    for (std::size_t j = 0; j < count; ++j) {
        const double point = points[j].x;
        DD pn = points[j].p;
        DD gam = one;
        DD sig = zero;
        DD t = zero;
        if (j < n) {
            alpha[j] = DD{point, 0.0};
            beta[j] = zero;
        }
        const std::size_t rows = j + 1 < n ? j + 1 : n;
        for (std::size_t k = 0; k < rows; ++k) {
            const DD rho = special::Add(beta[k], pn);
            const DD carried = special::Mul(gam, rho);
            const DD previous_sig = sig;
            if (rho.hi <= 0.0) {
                gam = one;
                sig = zero;
            } else {
                gam = special::Div(beta[k], rho);
                sig = special::Div(pn, rho);
            }
            const DD next_t =
                special::Sub(special::Mul(sig, special::Add(alpha[k], -point)), special::Mul(gam, t));
            alpha[k] = special::Sub(alpha[k], special::Sub(next_t, t));
            t = next_t;
            pn = sig.hi <= 0.0 ? special::Mul(previous_sig, beta[k]) : special::Div(special::Square(t), sig);
            beta[k] = carried;
        }
    }
}

}  // namespace laws
}  // namespace veltrane
