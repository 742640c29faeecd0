// The expectations' battery: how many evaluations veltrane_xgrid_integrate
// spends to reach a true error, beside veltrane_xgrid_expect, and whether
// its error estimates tell the truth.
//
// Integrands: bench/ExpectCases.h.
//
// Part 1, evaluations: each method run with no tolerance (rtol = atol = 0)
// up to a budget, its estimates after every step recorded; the figure is
// the evaluations after which the true relative error stays within the
// target to the end of the run. veltrane_xgrid_expect calls f on each
// level's whole grid: its figure is the sum of the grids' rows up to the
// level that reaches the target and stays. On the smooth families (the
// first four) and the smooth normal cases in d = 5 and 10.
// Part 2, honesty: every case at rtol 1e-4, 1e-6, 1e-8, 1e-10 within the
// budget (veltrane_xgrid_expect with its own default limit); among the runs
// that say they converged, how often the true error exceeds the estimate,
// and the worst ratio true / estimate; and how many runs of the
// unresolvable integrands claim convergence.
// Part 3, what a user pays: the evaluations until the run says it
// converged, at rtol 1e-6 and 1e-10, on the cases of part 1 and those of
// few normal laws.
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

#include "ExpectCases.h"
#include "Timing.h"
#include "veltrane_grids.h"

namespace {

using veltrane_bench::Battery;
using veltrane_bench::Case;
using veltrane_bench::CpuModel;
using veltrane_bench::Value;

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

struct Result {
    bool converged;
    double value, error;
    std::size_t evaluations;  // the nodes f was called on
};

// One run with a tolerance and the default budget (or the given one).
Result RunWith(const Case& c, const Method& m, double rtol, std::size_t budget) {
    const std::size_t d = c.d;
    Calls calls{&c, 0};
    if (m.rule == 0) {
        std::size_t work = 0, top = 0;
        veltrane_xgrid_expect_size(d, c.laws.data(), 0, &work, &top);
        std::vector<double> scratch(work / 8 + 1);
        veltrane_xgrid_estimate e{};
        const int s =
            veltrane_xgrid_expect(d, c.laws.data(), 0, rtol, 0.0, Integrand, &calls, scratch.data(), work, &e);
        return {s == VELTRANE_OK, e.value, e.error, calls.nodes};
    }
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
    const int s = veltrane_xgrid_integrate(d, c.laws.data(), &o, Integrand, &calls, scratch.data(), work, &r);
    return {s == VELTRANE_OK, r.value, r.error, r.evaluations};
}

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

    // Parts 2 and 3: every method on every case at every tolerance.
    const double kTolerances[] = {1e-4, 1e-6, 1e-8, 1e-10};
    const std::size_t methods = sizeof kMethods / sizeof kMethods[0];
    std::vector<Result> results;  // [method][case][tolerance]
    for (const Method& m : kMethods)
        for (const Case& c : cases)
            for (double rtol : kTolerances) results.push_back(RunWith(c, m, rtol, budget));
    const auto at = [&](std::size_t m, std::size_t c, std::size_t t) -> const Result& {
        return results[(m * cases.size() + c) * 4 + t];
    };

    std::printf("\n## Honesty: runs with a tolerance (rtol 1e-4, 1e-6, 1e-8, 1e-10)\n\n");
    std::printf("| method | runs | converged | true error > estimate | of them with estimate 0 | "
                "worst true / estimate (estimate > 0) | unresolvable runs claiming convergence |\n"
                "|---|---|---|---|---|---|---|\n");
    for (std::size_t m = 0; m < methods; ++m) {
        std::size_t runs = 0, converged = 0, under = 0, zero = 0, false_claims = 0;
        double worst = 0.0;
        for (std::size_t i = 0; i < cases.size(); ++i)
            for (std::size_t t = 0; t < 4; ++t) {
                const Case& c = cases[i];
                const Result& r = at(m, i, t);
                ++runs;
                if (!r.converged) continue;
                ++converged;
                const double true_error = static_cast<double>(std::fabs(static_cast<long double>(r.value) - c.exact));
                if (!c.resolvable && true_error > kTolerances[t] * std::fabs(static_cast<double>(c.exact)))
                    ++false_claims;
                if (true_error <= r.error) continue;
                if (verbose)
                    std::printf("  under: %s, %s, rtol %g: value %.17g, true error %.3g, estimate %.3g, %zu "
                                "evaluations\n",
                                kMethods[m].name, c.name.c_str(), kTolerances[t], r.value, true_error, r.error,
                                r.evaluations);
                ++under;
                if (r.error > 0.0) worst = std::fmax(worst, true_error / r.error);
                else ++zero;
            }
        std::printf("| %s | %zu | %zu | %zu (%.1f%%) | %zu | %.3g | %zu |\n", kMethods[m].name, runs, converged,
                    under, converged ? 100.0 * static_cast<double>(under) / static_cast<double>(converged) : 0.0,
                    zero, worst, false_claims);
    }

    std::printf("\n## Evaluations until the run says it converged (smooth cases, d >= 5, and few normal laws)\n\n");
    std::printf("| case | rtol |");
    for (const Method& m : kMethods) std::printf(" %s |", m.name);
    std::printf(" old / default |\n|---|---|");
    for (std::size_t i = 0; i < methods; ++i) std::printf("---|");
    std::printf("---|\n");
    const std::size_t default_method = methods - 1;  // nested, adaptive
    double log_sum[2] = {0.0, 0.0};
    std::size_t count[2] = {0, 0};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The smooth cases in d >= 5, and those of few normal laws.
        if (!cases[i].smooth || (cases[i].d < 5 && cases[i].family < 11)) continue;
        for (std::size_t t : {std::size_t{1}, std::size_t{3}}) {
            std::printf("| %s | %.0e |", cases[i].name.c_str(), kTolerances[t]);
            for (std::size_t m = 0; m < methods; ++m) {
                const Result& r = at(m, i, t);
                if (r.converged) std::printf(" %zu |", r.evaluations);
                else std::printf(" - (%zu) |", r.evaluations);
            }
            const Result &o = at(0, i, t), &n = at(default_method, i, t);
            if (o.converged && n.converged) {
                const double ratio = static_cast<double>(o.evaluations) / static_cast<double>(n.evaluations);
                std::printf(" %.1f |\n", ratio);
                log_sum[t == 3] += std::log(ratio);
                ++count[t == 3];
            } else {
                std::printf(" - |\n");
            }
        }
    }
    for (int t = 0; t < 2; ++t)
        if (count[t] > 0)
            std::printf("\nGeometric mean of old / default at rtol %.0e: %.2f over %zu cases\n", t ? 1e-10 : 1e-6,
                        std::exp(log_sum[t] / static_cast<double>(count[t])), count[t]);
    return 0;
}
