// The expectations' battery of integrands, shared by bench/expect_battery.cpp
// and bench/expect_tasmanian.cpp.
//
// Integrands. Genz's six families on d uniform laws on [0, 1] (u in
// [0, 1]^d, c_k > 0 scaled so that sum c_k = b, w_k in [0, 1]):
//   oscillatory    cos(2 pi w_1 + sum c_k u_k)              b = 9
//   product peak   prod (c_k^-2 + (u_k - w_k)^2)^-1         b = 7.25
//   corner peak    (1 + sum c_k u_k)^-(d + 1)               b = 1.85
//   Gaussian       exp(-sum c_k^2 (u_k - w_k)^2)            b = 7.03
//   continuous     exp(-sum c_k |u_k - w_k|)                b = 20.4
//   discontinuous  0 where u_1 > w_1 or u_2 > w_2, else exp(sum c_k u_k)   b = 4.3
// (the difficulties b of Barthelmann, Novak and Ritter), in d = 2, 5 and 10,
// three draws each of c and w from a fixed seed (splitmix64); and on other
// laws: prod_6 1/(1 + U_k^2/2) (uniform); sqrt(G) e^-U, G ~ Gamma(0.7);
// 1[X1 + X2 > 0] for X1 ~ N(0.1, 1), X2 ~ N(0, 1) (a jump no grid
// resolves); exp(a.X) and cos(a.X) over d = 5 and 10 standard normals (a
// drawn, |a| about 1.5); cos(X1 + ... + Xd) over d = 1, 2, 3 standard
// normals and cos X e^(-G/10) (1 + B)^2 over a normal, a gamma and a beta
// law (where the normal's nested levels end first). Every true value is a closed form, evaluated in long
// double (corner peak: the alternating sum over the vertices,
// (d! prod c_k)^-1 sum_v (-1)^|v| / (1 + c.v), whose cancellation costs
// under two digits here).
#ifndef VELTRANE_BENCH_EXPECTCASES_H
#define VELTRANE_BENCH_EXPECTCASES_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "veltrane_grids.h"

namespace veltrane_bench {

struct Case {
    std::string name;
    std::size_t d;
    std::vector<veltrane_law> laws;
    int family;  // 0..5 Genz, 6.. the others
    std::vector<double> c, w;
    long double exact;
    bool smooth;        // part 1
    bool resolvable;    // an unresolvable one should never claim convergence
};

// splitmix64, the fixed seed's stream of doubles in [0, 1).
struct Random {
    std::uint64_t state;
    double Next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z = z ^ (z >> 31);
        return static_cast<double>(z >> 11) * 0x1p-53;
    }
};

constexpr const char* kGenz[] = {"oscillatory", "product peak", "corner peak", "Gaussian", "continuous", "discontinuous"};
constexpr double kDifficulty[] = {9.0, 7.25, 1.85, 7.03, 20.4, 4.3};
constexpr long double kPi = 3.141592653589793238462643383279502884L;

inline double Genz(const Case& c, const double* u) {
    const std::size_t d = c.d;
    double s = 0.0, p = 1.0;
    switch (c.family) {
        case 0:
            for (std::size_t k = 0; k < d; ++k) s += c.c[k] * u[k];
            return std::cos(2.0 * 3.141592653589793 * c.w[0] + s);
        case 1:
            for (std::size_t k = 0; k < d; ++k) p /= 1.0 / (c.c[k] * c.c[k]) + (u[k] - c.w[k]) * (u[k] - c.w[k]);
            return p;
        case 2:
            for (std::size_t k = 0; k < d; ++k) s += c.c[k] * u[k];
            return std::pow(1.0 + s, -static_cast<double>(d + 1));
        case 3:
            for (std::size_t k = 0; k < d; ++k) s += c.c[k] * c.c[k] * (u[k] - c.w[k]) * (u[k] - c.w[k]);
            return std::exp(-s);
        case 4:
            for (std::size_t k = 0; k < d; ++k) s += c.c[k] * std::fabs(u[k] - c.w[k]);
            return std::exp(-s);
        default:
            if (u[0] > c.w[0] || (d > 1 && u[1] > c.w[1])) return 0.0;
            for (std::size_t k = 0; k < d; ++k) s += c.c[k] * u[k];
            return std::exp(s);
    }
}

inline long double GenzExact(int family, const std::vector<double>& c, const std::vector<double>& w) {
    const std::size_t d = c.size();
    long double p = 1.0L;
    switch (family) {
        case 0: {
            // Re e^(i 2 pi w_1) prod (e^(i c) - 1)/(i c) = prod (2 sin(c/2)/c) cos(2 pi w_1 + sum c/2).
            long double phase = 2.0L * kPi * w[0];
            for (std::size_t k = 0; k < d; ++k) {
                p *= 2.0L * std::sin(0.5L * c[k]) / c[k];
                phase += 0.5L * c[k];
            }
            return p * std::cos(phase);
        }
        case 1:
            for (std::size_t k = 0; k < d; ++k)
                p *= c[k] * (std::atan(static_cast<long double>(c[k]) * (1.0L - w[k])) +
                             std::atan(static_cast<long double>(c[k]) * w[k]));
            return p;
        case 2: {
            long double sum = 0.0L, scale = 1.0L;
            for (std::size_t k = 0; k < d; ++k) scale *= static_cast<long double>(k + 1) * c[k];
            for (std::uint64_t v = 0; v < (std::uint64_t{1} << d); ++v) {
                long double dot = 1.0L;
                int bits = 0;
                for (std::size_t k = 0; k < d; ++k)
                    if (v >> k & 1) {
                        dot += c[k];
                        ++bits;
                    }
                sum += (bits % 2 ? -1.0L : 1.0L) / dot;
            }
            return sum / scale;
        }
        case 3:
            for (std::size_t k = 0; k < d; ++k)
                p *= std::sqrt(kPi) / (2.0L * c[k]) *
                     (std::erf(static_cast<long double>(c[k]) * (1.0L - w[k])) +
                      std::erf(static_cast<long double>(c[k]) * w[k]));
            return p;
        case 4:
            for (std::size_t k = 0; k < d; ++k)
                p *= (2.0L - std::exp(-static_cast<long double>(c[k]) * w[k]) -
                      std::exp(-static_cast<long double>(c[k]) * (1.0L - w[k]))) /
                     c[k];
            return p;
        default:
            for (std::size_t k = 0; k < d; ++k) {
                const long double top = k < 2 ? static_cast<long double>(w[k]) : 1.0L;
                p *= std::expm1(static_cast<long double>(c[k]) * top) / c[k];
            }
            return p;
    }
}

// The cases on other laws (family 6..).
inline double Other(const Case& c, const double* x) {
    double s = 0.0, p = 1.0;
    switch (c.family) {
        case 6:  // prod 1/(1 + U^2/2)
            for (std::size_t k = 0; k < c.d; ++k) p /= 1.0 + 0.5 * x[k] * x[k];
            return p;
        case 7: return std::sqrt(x[0]) * std::exp(-x[1]);  // sqrt(G) e^-U
        case 8: return x[0] + x[1] > 0.0 ? 1.0 : 0.0;     // 1[X1 + X2 > 0]
        case 9:                                           // exp(a.X), normal
            for (std::size_t k = 0; k < c.d; ++k) s += c.c[k] * x[k];
            return std::exp(s);
        case 10:  // cos(a.X), normal
        case 11:  // cos(X1 + ... + Xd), normal
            for (std::size_t k = 0; k < c.d; ++k) s += c.c[k] * x[k];
            return std::cos(s);
        default:  // cos X e^(-G/10) (1 + B)^2
            return std::cos(x[0]) * std::exp(-0.1 * x[1]) * (1.0 + x[2]) * (1.0 + x[2]);
    }
}

inline double Value(const Case& c, const double* x) { return c.family < 6 ? Genz(c, x) : Other(c, x); }

inline std::vector<Case> Battery() {
    std::vector<Case> cases;
    Random random{20270103};
    const veltrane_law uniform = {VELTRANE_LAW_UNIFORM, 0, 0, 0, 1}, norm = {VELTRANE_LAW_NORM, 0, 0, 0, 1};
    for (int family = 0; family < 6; ++family)
        for (std::size_t d : {std::size_t{2}, std::size_t{5}, std::size_t{10}})
            for (int draw = 0; draw < 3; ++draw) {
                Case c;
                c.family = family;
                c.d = d;
                c.laws.assign(d, uniform);
                c.c.resize(d);
                c.w.resize(d);
                double sum = 0.0;
                for (std::size_t k = 0; k < d; ++k) {
                    c.c[k] = random.Next() + 0.05;  // kept away from 0
                    c.w[k] = random.Next();
                    sum += c.c[k];
                }
                for (std::size_t k = 0; k < d; ++k) c.c[k] *= kDifficulty[family] / sum;
                c.exact = GenzExact(family, c.c, c.w);
                c.smooth = family < 4;
                c.resolvable = family != 5;
                c.name = std::string(kGenz[family]) + ", d = " + std::to_string(d) + " #" + std::to_string(draw + 1);
                cases.push_back(c);
            }
    {
        Case c;
        c.family = 6;
        c.d = 6;
        c.laws.assign(6, uniform);
        c.exact = std::pow(std::sqrt(2.0L) * std::atan(1.0L / std::sqrt(2.0L)), 6.0L);
        c.smooth = true;
        c.resolvable = true;
        c.name = "prod_6 1/(1 + U^2/2)";
        cases.push_back(c);
    }
    {
        Case c;
        c.family = 7;
        c.d = 2;
        c.laws = {{VELTRANE_LAW_GAMMA, 0.7, 0, 0, 1}, uniform};
        c.exact = std::exp(std::lgamma(1.2L) - std::lgamma(0.7L)) * -std::expm1(-1.0L);
        c.smooth = false;
        c.resolvable = true;
        c.name = "sqrt(G) e^-U, G ~ Gamma(0.7)";
        cases.push_back(c);
    }
    {
        Case c;
        c.family = 8;
        c.d = 2;
        c.laws = {{VELTRANE_LAW_NORM, 0, 0, 0.1, 1}, norm};
        c.exact = 0.5L * std::erfc(-0.05L);  // Phi(0.1 / sqrt 2)
        c.smooth = false;
        c.resolvable = false;
        c.name = "1[X1 + X2 > 0], N(0.1, 1), N(0, 1)";
        cases.push_back(c);
    }
    for (int family : {9, 10})
        for (std::size_t d : {std::size_t{5}, std::size_t{10}}) {
            Case c;
            c.family = family;
            c.d = d;
            c.laws.assign(d, norm);
            c.c.resize(d);
            long double s2 = 0.0L;
            for (std::size_t k = 0; k < d; ++k) {
                c.c[k] = (random.Next() + 0.2) * 1.5 / std::sqrt(static_cast<double>(d));
                s2 += static_cast<long double>(c.c[k]) * c.c[k];
            }
            c.exact = family == 9 ? std::exp(0.5L * s2) : std::exp(-0.5L * s2);
            c.smooth = true;
            c.resolvable = true;
            c.name = std::string(family == 9 ? "exp(a.X)" : "cos(a.X)") + ", normal, d = " + std::to_string(d);
            cases.push_back(c);
        }
    // Few normal laws, where the normal's nested sequence (35 nodes at its
    // last level) ends before the run does: cos(X1 + ... + Xd), E =
    // e^(-d/2), d = 1, 2, 3; and cos X e^(-G/10) (1 + B)^2 over N(0, 1),
    // Gamma(2.5), Beta(2, 3), E = e^(-1/2) 1.1^(-5/2) 2.
    for (std::size_t d : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        Case c;
        c.family = 11;
        c.d = d;
        c.laws.assign(d, norm);
        c.c.assign(d, 1.0);
        c.exact = std::exp(-0.5L * static_cast<long double>(d));
        c.smooth = true;
        c.resolvable = true;
        c.name = "cos(X1 + ... + Xd), normal, d = " + std::to_string(d);
        cases.push_back(c);
    }
    {
        Case c;
        c.family = 12;
        c.d = 3;
        c.laws = {norm, {VELTRANE_LAW_GAMMA, 2.5, 0, 0, 1}, {VELTRANE_LAW_BETA, 2, 3, 0, 1}};
        c.exact = std::exp(-0.5L) * std::pow(1.1L, -2.5L) * 2.0L;
        c.smooth = true;
        c.resolvable = true;
        c.name = "cos X e^(-G/10) (1 + B)^2, N, Gamma(2.5), Beta(2, 3)";
        cases.push_back(c);
    }
    return cases;
}

}  // namespace veltrane_bench

#endif
