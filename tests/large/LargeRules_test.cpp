// The O(n) method (src/LARGE) against the independent references of
// tests/data/ref_*.txt (tools/gen_reference.py: Newton at 80 digits on the
// three-term recurrence, weights from the Christoffel sums), every family,
// every exponent those files hold (-0.9999990463256836 to 10^4), with the
// accuracy the method promises for every n:
//   nodes within 16 ulps of the reference, relative to the node itself;
//   weights that are normal doubles within 1e-13 relative;
//   ln w within 1e-13 max(1, |ln w|) of the logarithm of the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "LARGE/LargeRules.h"
#include "support/reference_rules.h"
#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

using veltrane_test::ReferenceRule;

constexpr double kNodeUlps = 16.0;
constexpr double kWeightRelative = 1e-13;
constexpr double kLogRelative = 1e-13;

struct Kind {
    const char* file;
    const char* kind;
    int family;
};

const Kind kKinds[] = {
    {"ref_jacobi.txt", "jacobi", VELTRANE_FAMILY_JACOBI},
    {"ref_radau_jacobi.txt", "radau_jacobi", VELTRANE_FAMILY_RADAU},
    {"ref_lobatto_jacobi.txt", "lobatto_jacobi", VELTRANE_FAMILY_LOBATTO},
    {"ref_laguerre.txt", "laguerre", VELTRANE_FAMILY_LAGUERRE},
    {"ref_hermite.txt", "hermite", VELTRANE_FAMILY_HERMITE},
    {"ref_symmetric.txt", "symmetric", VELTRANE_FAMILY_SYMMETRIC},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.kind; }

struct Rule {
    std::vector<double> x, w, logw;
    int status;
};

Rule Large(int family, std::size_t n, double alpha, double beta) {
    const double parameters[2] = {alpha, beta};
    const std::size_t total = n + veltrane_family(family)->fixed_nodes;
    Rule r{std::vector<double>(total), std::vector<double>(total), std::vector<double>(total), 0};
    r.status = veltrane::large::LargeRule(family, n, parameters, r.x.data(), r.w.data(), r.logw.data());
    return r;
}

struct Worst {
    double node = 0.0, weight = 0.0, log = 0.0;
};

// One reference rule against the method's rule of the same request.
void CheckRule(int family, const ReferenceRule& ref, Worst& worst) {
    SCOPED_TRACE(testing::Message() << ref.kind << " n=" << ref.n << " alpha=" << ref.alpha << " beta=" << ref.beta);
    const int fixed_lower = veltrane_family(family)->fixed_lower;
    const Rule rule = Large(family, static_cast<std::size_t>(ref.n), ref.alpha, ref.beta);
    ASSERT_EQ(rule.status, VELTRANE_OK);
    auto check = [&](std::size_t i, double node, double weight, bool fixed) {
        if (!fixed) {
            const double ulps = veltrane_test::UlpDistance(rule.x[i], node);
            worst.node = std::max(worst.node, ulps);
            EXPECT_LE(ulps, kNodeUlps) << "node " << i << " " << rule.x[i] << " vs " << node;
        } else {
            EXPECT_EQ(rule.x[i], node) << "fixed node " << i;
        }
        if (weight >= DBL_MIN) {
            const double rel = std::fabs(rule.w[i] / weight - 1.0);
            worst.weight = std::max(worst.weight, rel);
            EXPECT_LE(rel, kWeightRelative) << "weight " << i << " " << rule.w[i] << " vs " << weight;
            const double lw = std::log(weight);
            const double lrel = std::fabs(rule.logw[i] - lw) / std::max(1.0, std::fabs(lw));
            worst.log = std::max(worst.log, lrel);
            EXPECT_LE(lrel, kLogRelative) << "log weight " << i;
        } else {
            EXPECT_LT(rule.w[i], 2.0 * DBL_MIN) << "weight " << i << " below the normal range";
            EXPECT_TRUE(std::isfinite(rule.logw[i])) << "log weight " << i;
            EXPECT_LT(rule.logw[i], -700.0) << "log weight " << i;
        }
    };
    for (const veltrane_test::ReferenceNode& r : ref.nodes) {
        check(static_cast<std::size_t>(r.index + fixed_lower), r.node, r.weight, false);
    }
    if (!ref.fixed.empty()) check(0, 0.0, ref.fixed[0], true);
    if (ref.fixed.size() > 1) check(rule.x.size() - 1, 1.0, ref.fixed[1], true);
}

std::vector<ReferenceRule> LoadData(const char* file) {
    return veltrane_test::LoadReferenceRules(std::string(VELTRANE_TEST_DATA_DIR) + "/" + file);
}

class LargeAccuracy : public testing::TestWithParam<Kind> {};

TEST_P(LargeAccuracy, MeetsTheBoundsOnEveryReferenceRule) {
    const Kind& k = GetParam();
    Worst worst;
    for (const ReferenceRule& ref : LoadData(k.file)) CheckRule(k.family, ref, worst);
    std::printf("%s: worst node %.1f ulps, weight %.3g, log weight %.3g\n", k.kind, worst.node, worst.weight,
                worst.log);
}

// Exponents of 10^3 to 10^7 against ones near -1 or small
// (tools/large/gen_large_exponent_reference.py): the march starts from the
// recurrence, the two marches meet far from t = 1/2, and alpha + beta + 2
// is not a double.
TEST(LargeAccuracy, LargeAndSkewedExponents) {
    Worst worst;
    for (const ReferenceRule& ref : LoadData("ref_large_exponents.txt")) {
        int family = -1;
        for (const Kind& k : kKinds) {
            if (ref.kind == k.kind) family = k.family;
        }
        ASSERT_GE(family, 0) << ref.kind;
        CheckRule(family, ref, worst);
    }
    std::printf("large exponents: worst node %.1f ulps, weight %.3g, log weight %.3g\n", worst.node, worst.weight,
                worst.log);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, LargeAccuracy, testing::ValuesIn(kKinds));

}  // namespace
