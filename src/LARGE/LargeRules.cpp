// Every family by the O(n) method, made from the Gauss-Jacobi and
// Gauss-Laguerre rules of LargeGauss.h as the scheduled solver's families
// are made from its rules (docs/how-rules-are-computed.md):
//
// - Gauss-Jacobi: the rule itself.
// - Radau (fixed node 0): the Gauss rule of t^(alpha+1) (1-t)^beta, weights
//   kappa v_i / t_i with kappa = (alpha + 1)/(alpha + beta + 2), and
//   w_0 = n! (beta + 1)_n / ((alpha + 2)_n (alpha + beta + 2)_n).
// - Lobatto (fixed nodes 0 and 1): the Gauss rule of t^(alpha+1)
//   (1-t)^(beta+1), weights h v_i / (t_i (1 - t_i)) with
//   h = (alpha + 1)(beta + 1)/((alpha + beta + 2)(alpha + beta + 3)), and
//   w_0 = (beta + 1)/(alpha + beta + 2) n! (beta + 2)_n / ((alpha + beta + 3)_n (alpha + 2)_n),
//   w_(n+1) the same with alpha and beta exchanged (the integral of the
//   Lagrange polynomial of the end node, a Saalschuetz sum).
// - Laguerre: the rule itself.
// - Generalised Hermite: in s = t^2 the half line carries s^g e^-s with
//   g = (alpha - 1)/2; an even rule takes the Laguerre rule of g, an odd
//   one the Radau-Laguerre rule (the Gauss-Laguerre rule of g + 1 with
//   weights (g + 1) v_i / s_i, and w_0 = m! Gamma(g + 2)/Gamma(m + g + 2)
//   for the middle node 0); nodes sqrt(s), half weights, mirrored.
// - Symmetric (1 - x^2)^a: the same in s = x^2 with s^(-1/2) (1 - s)^a on
//   [0, 1] (even) or its Radau rule (odd).
// Every fixed weight is e^(its logarithm), the logarithm from log Gamma in
// double-double. The mirrored halves are copies, so the symmetric rules are
// symmetric bit for bit.
#include "LargeRules.h"

#include <cmath>
#include <limits>

#include "LARGE/LargeGauss.h"
#include "SPECIAL/Special.h"
#include "veltrane_rules.h"

namespace veltrane {
namespace large {
namespace {

using special::DD;

const DD kZero{0.0, 0.0};

// ln of a ratio of two doubles, in double-double (a / b rounded once, then
// its logarithm: ample for constants of a few roundings).
DD LogRatio(double a, double b) {
    const DD q = special::Div(DD{a, 0.0}, b);
    if (q.hi >= 0x1p-969 && q.hi <= 0x1p1000) return special::log_dd(q);
    // A quotient beyond the double range (an exponent near -1 against one
    // near the top of the range) has no double-double value to take the
    // logarithm of: the difference of the two logarithms instead.
    return special::Sub(special::log_dd(DD{a, 0.0}), special::log_dd(DD{b, 0.0}));
}

// Writes nodes and weights at an offset of the outputs.
class Writer final : public NodeSink {
public:
    Writer(double* x, double* w, double* logw, std::size_t offset) : x_(x), w_(w), logw_(logw), offset_(offset) {}
    void Put(std::size_t i, const LargeNode& node) override {
        x_[offset_ + i] = node.t.hi;
        w_[offset_ + i] = node.w;
        if (logw_ != nullptr) logw_[offset_ + i] = node.logw;
    }

private:
    double* x_;
    double* w_;
    double* logw_;
    std::size_t offset_;
};

// The positive half of a rule in s = x^2 whose m nodes go to the places
// first .. first + m - 1 and their mirror images to first - 1 .. below:
// x = sqrt(s), half of each weight (ln 2 is in the scaling already).
class SquareRootWriter final : public NodeSink {
public:
    SquareRootWriter(double* x, double* w, double* logw, std::size_t mirror_top, std::size_t first)
        : x_(x), w_(w), logw_(logw), top_(mirror_top), first_(first) {}
    void Put(std::size_t i, const LargeNode& node) override {
        // s near 1 is 1 - u exactly in double-double; either way the square
        // root of the double-double s, rounded once.
        const double xi = special::Sqrt(node.t).hi;
        x_[first_ + i] = xi;
        x_[top_ - i] = -xi;
        w_[first_ + i] = node.w;
        w_[top_ - i] = node.w;
        if (logw_ != nullptr) {
            logw_[first_ + i] = node.logw;
            logw_[top_ - i] = node.logw;
        }
    }

private:
    double* x_;
    double* w_;
    double* logw_;
    std::size_t top_;
    std::size_t first_;
};

void PutFixed(double* x, double* w, double* logw, std::size_t i, double node, DD lnw) {
    x[i] = node;
    w[i] = ExpToDouble(lnw);
    if (logw != nullptr) logw[i] = special::ToDouble(lnw);
}

// ln of n! (b)_n / ((c)_n (d)_n) = ln Gamma(n+1) + [ln Gamma(b+n) - ln Gamma(b)] - ... .
DD LogPochhammerQuotient(double n, double b, double c, double d) {
    const DD num = special::Add(special::lgamma_dd(special::TwoSum(n, 1.0)), LogGammaStep(b, n));
    return special::Sub(num, special::Add(LogGammaStep(c, n), LogGammaStep(d, n)));
}

}  // namespace

int LargeRule(int family, std::size_t n, const double* parameters, double* x, double* w, double* logw) {
    const veltrane_family_info* info = veltrane_family(family);
    if (info == nullptr) return VELTRANE_EBADFAMILY;
    const std::size_t total = n + info->fixed_nodes;
    const bool logs = logw != nullptr;
    const double ln2 = 0x1.62e42fefa39efp-1;
    bool ok = true;
    switch (family) {
        case VELTRANE_FAMILY_JACOBI: {
            if (n == 0) break;
            Writer out(x, w, logw, 0);
            ok = LargeJacobi(n, parameters[0], parameters[1], WeightScaling{kZero, 0, 0}, logs, out);
            break;
        }
        case VELTRANE_FAMILY_RADAU: {
            const double alpha = parameters[0];
            const double beta = parameters[1];
            const double a = alpha + 1.0;
            const double b = beta + 1.0;
            const double ab2 = a + b;
            const double dn = static_cast<double>(n);
            PutFixed(x, w, logw, 0, 0.0, LogPochhammerQuotient(dn, b, a + 1.0, ab2));
            if (n == 0) break;
            Writer out(x, w, logw, 1);
            ok = LargeJacobi(n, a, beta, WeightScaling{LogRatio(a, ab2), 1, 0}, logs, out);
            break;
        }
        case VELTRANE_FAMILY_LOBATTO: {
            const double alpha = parameters[0];
            const double beta = parameters[1];
            const double a = alpha + 1.0;
            const double b = beta + 1.0;
            const double ab2 = a + b;
            const double ab3 = ab2 + 1.0;
            const double dn = static_cast<double>(n);
            PutFixed(x, w, logw, 0, 0.0,
                     special::Add(LogRatio(b, ab2), LogPochhammerQuotient(dn, b + 1.0, ab3, a + 1.0)));
            PutFixed(x, w, logw, n + 1, 1.0,
                     special::Add(LogRatio(a, ab2), LogPochhammerQuotient(dn, a + 1.0, ab3, b + 1.0)));
            if (n == 0) break;
            // h = (a b) / (ab2 ab3), its logarithm from two ratios.
            const DD lnh = special::Add(LogRatio(a, ab2), LogRatio(b, ab3));
            Writer out(x, w, logw, 1);
            ok = LargeJacobi(n, a, b, WeightScaling{lnh, 1, 1}, logs, out);
            break;
        }
        case VELTRANE_FAMILY_LAGUERRE: {
            if (n == 0) break;
            Writer out(x, w, logw, 0);
            ok = LargeLaguerre(n, parameters[0] + 1.0, WeightScaling{kZero, 0, 0}, logs, out);
            break;
        }
        case VELTRANE_FAMILY_HERMITE: {
            // In s = t^2 the half line carries s^g e^-s, g = (alpha - 1)/2;
            // g + 1 = (alpha + 1)/2 is formed as that, exact for alpha in
            // [-1, -1/2] (Sterbenz): from the rounded g it would be off by
            // 2e-13 of itself at alpha = -0.999, and every weight with it.
            const double g1 = (parameters[0] + 1.0) / 2.0;
            const std::size_t m = n / 2;
            const DD half{-ln2, -0x1.abc9e3b39803fp-56};
            const double dm = static_cast<double>(m);
            if (n % 2 == 1) {
                // The Radau-Laguerre rule: the Gauss rule of s^(g+1) e^-s
                // (a = g + 2), weights (g + 1) v_i / s_i, and the fixed
                // weight m! Gamma(g + 2) / Gamma(m + g + 2).
                const double g2 = g1 + 1.0;
                PutFixed(x, w, logw, m, 0.0,
                         special::Sub(special::Add(special::lgamma_dd(special::TwoSum(dm, 1.0)),
                                                   special::lgamma_dd(DD{g2, 0.0})),
                                      special::lgamma_dd(special::TwoSum(dm, g2))));
                if (m == 0) break;
                SquareRootWriter out(x, w, logw, m - 1, m + 1);
                ok = LargeLaguerre(m, g2, WeightScaling{special::Add(half, special::log_dd(DD{g1, 0.0})), 1, 0}, logs,
                                   out);
            } else {
                if (m == 0) break;
                SquareRootWriter out(x, w, logw, m - 1, m);
                ok = LargeLaguerre(m, g1, WeightScaling{half, 0, 0}, logs, out);
            }
            break;
        }
        case VELTRANE_FAMILY_SYMMETRIC: {
            const double av = parameters[0];
            const std::size_t m = n / 2;
            const DD half{-ln2, -0x1.abc9e3b39803fp-56};
            const double b = av + 1.0;
            if (n % 2 == 1) {
                // The Radau rule of s^(-1/2) (1 - s)^a: alpha + 1 = 1/2.
                const double ab2 = 0.5 + b;
                PutFixed(x, w, logw, m, 0.0, LogPochhammerQuotient(static_cast<double>(m), b, 1.5, ab2));
                if (m == 0) break;
                SquareRootWriter out(x, w, logw, m - 1, m + 1);
                ok = LargeJacobi(m, 0.5, av, WeightScaling{special::Add(half, LogRatio(0.5, ab2)), 1, 0}, logs, out);
            } else {
                if (m == 0) break;
                SquareRootWriter out(x, w, logw, m - 1, m);
                ok = LargeJacobi(m, -0.5, av, WeightScaling{half, 0, 0}, logs, out);
            }
            break;
        }
        default:
            ok = false;
            break;
    }
    // Every node finite, every weight finite and not negative, every
    // log-weight finite: otherwise (a fixed weight whose log-gamma terms
    // overflow, say) the rule is not resolved.
    for (std::size_t i = 0; ok && i < total; ++i) {
        ok = std::isfinite(x[i]) && w[i] >= 0.0 && std::isfinite(w[i]) && (!logs || std::isfinite(logw[i]));
    }
    if (!ok) {
        for (std::size_t i = 0; i < total; ++i) {
            x[i] = std::numeric_limits<double>::quiet_NaN();
            w[i] = std::numeric_limits<double>::quiet_NaN();
            if (logs) logw[i] = std::numeric_limits<double>::quiet_NaN();
        }
        return VELTRANE_EUNRESOLVED;
    }
    return VELTRANE_OK;
}

}  // namespace large
}  // namespace veltrane
