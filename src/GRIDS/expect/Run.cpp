// The shared parts of an expectation run (Run.h).
#include "Run.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace veltrane {
namespace grids {

// Runs the bookkeeping an expectation engine leans on while it refines an estimate. StartResult
// must come first, since Evaluate adds to the counters it zeroes and Judge reads the range
// Evaluate builds. For each step the engine checks WithinBudget, calls Evaluate on the new nodes,
// turns its recent changes into an error with the estimators here, and passes that to Judge. All
// of them write to the one result, whose reason Ending finally maps to a status.
void StartResult(Run& run) {
    veltrane_expect_result& r = *run.result;
    r.value = 0.0;
    r.error = HUGE_VAL;
    r.f_min = std::numeric_limits<double>::quiet_NaN();
    r.f_max = std::numeric_limits<double>::quiet_NaN();
    r.evaluations = 0;
    r.calls = 0;
    r.steps = 0;
    r.level = 0;
    r.indices = 0;
    r.converged = 0;
    r.reason = VELTRANE_EXPECT_LEVELS;
    for (double& x : r.node) x = 0.0;
    r.node_value = 0.0;
}

bool WithinBudget(const Run& run, std::size_t count) {
    // Subtracting rather than adding keeps a huge count from wrapping round. It relies on
    // evaluations never passing max_evaluations, so this check must come before each Evaluate.
    return count <= run.options.max_evaluations - run.result->evaluations;
}

int Evaluate(Run& run, std::size_t count, const double* nodes, double* values) {
    veltrane_expect_result& r = *run.result;
    ++r.calls;
    if (run.f(run.context, count, run.d, nodes, values) != 0) {
        r.evaluations += count;  // f was called on them, though its values are not used
        r.reason = VELTRANE_EXPECT_CALLBACK;
        r.converged = 0;
        return VELTRANE_ECALLBACK;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) {
            for (std::size_t k = 0; k < run.d; ++k) r.node[k] = nodes[i * run.d + k];
            r.node_value = v;
            r.evaluations += count;
            r.reason = VELTRANE_EXPECT_NONFINITE;
            r.converged = 0;
            return VELTRANE_ENONFINITE;
        }
        // The counter is raised only after the loop, so this holds for just the very first value
        // of the run, which replaces the NaN bounds.
        if (r.evaluations == 0 && i == 0) {
            r.f_min = v;
            r.f_max = v;
        } else {
            r.f_min = std::fmin(r.f_min, v);
            r.f_max = std::fmax(r.f_max, v);
        }
    }
    r.evaluations += count;
    ++r.steps;
    return VELTRANE_OK;
}

double Ratio(double a, double b) {
    if (b > 0.0) return a / b;
    return a > 0.0 ? HUGE_VAL : 0.0;
}

// The cap keeps the divisor at 0.01 or more, so the result is at most about 100 a.
double WithTail(double a, double rho) { return a / (1.0 - std::fmin(rho, kMaxRate)); }

namespace {

// The differences of n >= 3 estimates, newest first (n - 1 of them, at
// most 3).
std::size_t Differences(const double* q, std::size_t n, double* e) {
    const std::size_t m = n - 1 < 3 ? n - 1 : 3;
    for (std::size_t j = 0; j < m; ++j) e[j] = std::fabs(q[j] - q[j + 1]);
    return m;
}

// The slowest rate of decay among m >= 2 differences.
double Rate(const double* e, std::size_t m) {
    double rho = Ratio(e[0], e[1]);
    if (m >= 3) rho = std::fmax(rho, Ratio(e[1], e[2]));
    return rho;
}

}  // namespace

// With changes 4 and 5, rho is 0.8 and the tail 4 / 0.2 - 4 = 16 outweighs both; with 1 and 2, the
// tail is 1 and the older change, 2, decides.
double DifferencesError(const double* e, std::size_t m) {
    if (m < 2) return HUGE_VAL;
    const double rho = Rate(e, m);
    // e_1 rho / (1 - rho) is e_1 / (1 - rho) - e_1.
    return std::fmax(std::fmax(e[0], e[1]), WithTail(e[0], rho) - e[0]);
}

double SequenceError(const double* q, std::size_t n) {
    if (n < 3) return HUGE_VAL;
    double e[3];
    return DifferencesError(e, Differences(q, n, e));
}

double ExtrapolatedError(const double* q, std::size_t n) {
    if (n < 3) return HUGE_VAL;
    double e[3];
    const std::size_t m = Differences(q, n, e);
    const double rho = std::fmin(Rate(e, m), kExtrapolationRate);
    // At the capped rate of 0.5 the terms become e[0] and e[1] / 2: differences 4 and 5 give
    // max(4, 2.5) = 4.
    return std::fmax(e[0] * rho / (1.0 - rho), e[1] * (rho * rho) / (1.0 - rho));
}

double RoundingFloor(double absolute_sum) { return 4.0 * DBL_EPSILON * absolute_sum; }

bool Judge(Run& run, double value, double error, double floor, int fallback) {
    veltrane_expect_result& r = *run.result;
    r.value = value;
    // A tolerance below the rounding floor can therefore never be met.
    r.error = std::fmax(error, floor);
    // Grouping fixed: the test reads max(atol, rtol |value|).
    const double tolerance = std::fmax(run.options.atol, run.options.rtol * std::fabs(value));
    const double slack = tolerance + floor;
    const bool within = r.error <= tolerance;
    // Before any evaluation the bounds are NaN and both comparisons fail, so nothing can converge.
    const bool inside = value >= r.f_min - slack && value <= r.f_max + slack;
    r.converged = within && inside;
    r.reason = r.converged ? VELTRANE_EXPECT_CONVERGED : (within ? VELTRANE_EXPECT_OUTSIDE : fallback);
    return r.converged != 0;
}

int Progress(Run& run) {
    if (run.options.progress == nullptr) return VELTRANE_OK;
    if (run.options.progress(run.options.progress_context, run.result) == 0) return VELTRANE_OK;
    run.result->reason = VELTRANE_EXPECT_STOPPED;
    // A stop overrides a convergence Judge has just recorded.
    run.result->converged = 0;
    return VELTRANE_ESTOPPED;
}

int Ending(const Run& run) {
    switch (run.result->reason) {
        case VELTRANE_EXPECT_CONVERGED: return VELTRANE_OK;
        case VELTRANE_EXPECT_STOPPED: return VELTRANE_ESTOPPED;
        case VELTRANE_EXPECT_NONFINITE: return VELTRANE_ENONFINITE;
        case VELTRANE_EXPECT_CALLBACK: return VELTRANE_ECALLBACK;
        // Running out of levels or budget, or an estimate outside the range, ends here; the result
        // still holds the last estimate judged.
        default: return VELTRANE_ENOTCONVERGED;
    }
}

}  // namespace grids
}  // namespace veltrane
