// The resolution check: where double precision no longer resolves a rule,
// every output of the call is NaN; everywhere else the rule comes back as
// the builders computed it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exports/Resolution.h"
#include "support/library.h"
#include "support/ulps.h"
#include "support/whole_rule.h"
#include "veltrane.h"

namespace {

using veltrane::RuleResolved;
using veltrane_test::Bits;
using veltrane_test::Lib;

// Hand-made rules probe each condition alone; the weights of a two-node
// rule are 1/2 - d and 1/2 + d, so only the conditions on the nodes decide.
struct Shape {
    const char* what;
    std::vector<double> x;
    bool fixed0, fixed1;
    bool resolved;
};

TEST(RuleResolved, NodesFiniteStrictlyAscendingInsideTheSupport) {
    const double nan = std::nan(""), inf = INFINITY;
    const double below1 = std::nextafter(1.0, 0.0);
    const Shape shapes[] = {
        {"interior nodes", {0.25, 0.75}, false, false, true},
        {"free nodes on both ends of [0, 1]", {0.0, 1.0}, false, false, true},
        {"free node on the fixed node 0", {0.0, 0.5}, true, false, false},
        {"free node just above the fixed node 0", {0x1p-1074, 0.5}, true, false, true},
        {"free node on the fixed node 1", {0.5, 1.0}, true, true, false},
        {"free node just below the fixed node 1", {0.5, below1}, true, true, true},
        {"equal neighbours", {below1, below1}, false, false, false},
        {"descending", {0.75, 0.25}, false, false, false},
        {"below the support", {-0x1p-1074, 0.5}, false, false, false},
        {"above the support", {0.5, std::nextafter(1.0, 2.0)}, false, false, false},
        {"NaN node", {0.25, nan}, false, false, false},
        {"infinite node", {0.25, inf}, false, false, false},
    };
    for (const Shape& s : shapes) {
        // With fixed weights present the free weights shrink so that the
        // whole rule still sums to 1.
        const double f = (s.fixed0 ? 0.125 : 0.0) + (s.fixed1 ? 0.125 : 0.0);
        const double w[] = {(1.0 - f) / 2, (1.0 - f) / 2};
        const double w0 = 0.125, w1 = 0.125;
        EXPECT_EQ(RuleResolved(2, s.x.data(), w, 0.0, 1.0, s.fixed0 ? &w0 : nullptr, s.fixed1 ? &w1 : nullptr),
                  s.resolved)
            << s.what;
    }
}

TEST(RuleResolved, WeightSumWithinTheBoundOnBothSides) {
    // w = {1/2, 1/2 + d} sums to 1 + d exactly for the d below: multiples
    // of 2^-52, the spacing of the doubles just above 1, on either side of
    // the bound.
    const double x[] = {1.0, 2.0};
    const double bound = VELTRANE_WEIGHT_SUM_BOUND;
    const double inside = std::ldexp(std::floor(std::ldexp(bound, 52)), -52);
    const double outside = std::ldexp(std::ceil(std::ldexp(bound, 52)) + 1.0, -52);
    ASSERT_LE(inside, bound);
    ASSERT_GT(outside, bound);
    for (double sign : {1.0, -1.0}) {
        const double in[] = {0.5, 0.5 + sign * inside};
        const double out[] = {0.5, 0.5 + sign * outside};
        EXPECT_TRUE(RuleResolved(2, x, in, 0.0, INFINITY, nullptr, nullptr)) << sign;
        EXPECT_FALSE(RuleResolved(2, x, out, 0.0, INFINITY, nullptr, nullptr)) << sign;
    }
    // A million weights of 1e-6 sum to 1 within far less than the bound
    // only because the sum is compensated.
    std::vector<double> many(1000000, 1e-6), nodes(many.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<double>(i);
    EXPECT_TRUE(RuleResolved(static_cast<std::int32_t>(many.size()), nodes.data(), many.data(), 0.0, INFINITY,
                             nullptr, nullptr));
    // Fixed weights count, and a NaN weight fails.
    const double half[] = {0.25, 0.25};
    const double w0 = 0.25, w1 = 0.25, nanw[] = {0.5, std::nan("")};
    const double t[] = {0.25, 0.75};
    EXPECT_TRUE(RuleResolved(2, t, half, 0.0, 1.0, &w0, &w1));
    EXPECT_FALSE(RuleResolved(2, t, half, 0.0, 1.0, &w0, nullptr));
    EXPECT_FALSE(RuleResolved(2, t, nanw, 0.0, 1.0, nullptr, nullptr));
    // Nothing written: nothing to refuse. Fixed weights alone must sum to 1.
    const double one = 1.0;
    EXPECT_TRUE(RuleResolved(0, nullptr, nullptr, 0.0, 1.0, nullptr, nullptr));
    EXPECT_TRUE(RuleResolved(-3, nullptr, nullptr, 0.0, 1.0, &one, nullptr));
    EXPECT_FALSE(RuleResolved(0, nullptr, nullptr, 0.0, 1.0, &w0, nullptr));
}

// Requests through the exported entry points, on both sides of where
// double precision stops resolving the rule, and long rules with ordinary
// exponents that must come back whole. The onsets are those measured by
// tools/sweep (docs/accuracy.md): for 20 nodes the Laguerre weight sum is
// off by 5.6e-11 at alpha = 1e13 and by 2.9e-10 at 1e14, Hermite by 1.3e-12
// at 1e12 and 2.3e-10 at 1e13; the Jacobi nodes for t^alpha merge into 1
// between 1e15 and 1e16.
enum class Entry { kGaussMasterJacobi, kGaussMasterLaguerre, kJacobi, kRadau, kLobatto, kLaguerre, kHermite };

struct Request {
    Entry entry;
    int n;
    double alpha, beta;
    bool resolved;
};

struct Outputs {
    std::vector<double> x, w, fixed;
};

Outputs Call(const Request& r) {
    const std::size_t size = static_cast<std::size_t>(r.n);
    Outputs o{std::vector<double>(size, 7.0), std::vector<double>(size, 9.0), {}};
    const double n = r.n, a = r.alpha, b = r.beta;
    double w0 = 5.0, w1 = 5.0;
    const double jacobi = 0.0, laguerre = 1.0;
    switch (r.entry) {
        case Entry::kGaussMasterJacobi: Lib().GaussMaster(&n, &a, &b, &jacobi, o.x.data(), o.w.data()); break;
        case Entry::kGaussMasterLaguerre: Lib().GaussMaster(&n, &a, &b, &laguerre, o.x.data(), o.w.data()); break;
        case Entry::kJacobi: Lib().Jacobi(&n, &a, &b, o.x.data(), o.w.data()); break;
        case Entry::kRadau:
            Lib().RadauJacobi(&n, &a, &b, o.x.data(), o.w.data(), &w0);
            o.fixed = {w0};
            break;
        case Entry::kLobatto:
            Lib().LobattoJacobi(&n, &a, &b, o.x.data(), o.w.data(), &w0, &w1);
            o.fixed = {w0, w1};
            break;
        case Entry::kLaguerre: Lib().Laguerre(&n, &a, o.x.data(), o.w.data()); break;
        case Entry::kHermite: Lib().Hermite(&n, &a, o.x.data(), o.w.data()); break;
    }
    return o;
}

// The same rule from the internal builders, before any check.
veltrane_test::WholeRule Built(const Request& r) {
    using veltrane_test::Family;
    switch (r.entry) {
        case Entry::kRadau: return veltrane_test::Build(Family::kRadauJacobi, r.n, r.alpha, r.beta);
        case Entry::kLobatto: return veltrane_test::Build(Family::kLobattoJacobi, r.n, r.alpha, r.beta);
        case Entry::kLaguerre: return veltrane_test::Build(Family::kLaguerre, r.n, r.alpha, r.beta);
        case Entry::kHermite: return veltrane_test::Build(Family::kHermite, r.n, r.alpha, r.beta);
        default: return veltrane_test::Build(Family::kJacobi, r.n, r.alpha, r.beta);
    }
}

TEST(EntryPoints, NaNExactlyWhereTheRuleIsNotResolved) {
    const Request requests[] = {
        {Entry::kLaguerre, 20, 1e13, 0, true},
        {Entry::kLaguerre, 20, 1e14, 0, false},
        {Entry::kLaguerre, 2, 1e50, 0, false},
        {Entry::kLaguerre, 2, 1e100, 0, false},
        {Entry::kGaussMasterLaguerre, 20, 1e13, 0, true},
        {Entry::kGaussMasterLaguerre, 20, 1e14, 0, false},
        {Entry::kHermite, 20, 1e12, 0, true},
        {Entry::kHermite, 20, 1e13, 0, false},
        {Entry::kHermite, 10, 1e25, 0, false},
        {Entry::kHermite, 11, 1e25, 0, false},
        {Entry::kJacobi, 20, 1e15, 0, true},
        {Entry::kJacobi, 20, 1e16, 0, false},
        {Entry::kJacobi, 3, 1e20, 0, false},
        {Entry::kJacobi, 20, 0, 1e150, true},
        {Entry::kRadau, 20, 1e15, 0, true},
        {Entry::kRadau, 20, 1e16, 0, false},
        {Entry::kLobatto, 20, 1e15, 0, true},
        {Entry::kLobatto, 20, 1e16, 0, false},
        // Long rules, ordinary exponents: whole. (Sized to stay quick under
        // emulation; the sweep behind the bound goes to n = 100000.)
        {Entry::kJacobi, 2000, -0.9, 0.5, true},
        {Entry::kLobatto, 1000, -0.99, 0.25, true},
        {Entry::kLaguerre, 1500, -0.9, 0, true},
        {Entry::kHermite, 3000, 0.5, 0, true},
        {Entry::kGaussMasterJacobi, 1000, 1e6, -0.999999, true},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(testing::Message() << "entry " << static_cast<int>(r.entry) << " n " << r.n << " alpha "
                                        << r.alpha << " beta " << r.beta);
        const Outputs o = Call(r);
        if (!r.resolved) {
            for (double v : o.x) EXPECT_TRUE(std::isnan(v));
            for (double v : o.w) EXPECT_TRUE(std::isnan(v));
            for (double v : o.fixed) EXPECT_TRUE(std::isnan(v));
            continue;
        }
        if (r.entry == Entry::kGaussMasterJacobi || r.entry == Entry::kGaussMasterLaguerre) {
            for (std::size_t i = 0; i < o.x.size(); ++i) EXPECT_TRUE(std::isfinite(o.x[i]) && std::isfinite(o.w[i]));
            continue;
        }
        // Every bit as the builders computed it.
        const veltrane_test::WholeRule b = Built(r);
        std::vector<double> w = o.w;
        if (r.entry == Entry::kRadau || r.entry == Entry::kLobatto) w.insert(w.begin(), o.fixed[0]);
        if (r.entry == Entry::kLobatto) w.push_back(o.fixed[1]);
        const std::size_t offset = (r.entry == Entry::kRadau || r.entry == Entry::kLobatto) ? 1 : 0;
        ASSERT_EQ(b.weights.size(), w.size());
        for (std::size_t i = 0; i < o.x.size(); ++i) ASSERT_EQ(Bits(o.x[i]), Bits(b.nodes[i + offset])) << i;
        for (std::size_t i = 0; i < w.size(); ++i) ASSERT_EQ(Bits(w[i]), Bits(b.weights[i])) << i;
    }
}

}  // namespace
