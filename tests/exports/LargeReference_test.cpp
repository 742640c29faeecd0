// Rules of many nodes through the C interface (veltrane_rule_log, the
// automatic method) against the sample of tests/data/ref_large.txt
// (tools/large/gen_large_reference.py: Newton in 224-bit MPFR on the
// three-term recurrence, the root's index by its Sturm count, weights and
// their logarithms from the Christoffel sums), every family, n = 10^4 and
// 10^5 (10^6 in the tests labelled slow), exponents from -0.999 to 1000
// and skewed pairs, with the accuracy the fast method promises:
//   nodes within 16 ulps of the reference, relative to the node itself;
//   weights that are normal doubles within 1e-13 relative;
//   ln w within 1e-13 max(1, |ln w|) of the reference's, underflowed
//   weights included;
// and the whole rule's weights summing to 1 within kSumBound, with its
// low moments those of the law.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

constexpr double kNodeUlps = 16.0;
constexpr double kWeightRelative = 1e-13;
constexpr double kLogRelative = 1e-13;
constexpr double kSumBound = 1e-13;     // |sum of w - 1|, summed in long double
constexpr double kMomentBound = 1e-12;  // E[t], E[t^2] relative (against the second moment for odd ones)

struct Sample {
    std::size_t position;
    double node, weight, log_weight;
};

struct Case {
    std::string kind;
    int family;
    std::size_t n;
    double p0, p1;
    std::vector<Sample> samples;
};

int FamilyOf(const std::string& kind) {
    for (int f = 0; f < VELTRANE_FAMILY_COUNT; ++f)
        if (kind == veltrane_family(f)->name) return f;
    return -1;
}

// The table, in its order; strtod reads every number (a weight below the
// smallest subnormal reads as 0, its logarithm stays).
std::vector<Case> LoadTable() {
    std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/ref_large.txt");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "rule") {
            Case c;
            std::string n_word, p0_word, p1_word, p0, p1;
            words >> c.kind >> n_word >> c.n >> p0_word >> p0 >> p1_word >> p1;
            c.family = FamilyOf(c.kind);
            c.p0 = std::strtod(p0.c_str(), nullptr);
            c.p1 = std::strtod(p1.c_str(), nullptr);
            cases.push_back(c);
        } else if (first != "end" && !cases.empty()) {
            std::string node, weight, log_weight;
            words >> node >> weight >> log_weight;
            cases.back().samples.push_back({std::strtoul(first.c_str(), nullptr, 10), std::strtod(node.c_str(), nullptr),
                                            std::strtod(weight.c_str(), nullptr),
                                            std::strtod(log_weight.c_str(), nullptr)});
        }
    }
    return cases;
}

// E[t] and E[t^2] of the family's law (Hermite and symmetric: 0 and the
// second moment).
void Moments(const Case& c, long double* m1, long double* m2) {
    const long double a = c.p0, b = c.p1;
    switch (c.family) {
        case VELTRANE_FAMILY_LAGUERRE:
            *m1 = a + 1;
            *m2 = (a + 1) * (a + 2);
            return;
        case VELTRANE_FAMILY_HERMITE:
            *m1 = 0;
            *m2 = (a + 1) / 2;
            return;
        case VELTRANE_FAMILY_SYMMETRIC:
            *m1 = 0;
            *m2 = 1 / (2 * a + 3);
            return;
        default:  // the Jacobi family, whose fixed nodes are part of the rule
            *m1 = (a + 1) / (a + b + 2);
            *m2 = *m1 * (a + 2) / (a + b + 3);
    }
}

void CheckCase(const Case& c) {
    SCOPED_TRACE(testing::Message() << c.kind << " n=" << c.n << " p=(" << c.p0 << ", " << c.p1 << ")");
    ASSERT_GE(c.family, 0);
    const std::size_t m = c.n + veltrane_family(c.family)->fixed_nodes;
    std::vector<double> x(m), w(m), logw(m);
    const double p[2] = {c.p0, c.p1};
    ASSERT_EQ(veltrane_rule_log(c.family, c.n, p, x.data(), w.data(), logw.data(), nullptr), VELTRANE_OK);
    double worst_node = 0, worst_weight = 0, worst_log = 0;
    for (const Sample& s : c.samples) {
        ASSERT_LT(s.position, m);
        const std::size_t i = s.position;
        const double ulps = veltrane_test::UlpDistance(x[i], s.node);
        worst_node = std::fmax(worst_node, ulps);
        EXPECT_LE(ulps, kNodeUlps) << "node " << i << ": " << x[i] << " against " << s.node;
        if (s.weight >= DBL_MIN) {
            const double rel = std::fabs(w[i] / s.weight - 1.0);
            worst_weight = std::fmax(worst_weight, rel);
            EXPECT_LE(rel, kWeightRelative) << "weight " << i << ": " << w[i] << " against " << s.weight;
        }
        const double lrel = std::fabs(logw[i] - s.log_weight) / std::fmax(1.0, std::fabs(s.log_weight));
        worst_log = std::fmax(worst_log, lrel);
        EXPECT_LE(lrel, kLogRelative) << "log-weight " << i << ": " << logw[i] << " against " << s.log_weight;
    }
    long double sum = 0, s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < m; ++i) {
        sum += w[i];
        s1 += static_cast<long double>(w[i]) * x[i];
        s2 += static_cast<long double>(w[i]) * x[i] * x[i];
    }
    long double m1, m2;
    Moments(c, &m1, &m2);
    EXPECT_LE(std::fabs(static_cast<double>(sum - 1)), kSumBound) << "sum of the weights - 1";
    EXPECT_LE(std::fabs(static_cast<double>((s1 - m1) / (m1 != 0 ? m1 : std::sqrt(m2)))), kMomentBound) << "E[t]";
    EXPECT_LE(std::fabs(static_cast<double>((s2 - m2) / m2)), kMomentBound) << "E[t^2]";
    std::printf("%-9s n=%-7zu p=(%g, %g): node %.0f ulps, weight %.2g, log-weight %.2g, sum - 1 %.2g\n",
                c.kind.c_str(), c.n, c.p0, c.p1, worst_node, worst_weight, worst_log, static_cast<double>(sum - 1));
}

// The sample holds every family and all the counts it was made for.
TEST(LargeReference, TableHoldsEveryFamily) {
    const std::vector<Case> cases = LoadTable();
    ASSERT_GE(cases.size(), 80u);
    for (int f = 0; f < VELTRANE_FAMILY_COUNT; ++f) {
        bool seen = false;
        for (const Case& c : cases) seen = seen || (c.family == f && c.n >= 10000 && c.samples.size() >= 20);
        EXPECT_TRUE(seen) << veltrane_family(f)->name;
    }
}

TEST(LargeReference, UpToAHundredThousandNodes) {
    for (const Case& c : LoadTable())
        if (c.n <= 100000) CheckCase(c);
}

TEST(LargeReference, AMillionNodes) {
    for (const Case& c : LoadTable())
        if (c.n > 100000) CheckCase(c);
}

}  // namespace
