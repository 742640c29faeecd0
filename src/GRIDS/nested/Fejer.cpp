// Nested points for a beta law: the interior Chebyshev points of Fejer's
// second rule, with the law's own interpolatory weights.
//
// Level l has the n = 2^l - 1 points x_k = cos(k pi / 2^l), k = 1 .. n, the
// zeros of the Chebyshev polynomial U_n; level l's are the even k of level
// l + 1, so the points nest, and none is an end of the interval (where a
// beta density with a or b below 1 is infinite and f often is too). In T:
//   a == b (T on [-1, 1]):  T = x = sinpi(1/2 - k/2^l),
//   a != b (T on [0, 1]):   T = (1 - x)/2 = sinpi(k/2^(l+1))^2,
// with the argument k/2^l exact (the same double at every level where the
// point appears), so a point has the same bits at every level; the first
// form is exactly odd about k = 2^(l-1), so a symmetric law's points are
// symmetric and include T = 0.
//
// The weights are w_i = E[l_i(T)], l_i the Lagrange basis of the n points
// (degree n - 1 = 2^l - 2), taken by the law's Gauss rule of g = 2^(l-1)
// nodes y_q, W_q (exact to degree 2g - 1 = n): w_i = sum_q W_q l_i(y_q).
// l_i is evaluated in the barycentric form
//   l_i(y) = (lambda_i / (y - x_i)) / sum_k lambda_k / (y - x_k),
// lambda_k = (-1)^k sin^2(k pi / 2^l) (the points' barycentric weights up
// to a common factor, which cancels), l_i(y) = [y == x_i] where y is a
// node. The rule integrates every polynomial of degree n - 1 (n for a
// symmetric law) exactly; its weights sum to 1 up to rounding.
//
// Workspace: lambda (n doubles), then the Gauss rule (g nodes, g weights).
#include <cstddef>

#include "GRIDS/GridLaws.h"
#include "Interpolatory.h"
#include "NestedSequences.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace grids {
namespace {

constexpr std::size_t kLevels = 8;

// The point k of level l (1 <= k < 2^l) in T; every operation on the
// argument is exact (powers of two, integers below 2^9).
double Point(bool symmetric, std::size_t k, std::size_t level) {
    const double denom = static_cast<double>(std::size_t{1} << level);
    const double kk = static_cast<double>(k);
    if (symmetric) return special::sinpi((denom / 2.0 - kk) / denom);  // exact argument
    const double s = special::sinpi(kk / (2.0 * denom));
    return s * s;
}

// The level's points in order of first appearance: level 1's, then each
// level's new points (odd k) ascending in T. Position p of level l holds
// k(p); symmetric points ascend as k descends, the others as k ascends.
std::size_t PointIndex(bool symmetric, std::size_t p, std::size_t level) {
    // Level m's new points are the odd k of 2^m, 2^(m-1) of them, after the
    // 2^(m-1) - 1 of the levels below.
    std::size_t m = 1;
    while ((std::size_t{1} << m) - 1 <= p) ++m;
    const std::size_t r = p - ((std::size_t{1} << (m - 1)) - 1);  // r-th new point of level m
    const std::size_t j = symmetric ? (std::size_t{1} << (m - 1)) - 1 - r : r;
    const std::size_t k_at_m = 2 * j + 1;
    return k_at_m << (level - m);  // the same point as k of level l
}

}  // namespace

std::size_t FejerLevels() { return kLevels; }

std::size_t FejerCount(std::size_t level) {
    return level == 0 || level > kLevels ? 0 : (std::size_t{1} << level) - 1;
}

std::size_t FejerWorkSize(std::size_t level) {
    if (level == 0) return 0;
    const std::size_t n = FejerCount(level), g = (n + 1) / 2;
    return (n + 2 * g) * sizeof(double);
}

int FejerRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work) {
    const bool symmetric = law.a == law.b;
    const std::size_t n = FejerCount(level), g = (n + 1) / 2;
    double* lambda = static_cast<double*>(work);
    double* y = lambda + n;
    double* weight = y + g;
    for (std::size_t p = 0; p < n; ++p) {
        const std::size_t k = PointIndex(symmetric, p, level);
        t[p] = Point(symmetric, k, level);
        const double s = special::sinpi(static_cast<double>(k) / static_cast<double>(std::size_t{1} << level));
        lambda[p] = (k % 2 == 0 ? s : -s) * s;
    }
    if (const int status = LawRule(law, g, y, weight)) return status;
    InterpolatoryWeights(t, lambda, n, y, weight, g, w);
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
