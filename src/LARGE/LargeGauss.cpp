// Gauss-Jacobi and Gauss-Laguerre rules from the zeros the march finds.
//
// Jacobi. With y(t) = 2F1(-n, n + alpha + beta + 1; alpha + 1; t) (y(0) = 1)
// the weights of the normalised rule of t^alpha (1 - t)^beta are
//   v_i = K / (t_i (1 - t_i) y'(t_i)^2),
//   K = Gamma(n + 1) Gamma(alpha + 1) Gamma(n + beta + 1) Gamma(alpha + beta + 2)
//       / (Gamma(n + alpha + 1) Gamma(beta + 1) Gamma(n + alpha + beta + 1)),
// the classical Christoffel numbers on [-1, 1] carried to [0, 1] and
// divided by the mass B(alpha + 1, beta + 1). The zeros below the middle
// of the oscillating range come from the march in t from 0, the others
// from the march in 1 - t from 1, where the polynomial is that of the exchanged exponents and K
// has alpha and beta exchanged: each node is then found where its own end
// keeps it, and 1 - t of the upper nodes (which decides their weights) is
// never formed by cancellation.
//
// Laguerre. With y(t) = 1F1(-n; alpha + 1; t),
//   v_i = K / (t_i y'(t_i)^2),  K = Gamma(n + 1) Gamma(alpha + 1) / Gamma(n + alpha + 1).
//
// Weights. The march gives F = q(t_i) y'(t_i)^2 = f 2^fe at each zero
// (q = t (1 - t), or t), so v_i = K / F. With C = e^lnscale K = C_m 2^(C_e)
// (the exponential taken once per rule), a weight is
//   w_i = (C_m / (f t^p (1-t)^q)) 2^(C_e - fe),
// a few roundings in double and one final scaling rounded once, so that a
// subnormal weight is the rounded true one and only weights below the
// subnormals are 0. The logarithm is formed as
//   ln w_i = (ln C - fe ln 2) - ln(f t^p (1-t)^q),
// the first part in double-double (ln C and fe ln 2 reach 10^6 and more at
// large n, and cancel), the second one logarithm of a double.
#include "LARGE/LargeGauss.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "LARGE/RootMarch.h"
#include "LARGE/StartValue.h"
#include "SPECIAL/ExpCore.h"
#include "SPECIAL/Ln2.h"
#include "SPECIAL/Scaling.h"
#include "SPECIAL/Special.h"

namespace veltrane {
namespace large {

using special::DD;

DD LogGammaStep(double x, double y) {
    // ln Gamma(x + 0) - ln Gamma(x) is exactly 0, also where ln Gamma(x)
    // overflows (x near the top of the double range) and the difference
    // would be inf - inf.
    if (y == 0.0) return DD{0.0, 0.0};
    return special::Sub(special::lgamma_dd(special::TwoSum(x, y)), special::lgamma_dd(DD{x, 0.0}));
}

double ExpToDouble(DD v) {
    // A logarithm that is not finite (parameters whose log-gamma terms
    // overflow) has no reduction: NaN stays NaN, +inf gives inf, and the
    // caller refuses the rule.
    if (!(v.hi == v.hi)) return v.hi;
    if (v.hi < -800.0) return 0.0;
    if (v.hi > 800.0) return std::numeric_limits<double>::infinity();
    const special::Reduced red = special::ReduceByLn2(v);
    const DD e = special::Add(special::ExpM1Reduced(red.r), 1.0);
    return special::ScaleToDouble(e, static_cast<int>(red.k));
}

namespace {

// Turns the march's zeros into nodes: the weight constant prepared once.
class Weigher {
public:
    Weigher(DD lnc, const WeightScaling& s, bool logs) : lnc_(lnc), p_(s.p), q_(s.q), logs_(logs) {
        if (std::fabs(lnc.hi) < 0x1p20) {
            const special::Reduced red = special::ReduceByLn2(lnc);
            cm_ = special::ToDouble(special::Add(special::ExpM1Reduced(red.r), 1.0));
            ce_ = static_cast<std::int64_t>(red.k);
        } else {
            // No reduction for a constant that is not finite or beyond any
            // double: the weights come out NaN and the rule is refused.
            cm_ = std::numeric_limits<double>::quiet_NaN();
            ce_ = 0;
        }
    }

    // t, u = 1 - t (u = 0: no such factor), F = q y'^2 = f 2^fe.
    LargeNode Node(DD t, DD u, double f, std::int64_t fe) const {
        // Grouping fixed: the product is formed in this order.
        double v = f;
        if (p_ == 1) v = v * t.hi;
        if (q_ == 1) v = v * u.hi;
        LargeNode node;
        node.t = t;
        node.u = u;
        const double r = cm_ / v;
        const int kr = special::ExponentOf(r);
        const std::int64_t k = ce_ + kr - fe;
        if (k < -2200) {
            node.w = 0.0;
        } else if (k > 2200) {
            node.w = special::kInf;
        } else {
            node.w = special::ScaleToDouble(DD{r * special::Pow2(-kr), 0.0}, static_cast<int>(k));
        }
        node.logw = 0.0;
        if (logs_) {
            const double de = static_cast<double>(fe);
            const DD e_ln2 = special::Add(special::TwoProd(de, special::kLn2Hi), special::TwoProd(de, special::kLn2Mid));
            const DD head = special::Sub(lnc_, e_ln2);
            node.logw = special::ToDouble(special::Add(head, -special::log(v)));
        }
        return node;
    }

private:
    DD lnc_;
    int p_;
    int q_;
    bool logs_;
    double cm_;
    std::int64_t ce_;
};

// ln K of the Jacobi rule (a = alpha + 1, b = beta + 1).
DD LogJacobiConstant(double n, double a, double b) {
    using special::Add;
    using special::lgamma_dd;
    using special::Sub;
    using special::TwoSum;
    const DD ab = TwoSum(a, b);
    const DD up = Add(Add(Sub(lgamma_dd(TwoSum(n, 1.0)), lgamma_dd(TwoSum(n, a))), lgamma_dd(DD{a, 0.0})),
                      Sub(lgamma_dd(TwoSum(n, b)), lgamma_dd(DD{b, 0.0})));
    return Add(up, Sub(lgamma_dd(ab), lgamma_dd(Add(ab, n - 1.0))));
}

class LowerSide final : public ZeroSink {
public:
    LowerSide(const Weigher& weigher, NodeSink& sink) : weigher_(weigher), sink_(sink) {}
    void Take(std::size_t index, const MarchedZero& z) override {
        sink_.Put(index, weigher_.Node(z.t, z.one_minus_t, z.f, z.fe));
        last = z.t;
    }
    DD last{0.0, 0.0};

private:
    const Weigher& weigher_;
    NodeSink& sink_;
};

class UpperSide final : public ZeroSink {
public:
    UpperSide(const Weigher& weigher, NodeSink& sink, std::size_t n) : weigher_(weigher), sink_(sink), n_(n) {}
    void Take(std::size_t index, const MarchedZero& z) override {
        // The march ran in 1 - t: its t is this rule's 1 - t.
        sink_.Put(n_ - 1 - index, weigher_.Node(z.one_minus_t, z.t, z.f, z.fe));
        first = z.one_minus_t;
    }
    DD first{1.0, 0.0};

private:
    const Weigher& weigher_;
    NodeSink& sink_;
    std::size_t n_;
};

}  // namespace

bool LargeJacobi(std::size_t n, double alpha, double beta, const WeightScaling& scaling, bool logs,
                 NodeSink& sink) {
    const double dn = static_cast<double>(n);
    // alpha + 1 is exact for alpha in [-1, -1/2] (Sterbenz), where it matters.
    const double a = alpha + 1.0;
    const double b = beta + 1.0;
    const DD mu = special::TwoSum(a, b);
    const double g = special::ToDouble(special::Add(mu, dn - 1.0));
    const HypergeometricOde from0{dn, a, b, g, 1.0, mu.hi, mu.lo};
    const HypergeometricOde from1{dn, b, a, g, 1.0, mu.hi, mu.lo};
    // The lower march takes the zeros below the middle of the oscillating
    // range (between the two turning points), the upper one the others:
    // neither crosses the other end's layer, where the polynomial it
    // follows decays and its amplitude would be lost to cancellation.
    const double split = 0.5 * (TurningPoint(from0) + (1.0 - TurningPoint(from1)));

    const Weigher low(special::Add(scaling.lnscale, LogJacobiConstant(dn, a, b)), scaling, logs);
    LowerSide left(low, sink);
    std::size_t lower = 0;
    if (!MarchZeros(from0, n, split, left, &lower)) return false;

    // In the upper march t and 1 - t change places; UpperSide hands
    // Weigher::Node this rule's t and 1 - t, so p and q keep their roles.
    const Weigher high(special::Add(scaling.lnscale, LogJacobiConstant(dn, b, a)), scaling, logs);
    UpperSide right(high, sink, n);
    std::size_t upper = 0;
    if (!MarchZeros(from1, n - lower, 2.0, right, &upper) || upper != n - lower) return false;
    return lower == 0 || upper == 0 || special::Less(left.last, right.first);
}

bool LargeLaguerre(std::size_t n, double a, const WeightScaling& scaling, bool logs, NodeSink& sink) {
    const double dn = static_cast<double>(n);
    const DD lnk = special::Sub(special::Add(special::lgamma_dd(special::TwoSum(dn, 1.0)), special::lgamma_dd(DD{a, 0.0})),
                                special::lgamma_dd(special::TwoSum(dn, a)));
    const Weigher weigher(special::Add(scaling.lnscale, lnk), scaling, logs);
    LowerSide side(weigher, sink);
    std::size_t taken = 0;
    return MarchZeros(HypergeometricOde{dn, a, 0.0, 1.0, 0.0, 1.0, 0.0}, n, special::kInf, side, &taken) && taken == n;
}

}  // namespace large
}  // namespace veltrane
