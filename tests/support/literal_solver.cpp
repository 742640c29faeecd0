/*
 * Computes nodes and weights one at a time from QQp, whose return value is used as the number of
 * nodes up to z. Doubling z finds upper bounds, bisection separates the nodes, and a Newton
 * iteration refines each one inside its interval. B and C carry the bounds and their counts
 * between the phases.
 */
#include "support/literal_solver.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "GAUSSCORE/definition/QQp.h"
#include "GAUSSCORE/definition/SolverContext.h"

namespace veltrane_test {

std::vector<LiteralNode> LiteralSolve(std::int32_t n, double alpha, double beta, std::int32_t flag,
                                      int max_evaluations_per_node) {
    const veltrane::SolverContext ctx{n, flag, alpha, beta};
    const bool laguerre = flag != 0;
    std::vector<double> B(static_cast<std::size_t>(n));
    std::vector<std::int32_t> C(static_cast<std::size_t>(n), 0);
    double p, q;
    std::int32_t scale;
    auto at = [](auto& v, std::int32_t i) -> auto& { return v[static_cast<std::size_t>(i)]; };

    double z = 1.0;
    std::int32_t k = 0, m = 0;
    // If QQp counts 1 at z = 2 and 3 at z = 4, B becomes 2, 4, 4 and C becomes 1, 3, 3.
    do {
        z = 2.0 * z;
        m = veltrane::QQp(ctx, z, &p, &q, &scale);
        for (std::int32_t j = k; j < m; ++j) at(B, j) = z, at(C, j) = m;
        k = m;
    } while (m < n);

    double lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        // A count above i + 1 means the interval still holds more than node i. A midpoint count of
        // at most i raises lo; otherwise the midpoint becomes the new bound.
        while (at(C, i) > i + 1) {
            z = (at(B, i) + lo) / 2.0;
            m = veltrane::QQp(ctx, z, &p, &q, &scale);
            if (m <= i) lo = z;
            for (std::int32_t j = i; j < m; ++j) at(B, j) = z, at(C, j) = m;
        }
        lo = at(B, i);
    }

    double f = alpha + 1.0;
    // The parentheses here and below fix the rounding order, so regrouping can change the weight's
    // bits.
    if (!laguerre) f = (beta + 1.0) * f;
    for (std::int32_t kk = 2; kk <= n; ++kk) {
        const double kr = kk;
        if (laguerre) {
            f = ((kr + alpha) / kr) * f;
        } else {
            const double a = kr + alpha;
            f = ((a * (kr + beta)) / (kr * (a + beta))) * f;
        }
    }

    std::vector<LiteralNode> out;
    lo = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        LiteralNode node{lo, at(B, i), false, 0.0, std::numeric_limits<double>::quiet_NaN()};
        double hi = at(B, i);
        z = (hi + lo) / 2.0;
        for (int e = 0; e < max_evaluations_per_node; ++e) {
            m = veltrane::QQp(ctx, z, &p, &q, &scale);
            bool have = false;
            double cand = 0.0, s = 0.0;
            if (q != 0.0 && !std::isnan(q)) {
                const double d = p / (-q);
                if (laguerre) {
                    cand = d + z, s = d, have = true;
                } else if (d != 1.0 && !std::isnan(d)) {
                    // With z = 1 and d = 0.5 this gives cand = 3 and s = 1.
                    cand = (d + z) / (1.0 - d), s = (z + 1.0) * d, have = true;
                }
            }
            // A NaN candidate fails both comparisons and falls through to bisection.
            if (have && lo <= cand && cand <= hi) {
                z = cand;
                if (1e-12 * std::fabs(z) > std::fabs(s)) {
                    node.ended = true;
                    break;
                }
                continue;
            }
            if (m > i) hi = z; else lo = z;
            z = (hi + lo) / 2.0;
        }
        lo = at(B, i);
        if (node.ended) {
            node.node = z;
            // p and q still belong to the point before the last step, so they are evaluated again
            // at the final z.
            veltrane::QQp(ctx, z, &p, &q, &scale);
            // Only where the plain quotient's intermediates are finite and
            // normal: elsewhere the plain arithmetic is not the reference.
            const double den = (q * q) * z;
            if (scale == 0 && std::isfinite(f) && q * q >= DBL_MIN && den >= DBL_MIN && den <= DBL_MAX) {
                node.weight = f / den;
            }
        }
        out.push_back(node);
    }
    return out;
}

}  // namespace veltrane_test
