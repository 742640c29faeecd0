// Expectations to a tolerance: a smooth integrand and an entire one reach
// the tolerance with the closed form inside it; an integrand the grids
// cannot resolve (a jump) reaches the last level and says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "veltrane_grids.hpp"

namespace {

using veltrane::law::gamma;
using veltrane::law::norm;
using veltrane::law::uniform;

struct Case {
    const char* what;
    std::vector<veltrane_law> laws;
    double (*f)(const double*);
    double exact;
    double rtol;
};

const Case kCases[] = {
    // Smooth, with a pole at -1 outside the support: E[1/(1 + U1 + U2)] =
    // 3 log 3 - 4 log 2.
    {"1/(1 + u1 + u2)", {uniform(), uniform()}, [](const double* x) { return 1.0 / (1.0 + x[0] + x[1]); },
     3.0 * std::log(3.0) - 4.0 * std::log(2.0), 1e-10},
    // Entire: E[exp(X/2 + G/4)], X ~ N(1, 2^2), G ~ Gamma(2): exp(1/2 + 1/2) (3/4)^-2.
    {"exp(x/2 + g/4)", {norm(1.0, 2.0), gamma(2.0)}, [](const double* x) { return std::exp(0.5 * x[0] + 0.25 * x[1]); },
     std::exp(1.0) / (0.75 * 0.75), 1e-12},
    // One dimension, raising n: E[cos X], X ~ N(0, 1) = exp(-1/2).
    {"cos x", {norm()}, [](const double* x) { return std::cos(x[0]); }, std::exp(-0.5), 1e-14},
    // Three laws, smooth: E[log(1 + G) + U X], independent: E[log(1 + G)] for
    // G ~ Gamma(1) is e E1(1) = 0.596347362323194074341...
    {"log(1 + g) + u x", {gamma(1.0), uniform(), norm(3.0, 1.0)},
     [](const double* x) { return std::log1p(x[0]) + x[1] * x[2]; }, 0.5963473623231940743 + 1.5, 1e-8},
};

TEST(Expect, ReachesTheTolerance) {
    for (const Case& c : kCases) {
        const veltrane::Estimate e = veltrane::expect(c.f, c.laws, c.rtol);
        EXPECT_TRUE(e.converged) << c.what;
        EXPECT_LE(e.error, c.rtol * std::fabs(e.value)) << c.what;
        EXPECT_NEAR(e.value, c.exact, 10.0 * c.rtol * std::fabs(c.exact)) << c.what;
        std::printf("expect %s: level %zu, %zu nodes, value %.17g, error estimate %.3g, true error %.3g\n", c.what,
                    e.level, e.count, e.value, e.error, std::fabs(e.value - c.exact));
    }
}

TEST(Expect, ReportsTheLimit) {
    // A jump at the median of U1: the estimates move by about 1/L and never
    // agree to 1e-12.
    const std::vector<veltrane_law> laws = {uniform(), norm()};
    auto step = [](const double* x) { return x[0] < 0.5 ? 0.0 : 1.0 + x[1]; };
    const veltrane::Estimate e = veltrane::expect(step, laws, 1e-12, 0.0, 12);
    EXPECT_FALSE(e.converged);
    EXPECT_EQ(e.level, 12u);
    EXPECT_GT(e.error, 1e-6);
    std::printf("expect step: level %zu, %zu nodes, value %.17g, error estimate %.3g (not converged)\n", e.level,
                e.count, e.value, e.error);
    // The C status, and the default limit (the largest level within 2^20 nodes).
    std::size_t work = 0, level = 0;
    ASSERT_EQ(veltrane_xgrid_expect_size(2, laws.data(), 0, &work, &level), VELTRANE_OK);
    EXPECT_GE(level, 12u);
    std::vector<double> scratch(work / 8 + 1);
    veltrane_xgrid_estimate r{};
    auto f = [](void*, std::size_t n, std::size_t d, const double* x, double* v) {
        for (std::size_t i = 0; i < n; ++i) v[i] = x[i * d] < 0.5 ? 0.0 : 1.0;
        return 0;
    };
    EXPECT_EQ(veltrane_xgrid_expect(2, laws.data(), 6, 1e-12, 0.0, f, nullptr, scratch.data(), work, &r),
              VELTRANE_ENOTCONVERGED);
    EXPECT_EQ(r.level, 6u);
}

TEST(Expect, IntegrandErrorsAndRefusals) {
    const std::vector<veltrane_law> laws = {norm()};
    EXPECT_THROW(veltrane::expect([](const double*) -> double { throw std::runtime_error("stop"); }, laws),
                 std::runtime_error);
    EXPECT_THROW(veltrane::expect([](const double*) { return 1.0; }, laws, -1.0), std::invalid_argument);
    EXPECT_THROW(veltrane::expect([](const double*) { return 1.0; }, laws, NAN), std::invalid_argument);
    EXPECT_THROW(veltrane::expect([](const double*) { return 1.0; }, {}), std::invalid_argument);
}

TEST(Expect, NonFiniteValueStopsAtItsNode) {
    // x^4 below -1.5, NaN there: levels 1 and 2 (nodes 0 and +-1 in each
    // dimension) disagree (0, 1), and level 3's rule has -sqrt(3).
    int calls = 0;
    const auto f = [&calls](const double* x) {
        ++calls;
        return x[0] < -1.5 ? NAN : x[0] * x[0] * x[0] * x[0];
    };
    try {
        veltrane::expect(f, {norm(), norm()});
        ADD_FAILURE() << "a NaN was accepted";
    } catch (const veltrane::nonfinite_value& e) {
        EXPECT_TRUE(std::isnan(e.value()));
        ASSERT_EQ(e.node().size(), 2u);
        EXPECT_EQ(e.node()[0], -std::sqrt(3.0));
        EXPECT_EQ(static_cast<std::size_t>(calls), e.index() + 1);  // nothing evaluated past it
        EXPECT_EQ(std::string(e.what()).rfind("veltrane::expect: f returned nan at node ", 0), 0u) << e.what();
    }
}

}  // namespace
