// veltrane::integrate, the C++ wrapper of veltrane_xgrid_integrate: the C
// call's bits, the options reaching the library, the progress function and
// its stop, f's exceptions and values that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "veltrane_grids.hpp"

namespace {

using namespace veltrane;

// With ModelLaws the first two coordinates are never negative, so the exponent is at most 0 and f
// stays finite, within [-1, 1], at every node.
double Model(const double* x) { return std::exp(-x[0] * x[1]) * std::cos(x[2]); }

// The C interface hands over a block of nodes stored row by row, so row i starts at x + i * d.
// Calling Model for each row gives both routes the same arithmetic, which a comparison of bits
// needs.
int ModelRows(void*, std::size_t count, std::size_t d, const double* x, double* v) {
    for (std::size_t i = 0; i < count; ++i) v[i] = Model(x + i * d);
    return 0;
}

std::vector<veltrane_law> ModelLaws() { return {law::beta(2, 5), law::gamma(0.7, 0, 2), law::norm(1, 2)}; }

// Compares bytes, not values: 0.0 and -0.0 differ here, and a NaN equals a NaN of the same bits,
// the reverse of ==.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(IntegrateHpp, TheCCallsBitsForEachRuleAndRefinement) {
    const std::vector<veltrane_law> laws = ModelLaws();
    for (int rule : {VELTRANE_XGRID_NESTED, VELTRANE_XGRID_GAUSS}) {
        for (bool adaptive : {true, false}) {
            ExpectOptions o;
            o.rule = rule;
            o.adaptive = adaptive;
            o.rtol = 1e-8;
            o.max_evaluations = 20000;
            const Expectation e = integrate(Model, laws, o);
            veltrane_expect_options c;
            // Fields not set below keep the library's defaults, so a default in ExpectOptions that
            // changed the result would show as a mismatch.
            veltrane_expect_defaults(&c);
            c.rule = rule;
            c.refinement = adaptive ? VELTRANE_REFINE_ADAPTIVE : VELTRANE_REFINE_ISOTROPIC;
            c.rtol = 1e-8;
            c.max_evaluations = 20000;
            std::size_t work = 0;
            ASSERT_EQ(veltrane_xgrid_integrate_size(3, laws.data(), &c, &work), VELTRANE_OK);
            // The wrapper reports its buffer in whole doubles plus one: if work were 100 bytes,
            // 100 / 8 + 1 = 13 doubles, or 104 bytes.
            EXPECT_EQ(integrate_bytes(laws, o), (work / sizeof(double) + 1) * sizeof(double));
            std::vector<double> scratch(work / sizeof(double) + 1);
            veltrane_expect_result r{};
            const int s = veltrane_xgrid_integrate(3, laws.data(), &c, ModelRows, nullptr, scratch.data(),
                                                   scratch.size() * sizeof(double), &r);
            SCOPED_TRACE(std::to_string(rule) + (adaptive ? " adaptive" : " isotropic"));
            // The status is compared, not required to be VELTRANE_OK: a run that spends its 20000
            // evaluations returns normally from integrate, with converged false.
            EXPECT_EQ(e.converged, s == VELTRANE_OK);
            EXPECT_TRUE(Same(e.value, r.value));
            EXPECT_TRUE(Same(e.error, r.error));
            EXPECT_EQ(e.evaluations, r.evaluations);
            EXPECT_EQ(e.steps, r.steps);
            EXPECT_EQ(e.reason, r.reason);
            EXPECT_TRUE(Same(e.f_min, r.f_min) && Same(e.f_max, r.f_max));
            EXPECT_LE(e.evaluations, 20000u);
        }
    }
}

TEST(IntegrateHpp, ProgressSeesEveryStepAndStops) {
    std::vector<std::size_t> seen;
    ExpectOptions o;
    // True means carry on here, the opposite of the C progress function, where a nonzero return
    // stops the run.
    o.progress = [&seen](const veltrane_expect_result& r) {
        seen.push_back(r.evaluations);
        return true;
    };
    const Expectation all = integrate([](const double* x) { return std::exp(x[0]); }, {law::norm()}, o);
    ASSERT_EQ(seen.size(), all.steps);
    EXPECT_EQ(seen.back(), all.evaluations);
    // True after steps 1 and 2, false after step 3, so the run ends with that third step counted
    // in the result.
    o.progress = [](const veltrane_expect_result& r) { return r.steps < 3; };
    const Expectation stopped = integrate([](const double* x) { return std::exp(x[0]); }, {law::norm()}, o);
    EXPECT_FALSE(stopped.converged);
    EXPECT_EQ(stopped.reason, VELTRANE_EXPECT_STOPPED);
    EXPECT_EQ(stopped.steps, 3u);
    // The exception must reach the caller with its own type, not as a stopped result.
    o.progress = [](const veltrane_expect_result&) -> bool { throw std::runtime_error("from progress"); };
    EXPECT_THROW(integrate([](const double* x) { return x[0]; }, {law::norm()}, o), std::runtime_error);
}

TEST(IntegrateHpp, ErrorsOfFAndRefusals) {
    const std::vector<veltrane_law> two = {law::norm(), law::norm()};
    EXPECT_THROW(integrate([](const double*) -> double { throw std::logic_error("f"); }, two), std::logic_error);
    try {
        integrate([](const double* x) { return x[0] < -1.5 ? HUGE_VAL : x[0] * x[0]; }, two);
        ADD_FAILURE() << "an infinity was accepted";
    } catch (const nonfinite_value& e) {
        EXPECT_EQ(e.value(), HUGE_VAL);
        // f is infinite only where x[0] < -1.5, so the node reported must lie there.
        EXPECT_LT(e.node()[0], -1.5);
    }
    ExpectOptions bad;
    bad.rule = 7;
    EXPECT_THROW(integrate(Model, ModelLaws(), bad), veltrane::invalid_argument);
    ExpectOptions weighted;
    weighted.adaptive = false;
    weighted.weights = {1.0, 2.0};
    EXPECT_THROW(integrate(Model, ModelLaws(), weighted), std::invalid_argument);  // two weights, three laws
    // One weight for each law: with the third added, the same options are accepted.
    weighted.weights = {1.0, 2.0, 0.5};
    EXPECT_NO_THROW(integrate(Model, ModelLaws(), weighted));
    // Only the refinement changes from the accepted call above, so the refusal comes from the
    // combination and not from the weights.
    weighted.adaptive = true;
    try {
        integrate(Model, ModelLaws(), weighted);
        ADD_FAILURE() << "weights with adaptive refinement were accepted";
    } catch (const veltrane::invalid_argument& e) {
        EXPECT_EQ(e.status(), VELTRANE_EBADOPTION);
    }
}

}  // namespace
