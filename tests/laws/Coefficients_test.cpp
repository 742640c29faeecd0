// The laws' coefficients: the discretized path against closed forms, and
// the checks, refusals and statuses of the interface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdint>
#include <vector>

#include "LAWS/LawCoefficients.h"
#include "SPECIAL/Special.h"
#include "veltrane_laws.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();


using veltrane::special::DD;

// The relative difference of two double-double numbers, in units of 2^-53,
// against a scale.
double Units(DD a, DD b, double scale) {
    const DD d = veltrane::special::Sub(a, b);
    return std::fabs(veltrane::special::ToDouble(d)) / scale * 0x1p53;
}

struct Coefficients {
    int status;
    std::vector<DD> alpha, beta;
    veltrane_law_report report;
};

Coefficients Compute(int law, std::size_t n, const std::vector<double>& p, bool general, std::size_t work_bytes = 0) {
    if (work_bytes == 0) work_bytes = veltrane_law_workspace_size(n);
    std::vector<double> work(work_bytes / sizeof(double) + 1);
    Coefficients c;
    DD *a = nullptr, *b = nullptr;
    c.status = veltrane::laws::LawCoefficientsDD(law, n, p.data(), general, true, work.data(), work_bytes, &a, &b,
                                                 &c.report);
    if (a != nullptr) {
        c.alpha.assign(a, a + n);
        c.beta.assign(b, b + n);
    }
    return c;
}

// The largest difference of two coefficient sets, alpha_k against its
// natural scale |alpha_k| + sqrt(beta_k) + sqrt(beta_{k+1}), beta_k
// relative, in units of 2^-53.
double Worst(const Coefficients& x, const Coefficients& y) {
    double worst = 0.0;
    const std::size_t n = x.alpha.size();
    for (std::size_t k = 0; k < n; ++k) {
        double scale = std::fabs(x.alpha[k].hi) + std::sqrt(x.beta[k].hi);
        if (k + 1 < n) scale += std::sqrt(x.beta[k + 1].hi);
        worst = std::fmax(worst, Units(x.alpha[k], y.alpha[k], scale));
        worst = std::fmax(worst, Units(x.beta[k], y.beta[k], x.beta[k].hi));
    }
    return worst;
}

// The classical laws and the lognormal have closed forms; the discretized
// path (their densities, panels, maps and cuts) must reproduce them far
// below a unit of 2^-53: both are double-double, so 2^-8 units leave room
// for nothing but rounding.
struct ClosedCase {
    int law;
    std::vector<double> p;
    std::size_t n;
};

TEST(LawCoefficients, DiscretizedPathReproducesTheClosedForms) {
    const ClosedCase cases[] = {
        {VELTRANE_LAW_NORM, {0, 1}, 200},
        {VELTRANE_LAW_NORM, {3, 0.5}, 60},
        {VELTRANE_LAW_UNIFORM, {-1, 2}, 200},
        {VELTRANE_LAW_EXPON, {0, 1}, 200},
        {VELTRANE_LAW_GAMMA, {0.5, 0, 1}, 200},   // an edge singularity y^-1/2
        {VELTRANE_LAW_GAMMA, {7.25, 1, 2}, 100},
        {VELTRANE_LAW_BETA, {0.5, 2, 0, 1}, 200},  // singular at 0
        {VELTRANE_LAW_BETA, {3, 0.25, 0, 1}, 100}, // singular at 1
        {VELTRANE_LAW_BETA, {2, 3, -1, 4}, 50},
        {VELTRANE_LAW_CHI2, {3, 0, 1}, 100},
        {VELTRANE_LAW_LOGNORM, {0.25, 0, 1}, 12},
        {VELTRANE_LAW_LOGNORM, {0.5, 0, 2}, 8},
    };
    for (const ClosedCase& c : cases) {
        const Coefficients closed = Compute(c.law, c.n, c.p, false);
        const Coefficients general = Compute(c.law, c.n, c.p, true);
        ASSERT_EQ(closed.status, VELTRANE_OK);
        ASSERT_EQ(general.status, VELTRANE_OK) << veltrane_law_table(c.law)->name << " n " << c.n;
        EXPECT_GT(general.report.levels, 0);
        EXPECT_LT(Worst(closed, general), 0x1p-8) << veltrane_law_table(c.law)->name << " n " << c.n;
    }
}

// The logistic law's coefficients are known in closed form,
// beta_k = k^4 pi^2 / (4k^2 - 1) scale^2, alpha_k = loc: no table needed.
TEST(LawCoefficients, LogisticMatchesItsClosedForm) {
    const DD pi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
    for (std::size_t n : {1u, 2u, 50u, 200u}) {
        const Coefficients c = Compute(VELTRANE_LAW_LOGISTIC, n, {0, 1}, false);
        ASSERT_EQ(c.status, VELTRANE_OK);
        for (std::size_t k = 1; k < n; ++k) {
            const double kk = static_cast<double>(k);
            const DD num = veltrane::special::Mul(veltrane::special::Mul(pi, pi), kk * kk * kk * kk);
            const DD want = veltrane::special::Div(num, 4.0 * kk * kk - 1.0);
            EXPECT_LT(Units(c.beta[k], want, want.hi), 0x1p-8) << "k " << k;
        }
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_LT(std::fabs(c.alpha[k].hi), 0x1p-60 * (1.0 + static_cast<double>(k))) << "k " << k;
        }
    }
}

// Moments run out: t(df) and invgamma(a) have rules for n < (m + 1)/2 only,
// m = df or a. Both sides of each threshold, the exact threshold included
// (df = 29: (df + 1)/2 = 15 exactly, so n = 15 is refused).
TEST(LawCoefficients, RefusesCountsBeyondTheMoments) {
    struct Case {
        int law;
        double m;
        std::size_t max_count;
    };
    const Case cases[] = {
        {VELTRANE_LAW_T, 30.0, 15},
        {VELTRANE_LAW_T, 29.0, 14},
        {VELTRANE_LAW_T, std::nextafter(29.0, 30.0), 15},
        {VELTRANE_LAW_T, 2.5, 1},
        {VELTRANE_LAW_T, 1.0, 0},
        {VELTRANE_LAW_INVGAMMA, 9.0, 4},
        {VELTRANE_LAW_INVGAMMA, std::nextafter(9.0, 0.0), 4},
        {VELTRANE_LAW_INVGAMMA, std::nextafter(9.0, 10.0), 5},
    };
    for (const Case& c : cases) {
        const std::vector<double> p = {c.m, 0.0, 1.0};
        std::size_t max_count = 0;
        ASSERT_EQ(veltrane_law_max_count(c.law, p.data(), &max_count), VELTRANE_OK);
        EXPECT_EQ(max_count, c.max_count) << c.m;
        if (c.max_count > 0) {
            EXPECT_EQ(Compute(c.law, c.max_count, p, false).status, VELTRANE_OK) << c.m;
        }
        const Coefficients over = Compute(c.law, c.max_count + 1, p, false);
        EXPECT_EQ(over.status, VELTRANE_ENOMOMENT) << c.m;
        EXPECT_EQ(over.report.parameter, -2);
        EXPECT_EQ(over.report.max_count, c.max_count);
    }
}

// A workspace too small for the discretization to converge: the status, the
// agreement reached (above the quarter unit), and the last level's
// coefficients, finite and close.
TEST(LawCoefficients, ReportsNonConvergence) {
    const std::size_t n = 100;
    const std::size_t small = veltrane::laws::CoefficientBytes(n) + 2 * n * 16 + 3000 * 56;
    const Coefficients c = Compute(VELTRANE_LAW_LOGISTIC, n, {0, 1}, false, small);
    EXPECT_EQ(c.status, VELTRANE_EDISCRETIZATION);
    EXPECT_GT(c.report.agreement, 0.25);
    EXPECT_TRUE(std::isfinite(c.report.agreement));
    ASSERT_EQ(c.alpha.size(), n);
    for (std::size_t k = 1; k < n; ++k) EXPECT_TRUE(c.beta[k].hi > 0.0 && std::isfinite(c.beta[k].hi));
    // Too small for any level: nothing converged, no agreement at all.
    const Coefficients none = Compute(VELTRANE_LAW_LOGISTIC, n, {0, 1}, false, veltrane::laws::CoefficientBytes(n));
    EXPECT_EQ(none.status, VELTRANE_EDISCRETIZATION);
    EXPECT_EQ(none.report.levels, 0);
}

// The refusals in the order of the checks, with the refused parameter.
TEST(LawCoefficients, RefusesArgumentsInOrder) {
    struct Case {
        int law;
        std::vector<double> p;
        int status;
        int parameter;
    };
    const double inf = HUGE_VAL, nan = kNaN;
    const Case cases[] = {
        {0, {0, 1}, VELTRANE_EBADLAW, -1},
        {VELTRANE_LAW_COUNT, {0, 1}, VELTRANE_EBADLAW, -1},
        {VELTRANE_LAW_TRUNCNORM, {2, 2, 0, 1}, VELTRANE_EBADLAW, 1},
        {VELTRANE_LAW_TRUNCNORM, {inf, inf, 0, 1}, VELTRANE_EBADLAW, 0},
        {VELTRANE_LAW_TRUNCNORM, {-inf, inf, 0, 1}, VELTRANE_OK, -1},
        {VELTRANE_LAW_TRUNCNORM, {-1, 2, nan, 1}, VELTRANE_EBADLAW, 2},
        {VELTRANE_LAW_TRUNCNORM, {-1, 2, 0, 0}, VELTRANE_EBADLAW, 3},
        {VELTRANE_LAW_T, {0, 0, 1}, VELTRANE_EBADLAW, 0},
        {VELTRANE_LAW_WEIBULL_MIN, {-1, 0, 1}, VELTRANE_EBADLAW, 0},
        // An edge exponent 2c - 1 that rounds to -1 (found by fuzzing: the
        // panel rule's guard ended the process).
        {VELTRANE_LAW_WEIBULL_MIN, {0x1p-21, 0, 1}, VELTRANE_EBADLAW, 0},
        {VELTRANE_LAW_WEIBULL_MIN, {0x1p-20, 0, 1}, VELTRANE_OK, -1},
        // s^2 underflowing (found by fuzzing: beta_1 = 0).
        {VELTRANE_LAW_LOGNORM, {0x1p-481, 0, 1}, VELTRANE_EBADLAW, 0},
        {VELTRANE_LAW_LOGNORM, {0x1p-480, 0, 1}, VELTRANE_OK, -1},
        {VELTRANE_LAW_TRUNCGAMMA, {1, -0.5, 2, 0, 1}, VELTRANE_EBADLAW, 1},
        {VELTRANE_LAW_TRUNCGAMMA, {1, 2, 2, 0, 1}, VELTRANE_EBADLAW, 2},
        {VELTRANE_LAW_TRUNCBETA, {1, 1, 0.5, 1.5, 0, 1}, VELTRANE_EBADLAW, 3},
        {VELTRANE_LAW_LAPLACE, {0, -inf}, VELTRANE_EBADLAW, 1},
    };
    for (const Case& c : cases) {
        veltrane_law_report r;
        EXPECT_EQ(veltrane_law_check(c.law, c.p.data(), &r), c.status) << c.law;
        EXPECT_EQ(r.parameter, c.parameter) << c.law;
    }
    std::vector<double> work(veltrane_law_workspace_size(4) / 8);
    double a[4], b[4];
    const double p[2] = {0, 1};
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, 4, nullptr, a, b, nullptr, nullptr, work.data(),
                                        work.size() * 8, nullptr),
              VELTRANE_ENULL);
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, 4, p, nullptr, b, nullptr, nullptr, work.data(),
                                        work.size() * 8, nullptr),
              VELTRANE_ENULL);
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, 4, p, a, b, nullptr, nullptr, nullptr, 0, nullptr),
              VELTRANE_ENULL);
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, 4, p, a, b, nullptr, nullptr, work.data(), 64, nullptr),
              VELTRANE_ESTORAGE);
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, 0, p, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                        nullptr),
              VELTRANE_OK);
    EXPECT_EQ(veltrane_law_coefficients(VELTRANE_LAW_LAPLACE, VELTRANE_MAX_COUNT + 1, p, a, b, nullptr, nullptr,
                                        work.data(), work.size() * 8, nullptr),
              VELTRANE_ETOOMANY);
}

// The table: every law found by its name, parameter arrays of the stated
// length with loc and scale last, and defaults a law accepts as they are
// where every parameter has one.
TEST(LawTable, RowsAreConsistent) {
    for (int law = 1; law < VELTRANE_LAW_COUNT; ++law) {
        const veltrane_law_info* info = veltrane_law_table(law);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->law, law);
        int found = -1;
        ASSERT_EQ(veltrane_law_find(info->name, &found), VELTRANE_OK);
        EXPECT_EQ(found, law);
        const std::size_t c = info->parameter_count;
        ASSERT_GE(c, 2u);
        EXPECT_STREQ(info->parameter_names[c - 2], "loc");
        EXPECT_STREQ(info->parameter_names[c - 1], "scale");
        bool all = true;
        for (std::size_t i = 0; i < c; ++i) all = all && !std::isnan(info->defaults[i]);
        if (all) {
            EXPECT_EQ(veltrane_law_check(law, info->defaults, nullptr), VELTRANE_OK) << info->name;
        }
    }
    EXPECT_EQ(veltrane_law_table(0), nullptr);
    int law = 0;
    EXPECT_EQ(veltrane_law_find("normal", &law), VELTRANE_EBADLAW);
}

// A density given by the caller: the standard normal in double-double
// through pdf_dd gives the closed form's coefficients to double-double; in
// double (pdf), "as accurate as the density": within a few units of 2^-53.
double NormalPdf(double x, void*) { return veltrane::special::exp(-0.5 * x * x); }
void NormalPdfDD(double hi, double lo, double* f_hi, double* f_lo, void*) {
    const DD x = {hi, lo};
    const DD f = veltrane::special::exp_dd(veltrane::special::Scale(veltrane::special::Square(x), -0.5));
    *f_hi = f.hi;
    *f_lo = f.lo;
}

TEST(DensityCoefficients, CallerDensityGivesTheLawsCoefficients) {
    const std::size_t n = 60;
    std::vector<double> work(veltrane_law_workspace_size(n) / 8);
    std::vector<double> a(n), b(n), al(n), bl(n);
    const Coefficients closed = Compute(VELTRANE_LAW_NORM, n, {0, 1}, false);
    for (int dd = 0; dd < 2; ++dd) {
        veltrane_law_report r;
        ASSERT_EQ(veltrane_density_coefficients(dd ? nullptr : NormalPdf, dd ? NormalPdfDD : nullptr, nullptr,
                                                -HUGE_VAL, HUGE_VAL, 0.0, 1.0, n, a.data(), b.data(), al.data(),
                                                bl.data(), work.data(), work.size() * 8, &r),
                  VELTRANE_OK)
            << r.agreement << " levels " << r.levels;
        Coefficients got;
        for (std::size_t k = 0; k < n; ++k) {
            got.alpha.push_back(DD{a[k], al[k]});
            got.beta.push_back(DD{b[k], bl[k]});
        }
        EXPECT_LT(Worst(closed, got), dd ? 0x1p-8 : 64.0) << (dd ? "pdf_dd" : "pdf") << " " << Worst(closed, got);
    }
    // A density that fails: NaN from the callback is VELTRANE_EDENSITY.
    auto nan_pdf = [](double, void*) -> double { return kNaN; };
    EXPECT_EQ(veltrane_density_coefficients(+nan_pdf, nullptr, nullptr, 0.0, 1.0, kNaN, kNaN, n, a.data(), b.data(),
                                            nullptr, nullptr, work.data(), work.size() * 8, nullptr),
              VELTRANE_EDENSITY);
    EXPECT_EQ(veltrane_density_coefficients(NormalPdf, nullptr, nullptr, 1.0, 1.0, kNaN, kNaN, n, a.data(), b.data(),
                                            nullptr, nullptr, work.data(), work.size() * 8, nullptr),
              VELTRANE_EBADLAW);
}

}  // namespace
