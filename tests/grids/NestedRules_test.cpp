// The nested one-dimensional sequences (GRIDS/nested/NestedRules.h).
//
// References come from tools/nested/: gen_nested.py (the Kronrod-Patterson
// extensions at 150 and 210 digits) for the tabulated sequences, which must
// equal them rounded to nearest, and gen_nested_fejer.py (Chebyshev moment
// equations at 300 digits, for the same points rounded to double) for a
// beta law's interpolatory weights, which are computed at run time from a
// Gauss rule and must lie within kFejerWeightUlps of the reference weight
// or kFejerAbsolute (a weight near 0 carries the absolute error of the sum
// that forms it, against the total 1: the Gauss rule's own rounding). Besides: every level's
// nodes begin with the previous level's, bit for bit; the weights sum to 1;
// each level integrates the moments of its degree, measured against the
// closed forms in long double; positivity where the sequence promises it;
// and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GRIDS/nested/NestedRules.h"
#include "support/ulps.h"

namespace {

using veltrane::grids::NestedCount;
using veltrane::grids::NestedLevels;
using veltrane::grids::NestedRule;
using veltrane::grids::NestedWorkSize;
using veltrane_test::Bits;
using veltrane_test::UlpDistance;

// A beta law's weights: relative bound, and the absolute bound.
constexpr double kFejerWeightUlps = 16.0;
constexpr double kFejerAbsolute = 32.0 * 0x1.0p-53;
// A point of a beta law against the reference point (the sine rounded from
// 300 digits, squared in double where a != b): sinpi is within half an ulp
// and a few 2^-100, so the points agree unless a sine lies that close to a
// midpoint.
constexpr double kFejerNodeUlps = 0.0;
// A Gamma-type law's Leja points are nodes of its 32-node Gauss rule (within
// a few ulps of the 80-digit reference), their weights from that rule.
constexpr double kLejaNodeUlps = 8.0;
constexpr double kLejaAbsolute = 32.0 * 0x1.0p-53;

veltrane_law Law(int kind, double a = 1.0, double b = 1.0) { return veltrane_law{kind, a, b, 0.0, 1.0}; }

struct Level {
    std::vector<double> t, w;
};

Level Build(const veltrane_law& law, std::size_t level) {
    Level r;
    const std::size_t n = NestedCount(law, level);
    r.t.assign(n, NAN);
    r.w.assign(n, NAN);
    std::vector<double> work(NestedWorkSize(law, level) / sizeof(double) + 1);
    const int s = NestedRule(law, level, r.t.data(), r.w.data(), work.data(), work.size() * sizeof(double));
    EXPECT_EQ(s, VELTRANE_OK) << "kind " << law.kind << " level " << level;
    return r;
}

// E[T^p] in the law's standardised variable (GridLaws.h), long double.
long double MomentT(const veltrane_law& law, int p) {
    long double m = 1.0L;
    switch (law.kind) {
        case VELTRANE_LAW_NORM:  // e^(-t^2)/sqrt(pi): (p - 1)!! / 2^(p/2)
            if (p % 2) return 0.0L;
            for (int j = p - 1; j > 0; j -= 2) m *= j / 2.0L;
            return m;
        case VELTRANE_LAW_UNIFORM: return p % 2 ? 0.0L : 1.0L / (p + 1);
        case VELTRANE_LAW_BETA:
            if (law.a == law.b) {  // (1 - t^2)^(a-1) on [-1, 1]
                if (p % 2) return 0.0L;
                for (int i = 0; i < p / 2; ++i) m *= (i + 0.5L) / (i + law.a + 0.5L);
                return m;
            }
            for (int j = 0; j < p; ++j) m *= (law.a + j) / (static_cast<long double>(law.a) + law.b + j);
            return m;
        case VELTRANE_LAW_GAMMA:  // t^(a-1) e^-t: (a)_p
        case VELTRANE_LAW_EXPON:
        case VELTRANE_LAW_CHI2: {
            const long double a = law.kind == VELTRANE_LAW_GAMMA ? law.a : law.kind == VELTRANE_LAW_CHI2 ? law.a / 2.0L : 1.0L;
            for (int j = 0; j < p; ++j) m *= a + j;
            return m;
        }
    }
    return NAN;
}

// The laws with a sequence, and for each the degree of every level.
struct Sequence {
    const char* name;
    veltrane_law law;
    std::vector<int> degree;
    bool positive;  // every weight of every level above 0
};

std::vector<int> FejerDegrees(bool symmetric) {
    std::vector<int> d;
    for (int l = 1; l <= 8; ++l) d.push_back((1 << l) - (symmetric ? 1 : 2));
    return d;
}

std::vector<int> LejaDegrees() { return {1, 3, 5, 7, 9, 11, 13, 15}; }

const std::vector<Sequence>& Sequences() {
    static const std::vector<Sequence> kSequences = {
        // Level 4 of 19 nodes has two negative weights.
        {"Genz-Keister", Law(VELTRANE_LAW_NORM), {1, 5, 15, 29, 51}, false},
        {"Gauss-Patterson", Law(VELTRANE_LAW_UNIFORM), {1, 5, 11, 23, 47, 95, 191, 383}, true},
        {"Gauss-Patterson of beta(1, 1)", Law(VELTRANE_LAW_BETA, 1.0, 1.0), {1, 5, 11, 23, 47, 95, 191, 383}, true},
        // The Gauss-Chebyshev nodes are half the points: the old points' weights are 0.
        {"Fejer, beta(0.5, 0.5)", Law(VELTRANE_LAW_BETA, 0.5, 0.5), FejerDegrees(true), false},
        {"Fejer, beta(2, 2)", Law(VELTRANE_LAW_BETA, 2.0, 2.0), FejerDegrees(true), true},
        {"Fejer, beta(5, 5)", Law(VELTRANE_LAW_BETA, 5.0, 5.0), FejerDegrees(true), true},
        {"Fejer, beta(2, 5)", Law(VELTRANE_LAW_BETA, 2.0, 5.0), FejerDegrees(false), false},
        {"Fejer, beta(0.5, 1.5)", Law(VELTRANE_LAW_BETA, 0.5, 1.5), FejerDegrees(false), false},
        {"Leja, gamma(0.7)", Law(VELTRANE_LAW_GAMMA, 0.7), LejaDegrees(), false},
        {"Leja, expon", Law(VELTRANE_LAW_EXPON), LejaDegrees(), false},
        {"Leja, chi2(5)", Law(VELTRANE_LAW_CHI2, 5.0), LejaDegrees(), false},
    };
    return kSequences;
}

TEST(NestedRules, LevelsAndCounts) {
    struct Case {
        veltrane_law law;
        std::vector<std::size_t> count;
    };
    const Case cases[] = {
        {Law(VELTRANE_LAW_NORM), {1, 3, 9, 19, 35}},
        {Law(VELTRANE_LAW_UNIFORM), {1, 3, 7, 15, 31, 63, 127, 255}},
        {Law(VELTRANE_LAW_BETA, 1.0, 1.0), {1, 3, 7, 15, 31, 63, 127, 255}},
        {Law(VELTRANE_LAW_BETA, 3.0, 0.5), {1, 3, 7, 15, 31, 63, 127, 255}},
        {Law(VELTRANE_LAW_GAMMA, 2.0), {1, 4, 6, 8, 10, 12, 14, 16}},
        {Law(VELTRANE_LAW_EXPON), {1, 4, 6, 8, 10, 12, 14, 16}},
        {Law(VELTRANE_LAW_CHI2, 3.0), {1, 4, 6, 8, 10, 12, 14, 16}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(NestedLevels(c.law), c.count.size()) << "kind " << c.law.kind;
        EXPECT_EQ(NestedCount(c.law, 0), 0u);
        for (std::size_t l = 1; l <= c.count.size(); ++l) EXPECT_EQ(NestedCount(c.law, l), c.count[l - 1]);
        EXPECT_EQ(NestedCount(c.law, c.count.size() + 1), 0u);
    }
}

TEST(NestedRules, LevelsNestBitForBit) {
    for (const Sequence& s : Sequences()) {
        Level prev = Build(s.law, 1);
        for (std::size_t l = 2; l <= NestedLevels(s.law); ++l) {
            const Level cur = Build(s.law, l);
            ASSERT_GT(cur.t.size(), prev.t.size()) << s.name;
            for (std::size_t i = 0; i < prev.t.size(); ++i)
                ASSERT_EQ(Bits(cur.t[i]), Bits(prev.t[i])) << s.name << " level " << l << " node " << i;
            // Distinct nodes, each new node once.
            std::vector<double> sorted = cur.t;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << s.name << " " << l;
            prev = cur;
        }
    }
}

// Each level integrates E[T^p] for p up to its degree, within a bound of
// 4 n ulps of sum |w_i t_i^p| (the rounding of nodes, weights and sum), for
// p up to 60 (beyond, monomials on [0, 1] measure little but the absolute
// error of the weights next to 1), and misses p = degree + 1 or + 2 (the
// first nonzero moment past it) by a thousand times more, for degrees up
// to 20: the degrees are measured, not assumed.
TEST(NestedRules, LevelsIntegrateTheirDegree) {
    for (const Sequence& s : Sequences()) {
        for (std::size_t l = 1; l <= NestedLevels(s.law); ++l) {
            const Level r = Build(s.law, l);
            const int degree = s.degree[l - 1];
            const long double bound = 4.0L * r.t.size() * 0x1.0p-53L;
            const auto miss = [&](int p, long double* scale) {
                long double sum = 0.0L, abs_sum = 0.0L;
                for (std::size_t i = 0; i < r.t.size(); ++i) {
                    const long double v = r.w[i] * std::pow(static_cast<long double>(r.t[i]), p);
                    sum += v;
                    abs_sum += std::fabs(v);
                }
                *scale = abs_sum;
                return std::fabs(sum - MomentT(s.law, p));
            };
            long double scale = 0.0L;
            for (int p = 0; p <= degree && p <= 60; ++p) {
                const long double m = miss(p, &scale);
                EXPECT_LE(m, bound * scale) << s.name << " level " << l << " T^" << p;
            }
            if (degree > 20) continue;  // past it a monomial's miss drowns in its own rounding
            bool missed = false;
            for (int p = degree + 1; p <= degree + 2; ++p) {
                const long double m = miss(p, &scale);
                missed = missed || m > 1e3L * bound * scale;
            }
            EXPECT_TRUE(missed) << s.name << " level " << l << " is exact beyond degree " << degree;
        }
    }
}

TEST(NestedRules, WeightsSumToOneAndArePositiveWherePromised) {
    for (const Sequence& s : Sequences())
        for (std::size_t l = 1; l <= NestedLevels(s.law); ++l) {
            const Level r = Build(s.law, l);
            double sum = 0.0;
            for (double w : r.w) sum += w;
            // The rounding of n weights, and of the Gauss rule that forms them.
            EXPECT_LE(std::fabs(sum - 1.0), static_cast<double>(r.w.size() + 8) * 0x1.0p-52) << s.name << " level " << l;
            if (s.positive) {
                for (double w : r.w) EXPECT_GT(w, 0.0) << s.name << " level " << l;
            }
        }
    // Genz-Keister: every level positive but the 19-node one.
    const veltrane_law norm = Law(VELTRANE_LAW_NORM);
    for (std::size_t l = 1; l <= 5; ++l) {
        const Level r = Build(norm, l);
        std::size_t negative = 0;
        for (double w : r.w) negative += w < 0.0;
        EXPECT_EQ(negative, l == 4 ? 2u : 0u) << "level " << l;
    }
}

// A reference file: blocks "sequence <words> count n ..." of node lines.
struct Block {
    std::string header;
    std::vector<double> t;
    std::vector<std::string> w;
};

std::vector<Block> ReadBlocks(const char* file) {
    const std::string path = std::string(VELTRANE_GRIDS_DATA_DIR) + "/" + file;
    std::FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    std::vector<Block> out;
    if (f == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#') continue;
        if (std::strncmp(line, "sequence", 8) == 0) {
            out.push_back(Block{line, {}, {}});
        } else if (std::strncmp(line, "end", 3) != 0 && !out.empty()) {
            char t[128], w[128];
            int i = 0;
            if (std::sscanf(line, "%d %127s %127s", &i, t, w) == 3) {
                out.back().t.push_back(std::strtod(t, nullptr));
                out.back().w.push_back(w);
            }
        }
    }
    std::fclose(f);
    return out;
}

TEST(NestedRules, TablesAreTheReferenceRoundedToNearest) {
    const std::vector<Block> blocks = ReadBlocks("ref_nested_tables.txt");
    std::size_t seen = 0;
    for (const Block& b : blocks) {
        char name[64];
        unsigned level = 0;
        ASSERT_EQ(std::sscanf(b.header.c_str(), "sequence %63s level %u", name, &level), 2);
        const veltrane_law law =
            std::string(name) == "genz_keister" ? Law(VELTRANE_LAW_NORM) : Law(VELTRANE_LAW_UNIFORM);
        const Level r = Build(law, level);
        ASSERT_EQ(r.t.size(), b.t.size()) << b.header;
        for (std::size_t i = 0; i < r.t.size(); ++i) {
            EXPECT_EQ(Bits(r.t[i]), Bits(b.t[i])) << b.header << " node " << i;
            EXPECT_EQ(Bits(r.w[i]), Bits(std::strtod(b.w[i].c_str(), nullptr))) << b.header << " weight " << i;
        }
        ++seen;
    }
    EXPECT_EQ(seen, 5u + 8u);
}

TEST(NestedRules, BetaWeightsMatchTheMomentEquations) {
    const std::vector<Block> blocks = ReadBlocks("ref_nested_fejer.txt");
    double worst_rel = 0.0, worst_abs = 0.0, worst_node = 0.0;
    for (const Block& b : blocks) {
        char a_hex[64], b_hex[64];
        unsigned level = 0, count = 0, negative = 0;
        ASSERT_EQ(std::sscanf(b.header.c_str(), "sequence fejer a %63s b %63s level %u count %u negative %u", a_hex,
                              b_hex, &level, &count, &negative),
                  5);
        const veltrane_law law = Law(VELTRANE_LAW_BETA, std::strtod(a_hex, nullptr), std::strtod(b_hex, nullptr));
        const Level r = Build(law, level);
        ASSERT_EQ(r.t.size(), b.t.size()) << b.header;
        for (std::size_t i = 0; i < r.t.size(); ++i) {
            const double node = UlpDistance(r.t[i], b.t[i]);
            worst_node = std::fmax(worst_node, node);
            EXPECT_LE(node, kFejerNodeUlps) << b.header << " node " << i;
            const double ref = std::strtod(b.w[i].c_str(), nullptr);
            const double rel = UlpDistance(r.w[i], ref), abs = std::fabs(r.w[i] - ref);
            EXPECT_TRUE(rel <= kFejerWeightUlps || abs <= kFejerAbsolute)
                << b.header << " weight " << i << ": " << rel << " ulps, " << abs / 0x1.0p-53 << " u";
            if (abs > kFejerAbsolute) worst_rel = std::fmax(worst_rel, rel);
            worst_abs = std::fmax(worst_abs, abs / 0x1.0p-53);
            if (std::fabs(ref) > kFejerAbsolute) {
                EXPECT_EQ(r.w[i] < 0.0, ref < 0.0) << b.header << " weight " << i;
            }
        }
        (void)negative;
    }
    std::printf("beta weights: worst %.0f ulps (beyond the absolute bound), worst %.1f u absolute; "
                "points within %.0f ulps\n",
                worst_rel, worst_abs, worst_node);
}

TEST(NestedRules, GammaWeightsMatchTheMomentEquations) {
    const std::vector<Block> blocks = ReadBlocks("ref_nested_leja.txt");
    double worst_node = 0.0, worst_abs = 0.0, worst_abs_sum = 0.0;
    for (const Block& b : blocks) {
        char kind[16];
        double shape = 0.0;
        unsigned level = 0;
        veltrane_law law;
        if (std::sscanf(b.header.c_str(), "sequence leja %15s %lf level %u", kind, &shape, &level) == 3) {
            law = Law(std::string(kind) == "gamma" ? VELTRANE_LAW_GAMMA : VELTRANE_LAW_CHI2, shape);
        } else {
            ASSERT_EQ(std::sscanf(b.header.c_str(), "sequence leja expon level %u", &level), 1) << b.header;
            law = Law(VELTRANE_LAW_EXPON);
        }
        const Level r = Build(law, level);
        ASSERT_EQ(r.t.size(), b.t.size()) << b.header;
        double abs_sum = 0.0;
        for (std::size_t i = 0; i < r.t.size(); ++i) {
            const double node = UlpDistance(r.t[i], b.t[i]);
            worst_node = std::fmax(worst_node, node);
            EXPECT_LE(node, kLejaNodeUlps) << b.header << " node " << i;
            const double ref = std::strtod(b.w[i].c_str(), nullptr);
            const double abs = std::fabs(r.w[i] - ref);
            worst_abs = std::fmax(worst_abs, abs / 0x1.0p-53);
            EXPECT_LE(abs, kLejaAbsolute) << b.header << " weight " << i;
            abs_sum += std::fabs(ref);
        }
        worst_abs_sum = std::fmax(worst_abs_sum, abs_sum);
    }
    EXPECT_EQ(blocks.size(), 5u * 8u);
    std::printf("gamma weights: worst %.1f u absolute, points within %.0f ulps, sum |w| at most %.3f\n", worst_abs,
                worst_node, worst_abs_sum);
}

// All levels at once give the bits of level by level.
TEST(NestedRules, LevelsAtOnceAreLevelByLevel) {
    using veltrane::grids::NestedRuleLevels;
    for (const Sequence& s : Sequences()) {
        const std::size_t top = NestedLevels(s.law), first = 2;
        std::vector<std::vector<double>> w(top + 1);
        std::vector<double*> at(top + 1, nullptr);
        for (std::size_t l = first; l <= top; ++l) {
            w[l].assign(NestedCount(s.law, l), NAN);
            at[l] = w[l].data();
        }
        std::vector<double> t(NestedCount(s.law, top), NAN);
        std::vector<double> work(NestedWorkSize(s.law, top) / sizeof(double) + 1);
        ASSERT_EQ(NestedRuleLevels(s.law, first, top, t.data(), at.data(), work.data(), work.size() * sizeof(double)),
                  VELTRANE_OK)
            << s.name;
        for (std::size_t l = first; l <= top; ++l) {
            const Level r = Build(s.law, l);
            for (std::size_t i = 0; i < r.t.size(); ++i) {
                ASSERT_EQ(Bits(t[i]), Bits(r.t[i])) << s.name << " level " << l;
                ASSERT_EQ(Bits(w[l][i]), Bits(r.w[i])) << s.name << " level " << l;
            }
        }
    }
}

TEST(NestedRules, Refusals) {
    const veltrane_law beta = Law(VELTRANE_LAW_BETA, 2.0, 3.0);
    double t[255], w[255];
    alignas(double) unsigned char work[8192];
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_NORM), 0, t, w, nullptr, 0), VELTRANE_EBADLEVEL);
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_NORM), 6, t, w, nullptr, 0), VELTRANE_EBADLEVEL);
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_UNIFORM), 9, t, w, nullptr, 0), VELTRANE_EBADLEVEL);
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_GAMMA, 2.0), 9, t, w, work, sizeof work), VELTRANE_EBADLEVEL);
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_GAMMA, 2.0), 1, t, w, nullptr, 0), VELTRANE_ESTORAGE);
    EXPECT_EQ(NestedRule(beta, 9, t, w, work, sizeof work), VELTRANE_EBADLEVEL);
    const std::size_t need = NestedWorkSize(beta, 8);
    ASSERT_LE(need, sizeof work);
    EXPECT_EQ(NestedWorkSize(beta, 20), need);  // any level up to the argument
    EXPECT_EQ(NestedRule(beta, 8, t, w, work, need - 1), VELTRANE_ESTORAGE);
    EXPECT_EQ(NestedRule(beta, 8, t, w, work + 1, need), VELTRANE_ESTORAGE);
    EXPECT_EQ(NestedRule(beta, 8, t, w, work, need), VELTRANE_OK);
    EXPECT_EQ(NestedRule(Law(VELTRANE_LAW_NORM), 5, t, w, nullptr, 0), VELTRANE_OK);  // a table needs none
}

}  // namespace
