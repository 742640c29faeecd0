// The expectations' battery: how many evaluations veltrane_xgrid_integrate
// spends to reach a true error, beside veltrane_xgrid_expect, and whether
// its error estimates tell the truth.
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
// three draws each of c and w from a fixed seed (splitmix64); and the cases
// below on other laws. Every true value is a closed form, evaluated in long
// double (corner peak: the alternating sum over the vertices,
// (d! prod c_k)^-1 sum_v (-1)^|v| / (1 + c.v), whose cancellation costs
// under two digits here).
//
// Part 1, evaluations: each method run with no tolerance (rtol = atol = 0)
// up to a budget, its estimates after every step recorded; the figure is
// the evaluations after which the true relative error stays within the
// target to the end of the run. veltrane_xgrid_expect calls f on each
// level's whole grid: its figure is the sum of the grids' rows up to the
// level that reaches the target and stays. On the smooth families (the
// first four) and the smooth normal cases in d = 5 and 10.
// Part 2, honesty: every case at rtol 1e-4, 1e-6, 1e-8, 1e-10 with the
// default budget; among the runs that say they converged, how often the true
// error exceeds the estimate, and the worst ratio true / estimate; and how
// many runs of the unresolvable integrands claim convergence.
//
// Usage: veltrane_bench_expect [budget [-v]]   (default 131072; prints
// Markdown; -v also lists every converged run whose estimate is below its
// true error)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Timing.h"
#include "veltrane_grids.h"

namespace {

using veltrane_bench::CpuModel;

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

const char* const kGenz[] = {"oscillatory", "product peak", "corner peak", "Gaussian", "continuous", "discontinuous"};
const double kDifficulty[] = {9.0, 7.25, 1.85, 7.03, 20.4, 4.3};
constexpr long double kPi = 3.141592653589793238462643383279502884L;

double Genz(const Case& c, const double* u) {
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

long double GenzExact(int family, const std::vector<double>& c, const std::vector<double>& w) {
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
double Other(const Case& c, const double* x) {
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
        default:  // cos(a.X), normal
            for (std::size_t k = 0; k < c.d; ++k) s += c.c[k] * x[k];
            return std::cos(s);
    }
}

double Value(const Case& c, const double* x) { return c.family < 6 ? Genz(c, x) : Other(c, x); }

std::vector<Case> Battery() {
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
    return cases;
}

// The integrand's context: the case and the nodes f was called on.
struct Calls {
    const Case* c;
    std::size_t nodes;
};

int Integrand(void* context, std::size_t count, std::size_t d, const double* x, double* v) {
    Calls& calls = *static_cast<Calls*>(context);
    for (std::size_t i = 0; i < count; ++i) v[i] = Value(*calls.c, x + i * d);
    calls.nodes += count;
    return 0;
}

struct Method {
    const char* name;
    int rule;        // 0: veltrane_xgrid_expect
    int refinement;
};
const Method kMethods[] = {{"old expect", 0, 0},
                           {"Gauss, isotropic", VELTRANE_XGRID_GAUSS, VELTRANE_REFINE_ISOTROPIC},
                           {"Gauss, adaptive", VELTRANE_XGRID_GAUSS, VELTRANE_REFINE_ADAPTIVE},
                           {"nested, isotropic", VELTRANE_XGRID_NESTED, VELTRANE_REFINE_ISOTROPIC},
                           {"nested, adaptive", VELTRANE_XGRID_NESTED, VELTRANE_REFINE_ADAPTIVE}};

struct Point {
    std::size_t evaluations;
    double value;
};

int Record(void* context, const veltrane_expect_result* r) {
    static_cast<std::vector<Point>*>(context)->push_back({r->evaluations, r->value});
    return 0;
}

// The trajectory of a method on a case without tolerance.
std::vector<Point> Trajectory(const Case& c, const Method& m, std::size_t budget) {
    std::vector<Point> points;
    const std::size_t d = c.d;
    Calls calls{&c, 0};
    if (m.rule == 0) {
        // Level by level: each run calls f on every level's whole grid up to
        // its last, so the nodes of the run with max_level l are the
        // evaluations that estimate cost.
        for (std::size_t level = 1; level <= 64; ++level) {
            std::size_t work = 0, top = 0;
            if (veltrane_xgrid_expect_size(d, c.laws.data(), level, &work, &top) != VELTRANE_OK) break;
            std::vector<double> scratch(work / 8 + 1);
            veltrane_xgrid_estimate e{};
            calls.nodes = 0;
            veltrane_xgrid_expect(d, c.laws.data(), level, 0.0, 0.0, Integrand, &calls, scratch.data(), work, &e);
            points.push_back({calls.nodes, e.value});
            if (calls.nodes > budget) break;
        }
        return points;
    }
    veltrane_expect_options o;
    veltrane_expect_defaults(&o);
    o.rule = m.rule;
    o.refinement = m.refinement;
    o.rtol = 0.0;
    o.atol = 0.0;
    o.max_evaluations = budget;
    o.progress = Record;
    o.progress_context = &points;
    std::size_t work = 0;
    if (veltrane_xgrid_integrate_size(d, c.laws.data(), &o, &work) != VELTRANE_OK) return points;
    std::vector<double> scratch(work / 8 + 1);
    veltrane_expect_result r;
    veltrane_xgrid_integrate(d, c.laws.data(), &o, Integrand, &calls, scratch.data(), work, &r);
    return points;
}

// The evaluations after which the true relative error stays within target;
// 0 where the run never gets there.
std::size_t Reach(const std::vector<Point>& points, long double exact, double target) {
    std::size_t at = 0;
    for (std::size_t i = points.size(); i-- > 0;) {
        const long double e = std::fabs(static_cast<long double>(points[i].value) - exact) / std::fabs(exact);
        if (e > target) break;
        at = points[i].evaluations;
    }
    return at;
}

struct Honesty {
    std::size_t runs = 0, converged = 0, under = 0, false_claims = 0;
    double worst = 0.0;
    std::size_t evaluations = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t budget = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 131072;
    const bool verbose = argc > 2 && std::string(argv[2]) == "-v";
    const std::vector<Case> cases = Battery();
    std::printf("CPU: %s; budget %zu evaluations\n\n", CpuModel().c_str(), budget);

    // Part 1.
    std::printf("## Evaluations to reach a true relative error and stay (smooth cases, d >= 5)\n\n");
    std::printf("| case | target |");
    for (const Method& m : kMethods) std::printf(" %s |", m.name);
    std::printf(" old / best new |\n|---|---|");
    for (std::size_t i = 0; i < sizeof kMethods / sizeof kMethods[0]; ++i) std::printf("---|");
    std::printf("---|\n");
    double log_ratio[2] = {0.0, 0.0};
    std::size_t ratios[2] = {0, 0};
    for (const Case& c : cases) {
        if (!c.smooth || c.d < 5) continue;
        std::vector<std::vector<Point>> runs;
        for (const Method& m : kMethods) runs.push_back(Trajectory(c, m, budget));
        for (int t = 0; t < 2; ++t) {
            const double target = t == 0 ? 1e-6 : 1e-10;
            std::printf("| %s | %.0e |", c.name.c_str(), target);
            std::size_t best = 0, old = 0;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const std::size_t n = Reach(runs[i], c.exact, target);
                if (n == 0) std::printf(" - |");
                else std::printf(" %zu |", n);
                if (i == 0) old = n;
                else if (n != 0 && (best == 0 || n < best)) best = n;
            }
            if (old != 0 && best != 0) {
                std::printf(" %.1f |\n", static_cast<double>(old) / static_cast<double>(best));
                log_ratio[t] += std::log(static_cast<double>(old) / static_cast<double>(best));
                ++ratios[t];
            } else {
                std::printf(" - |\n");
            }
        }
    }
    for (int t = 0; t < 2; ++t)
        if (ratios[t] > 0)
            std::printf("\nGeometric mean of old / best new at %.0e: %.2f over %zu cases\n", t == 0 ? 1e-6 : 1e-10,
                        std::exp(log_ratio[t] / static_cast<double>(ratios[t])), ratios[t]);

    // Part 2.
    std::printf("\n## Honesty: runs with a tolerance (rtol 1e-4, 1e-6, 1e-8, 1e-10)\n\n");
    std::printf("| method | runs | converged | true error > estimate | worst true / estimate | "
                "unresolvable runs claiming convergence | mean evaluations |\n|---|---|---|---|---|---|---|\n");
    for (const Method& m : kMethods) {
        Honesty h;
        for (const Case& c : cases)
            for (double rtol : {1e-4, 1e-6, 1e-8, 1e-10}) {
                const std::size_t d = c.d;
                double value = 0.0, error = 0.0;
                bool converged = false;
                std::size_t evaluations = 0;
                if (m.rule == 0) {
                    std::size_t work = 0, top = 0;
                    veltrane_xgrid_expect_size(d, c.laws.data(), 0, &work, &top);
                    std::vector<double> scratch(work / 8 + 1);
                    veltrane_xgrid_estimate e{};
                    Calls calls{&c, 0};
                    const int s = veltrane_xgrid_expect(d, c.laws.data(), 0, rtol, 0.0, Integrand, &calls,
                                                        scratch.data(), work, &e);
                    value = e.value;
                    error = e.error;
                    converged = s == VELTRANE_OK;
                    evaluations = calls.nodes;
                } else {
                    veltrane_expect_options o;
                    veltrane_expect_defaults(&o);
                    o.rule = m.rule;
                    o.refinement = m.refinement;
                    o.rtol = rtol;
                    o.max_evaluations = budget;
                    std::size_t work = 0;
                    veltrane_xgrid_integrate_size(d, c.laws.data(), &o, &work);
                    std::vector<double> scratch(work / 8 + 1);
                    veltrane_expect_result r;
                    Calls calls{&c, 0};
                    const int s =
                        veltrane_xgrid_integrate(d, c.laws.data(), &o, Integrand, &calls, scratch.data(), work, &r);
                    value = r.value;
                    error = r.error;
                    converged = s == VELTRANE_OK;
                    evaluations = r.evaluations;
                }
                ++h.runs;
                h.evaluations += evaluations;
                if (!converged) continue;
                ++h.converged;
                const double true_error = static_cast<double>(std::fabs(static_cast<long double>(value) - c.exact));
                if (!c.resolvable && true_error > rtol * std::fabs(static_cast<double>(c.exact))) ++h.false_claims;
                if (true_error > error) {
                    if (verbose)
                        std::printf("  under: %s, %s, rtol %g: value %.17g, true error %.3g, estimate %.3g, %zu "
                                    "evaluations\n",
                                    m.name, c.name.c_str(), rtol, value, true_error, error, evaluations);
                    ++h.under;
                    const double ratio = error > 0.0 ? true_error / error : HUGE_VAL;
                    if (ratio > h.worst) h.worst = ratio;
                }
            }
        std::printf("| %s | %zu | %zu | %zu (%.1f%%) | %.3g | %zu | %.0f |\n", m.name, h.runs, h.converged, h.under,
                    h.converged ? 100.0 * static_cast<double>(h.under) / static_cast<double>(h.converged) : 0.0,
                    h.worst, h.false_claims, static_cast<double>(h.evaluations) / static_cast<double>(h.runs));
    }
    return 0;
}
