// The shared parts of an expectation run (Run.h).
#include "Run.h"

#include <cfloat>
#include <cmath>

namespace veltrane {
namespace grids {

void StartResult(Run& run) {
    veltrane_expect_result& r = *run.result;
    r.value = 0.0;
    r.error = HUGE_VAL;
    r.f_min = NAN;
    r.f_max = NAN;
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
    return count <= run.options.max_evaluations - run.result->evaluations;
}

int Evaluate(Run& run, std::size_t count, const double* nodes, double* values) {
    veltrane_expect_result& r = *run.result;
    ++r.calls;
    if (run.f(run.context, count, run.d, nodes, values) != 0) {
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

double RoundingFloor(double absolute_sum) { return 4.0 * DBL_EPSILON * absolute_sum; }

bool Judge(Run& run, double value, double error, double floor, int fallback) {
    veltrane_expect_result& r = *run.result;
    r.value = value;
    r.error = std::fmax(error, floor);
    // Grouping fixed: the test reads max(atol, rtol |value|).
    const double tolerance = std::fmax(run.options.atol, run.options.rtol * std::fabs(value));
    const double slack = tolerance + floor;
    const bool within = r.error <= tolerance;
    const bool inside = value >= r.f_min - slack && value <= r.f_max + slack;
    r.converged = within && inside;
    r.reason = r.converged ? VELTRANE_EXPECT_CONVERGED : (within ? VELTRANE_EXPECT_OUTSIDE : fallback);
    return r.converged != 0;
}

int Progress(Run& run) {
    if (run.options.progress == nullptr) return VELTRANE_OK;
    if (run.options.progress(run.options.progress_context, run.result) == 0) return VELTRANE_OK;
    run.result->reason = VELTRANE_EXPECT_STOPPED;
    run.result->converged = 0;
    return VELTRANE_ESTOPPED;
}

int Ending(const Run& run) {
    switch (run.result->reason) {
        case VELTRANE_EXPECT_CONVERGED: return VELTRANE_OK;
        case VELTRANE_EXPECT_STOPPED: return VELTRANE_ESTOPPED;
        case VELTRANE_EXPECT_NONFINITE: return VELTRANE_ENONFINITE;
        case VELTRANE_EXPECT_CALLBACK: return VELTRANE_ECALLBACK;
        default: return VELTRANE_ENOTCONVERGED;
    }
}

}  // namespace grids
}  // namespace veltrane
