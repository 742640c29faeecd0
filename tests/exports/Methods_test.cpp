// The methods of the by-value interface and its log-weights: below the
// crossover the automatic method is the pinned method to the bit, from it
// on the fast one; every family's _log function is veltrane_rule_log; the
// pinned method's log-weights are the logarithms of its weights; and the
// refusals of the new arguments write nothing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

using veltrane_test::Bits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSentinel = 3.5;

std::size_t Length(int family, std::size_t n) { return n + veltrane_family(family)->fixed_nodes; }

struct Built {
    int status;
    std::vector<double> x, w, logw;
};

Built Method(int family, std::size_t n, const double* p, int method, bool logs) {
    const std::size_t m = Length(family, n);
    Built b{0, std::vector<double>(m + 1, kSentinel), std::vector<double>(m + 1, kSentinel),
            std::vector<double>(m + 1, kSentinel)};
    b.status = veltrane_rule_method(family, n, p, method, b.x.data(), b.w.data(), logs ? b.logw.data() : nullptr,
                                    nullptr);
    EXPECT_EQ(b.x[m], kSentinel) << "written past the rule";
    EXPECT_EQ(b.w[m], kSentinel) << "written past the rule";
    EXPECT_EQ(b.logw[m], kSentinel) << "written past the rule";
    return b;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// A request of each family, with exponents of both signs.
struct Request {
    int family;
    double p[2];
};
const Request kRequests[] = {
    {VELTRANE_FAMILY_JACOBI, {0.5, -0.5}}, {VELTRANE_FAMILY_RADAU, {-0.25, 3.0}},
    {VELTRANE_FAMILY_LOBATTO, {2.0, 0.5}}, {VELTRANE_FAMILY_LAGUERRE, {-0.5, 0.0}},
    {VELTRANE_FAMILY_HERMITE, {1.5, 0.0}}, {VELTRANE_FAMILY_SYMMETRIC, {0.0, 0.0}},
};

// Below the crossover the automatic method is the pinned method to the
// bit, with and without log-weights, and the plain veltrane_rule is the
// same; at the crossover it is the fast method (the pinned one where the
// fast method does not resolve the rule). The counts probe both sides of
// VELTRANE_FAST_FROM.
TEST(Methods, AutomaticIsPinnedBelowTheCrossoverAndFastFromIt) {
    const std::size_t below[] = {0, 1, 2, 7, 40};
    for (const Request& r : kRequests) {
        for (std::size_t n : below) {
            SCOPED_TRACE(testing::Message() << "family " << r.family << " n " << n);
            const Built pinned = Method(r.family, n, r.p, VELTRANE_METHOD_PINNED, false);
            const Built automatic = Method(r.family, n, r.p, VELTRANE_METHOD_AUTO, true);
            ASSERT_EQ(pinned.status, VELTRANE_OK);
            EXPECT_EQ(automatic.status, VELTRANE_OK);
            EXPECT_TRUE(SameBits(pinned.x, automatic.x) && SameBits(pinned.w, automatic.w));
            std::vector<double> x(pinned.x.size(), kSentinel), w(pinned.w.size(), kSentinel);
            EXPECT_EQ(veltrane_rule(r.family, n, r.p, x.data(), w.data(), nullptr), VELTRANE_OK);
            EXPECT_TRUE(SameBits(pinned.x, x) && SameBits(pinned.w, w));
        }
        // One count either side of the crossover; the pinned method is
        // quadratic, so the rules stay short.
        const std::size_t last_pinned = VELTRANE_FAST_FROM - 1, first_fast = VELTRANE_FAST_FROM;
        const Built a = Method(r.family, last_pinned, r.p, VELTRANE_METHOD_AUTO, false);
        const Built p = Method(r.family, last_pinned, r.p, VELTRANE_METHOD_PINNED, false);
        EXPECT_TRUE(a.status == p.status && SameBits(a.x, p.x) && SameBits(a.w, p.w)) << r.family;
        // From the crossover on: the fast method's rule, or, where it does
        // not resolve the rule, the pinned one.
        const Built af = Method(r.family, first_fast, r.p, VELTRANE_METHOD_AUTO, true);
        const Built f = Method(r.family, first_fast, r.p, VELTRANE_METHOD_FAST, true);
        const Built fp = f.status == VELTRANE_OK ? f : Method(r.family, first_fast, r.p, VELTRANE_METHOD_PINNED, true);
        EXPECT_TRUE(af.status == fp.status && SameBits(af.x, fp.x) && SameBits(af.w, fp.w) &&
                    SameBits(af.logw, fp.logw))
            << r.family;
    }
}

// The pinned method's log-weights are the logarithms of its weights where
// they are normal doubles: within an ulp of the platform's log (the
// library's own is correctly rounded, the platform's nearly so).
TEST(Methods, PinnedLogWeightsAreTheLogarithmsOfItsWeights) {
    for (const Request& r : kRequests) {
        const Built b = Method(r.family, 60, r.p, VELTRANE_METHOD_PINNED, true);
        ASSERT_EQ(b.status, VELTRANE_OK) << r.family;
        for (std::size_t i = 0; i + 1 < b.w.size(); ++i) {
            ASSERT_GE(b.w[i], DBL_MIN);
            EXPECT_LE(veltrane_test::UlpDistance(b.logw[i], std::log(b.w[i])), 1u) << r.family << " node " << i;
        }
    }
}

// Where a pinned weight is below the smallest normal double its
// log-weight is the fast method's for that node, bit for bit, and the
// rule itself is still the pinned one; the normal weights keep their own
// logarithms. Laguerre rules of some hundred nodes underflow at their far
// end, a Hermite rule at both ends.
TEST(Methods, PinnedLogWeightsOfUnderflowedWeightsAreTheFastMethods) {
    const Request cases[] = {{VELTRANE_FAMILY_LAGUERRE, {0.5, 0.0}}, {VELTRANE_FAMILY_HERMITE, {2.0, 0.0}}};
    for (const Request& r : cases) {
        const std::size_t n = 900;
        const Built pinned = Method(r.family, n, r.p, VELTRANE_METHOD_PINNED, true);
        const Built plain = Method(r.family, n, r.p, VELTRANE_METHOD_PINNED, false);
        const Built fast = Method(r.family, n, r.p, VELTRANE_METHOD_FAST, true);
        ASSERT_EQ(pinned.status, VELTRANE_OK);
        ASSERT_EQ(fast.status, VELTRANE_OK);
        EXPECT_TRUE(SameBits(pinned.x, plain.x) && SameBits(pinned.w, plain.w)) << r.family;
        std::size_t underflowed = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (pinned.w[i] >= DBL_MIN) {
                EXPECT_LE(veltrane_test::UlpDistance(pinned.logw[i], std::log(pinned.w[i])), 1u) << i;
            } else {
                ++underflowed;
                EXPECT_EQ(Bits(pinned.logw[i]), Bits(fast.logw[i])) << "node " << i;
                EXPECT_LT(pinned.logw[i], std::log(DBL_MIN) + 1.0) << "node " << i;
            }
        }
        EXPECT_GT(underflowed, 100u) << r.family;
    }
}

// Each family's _log function is veltrane_rule_log with the family's
// parameters, and veltrane_rule_log is veltrane_rule_method's automatic
// method with log-weights, to the bit.
TEST(Methods, FamilyLogFunctionsAreTheGenericCall) {
    const std::size_t n = 30;
    for (const Request& r : kRequests) {
        const Built generic = Method(r.family, n, r.p, VELTRANE_METHOD_AUTO, true);
        const std::size_t m = Length(r.family, n);
        std::vector<double> x(m), w(m), logw(m), gx(m), gw(m), glogw(m);
        int status = -1;
        switch (r.family) {
            case VELTRANE_FAMILY_JACOBI: status = veltrane_jacobi_log(n, r.p[0], r.p[1], x.data(), w.data(), logw.data()); break;
            case VELTRANE_FAMILY_RADAU: status = veltrane_radau_log(n, r.p[0], r.p[1], x.data(), w.data(), logw.data()); break;
            case VELTRANE_FAMILY_LOBATTO: status = veltrane_lobatto_log(n, r.p[0], r.p[1], x.data(), w.data(), logw.data()); break;
            case VELTRANE_FAMILY_LAGUERRE: status = veltrane_laguerre_log(n, r.p[0], x.data(), w.data(), logw.data()); break;
            case VELTRANE_FAMILY_HERMITE: status = veltrane_hermite_log(n, r.p[0], x.data(), w.data(), logw.data()); break;
            case VELTRANE_FAMILY_SYMMETRIC: status = veltrane_symmetric_log(n, r.p[0], x.data(), w.data(), logw.data()); break;
        }
        EXPECT_EQ(status, generic.status);
        EXPECT_EQ(veltrane_rule_log(r.family, n, r.p, gx.data(), gw.data(), glogw.data(), nullptr), generic.status);
        std::vector<double> ex(generic.x.begin(), generic.x.end() - 1), ew(generic.w.begin(), generic.w.end() - 1),
            el(generic.logw.begin(), generic.logw.end() - 1);
        EXPECT_TRUE(SameBits(x, ex) && SameBits(w, ew) && SameBits(logw, el)) << r.family;
        EXPECT_TRUE(SameBits(gx, ex) && SameBits(gw, ew) && SameBits(glogw, el)) << r.family;
    }
}

// The new arguments' refusals: the status, the record, and nothing
// written. The method is checked after the family and before the count;
// the pinned method keeps its own count limit.
TEST(Methods, RefusalsOfTheNewArguments) {
    struct Case {
        int family;
        std::size_t n;
        int method;
        bool x, w, logw;  // storage given
        bool required;    // through veltrane_rule_log
        int status;
        int argument;
    };
    const Case cases[] = {
        {VELTRANE_FAMILY_JACOBI, 5, 3, true, true, true, false, VELTRANE_EBADMETHOD, -1},
        {VELTRANE_FAMILY_JACOBI, 5, -1, true, true, true, false, VELTRANE_EBADMETHOD, -1},
        {VELTRANE_FAMILY_COUNT, 5, 3, true, true, true, false, VELTRANE_EBADFAMILY, -1},  // the family first
        {VELTRANE_FAMILY_LAGUERRE, VELTRANE_MAX_LARGE_COUNT + 1, 7, true, true, true, false, VELTRANE_EBADMETHOD, -1},
        {VELTRANE_FAMILY_LAGUERRE, VELTRANE_MAX_COUNT + 1, VELTRANE_METHOD_PINNED, true, true, true, false,
         VELTRANE_ETOOMANY, 0},
        {VELTRANE_FAMILY_RADAU, VELTRANE_MAX_LARGE_COUNT + 1, VELTRANE_METHOD_FAST, true, true, true, false,
         VELTRANE_ETOOMANY, 0},
        {VELTRANE_FAMILY_RADAU, 5, VELTRANE_METHOD_AUTO, true, true, false, true, VELTRANE_ENULL, 5},
        {VELTRANE_FAMILY_HERMITE, 5, VELTRANE_METHOD_AUTO, true, true, false, true, VELTRANE_ENULL, 4},
        {VELTRANE_FAMILY_HERMITE, 5, VELTRANE_METHOD_AUTO, true, false, true, true, VELTRANE_ENULL, 3},
        {VELTRANE_FAMILY_HERMITE, 0, VELTRANE_METHOD_AUTO, false, false, false, true, VELTRANE_OK, -1},
        {VELTRANE_FAMILY_LOBATTO, 0, VELTRANE_METHOD_PINNED, true, true, false, false, VELTRANE_OK, -1},
    };
    const double p[] = {0.5, 0.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " n " << c.n << " method " << c.method);
        std::vector<double> x(4, kSentinel), w(4, kSentinel), logw(4, kSentinel);
        veltrane_refusal refusal{9, 9, 9.0, 9.0};
        double* xp = c.x ? x.data() : nullptr;
        double* wp = c.w ? w.data() : nullptr;
        double* lp = c.logw ? logw.data() : nullptr;
        const int status = c.required ? veltrane_rule_log(c.family, c.n, p, xp, wp, lp, &refusal)
                                      : veltrane_rule_method(c.family, c.n, p, c.method, xp, wp, lp, &refusal);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(refusal.argument, c.argument);
        if (c.status != VELTRANE_OK) {
            for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(x[i] == kSentinel && w[i] == kSentinel && logw[i] == kSentinel);
        }
    }
    // The words of the new status, distinct from every other.
    const std::string method_text = veltrane_strerror(VELTRANE_EBADMETHOD);
    EXPECT_NE(method_text, veltrane_strerror(-12345));
    for (int s = 0; s < 7; ++s) EXPECT_NE(method_text, veltrane_strerror(s));
}

// The parameters may share storage with any output, for either method:
// the fast method writes all three arrays, and the log path of the pinned
// one may build twice, after the fast method has written them.
TEST(Methods, ParametersMaySharePlaceWithTheOutputs) {
    const double p[] = {0.75, 1.5};
    const std::size_t counts[] = {12, VELTRANE_FAST_FROM};
    for (std::size_t n : counts) {
        const Built want = Method(VELTRANE_FAMILY_JACOBI, n, p, VELTRANE_METHOD_AUTO, true);
        for (int where = 0; where < 3; ++where) {
            std::vector<double> x(n), w(n), logw(n);
            double* shared = where == 0 ? x.data() : where == 1 ? w.data() : logw.data();
            shared[0] = p[0];
            shared[1] = p[1];
            EXPECT_EQ(veltrane_rule_log(VELTRANE_FAMILY_JACOBI, n, shared, x.data(), w.data(), logw.data(), nullptr),
                      want.status);
            EXPECT_TRUE(SameBits(x, {want.x.begin(), want.x.end() - 1}) &&
                        SameBits(w, {want.w.begin(), want.w.end() - 1}) &&
                        SameBits(logw, {want.logw.begin(), want.logw.end() - 1}))
                << where << " n " << n;
        }
    }
}

// An unresolved pinned rule with log-weights is NaN in all three arrays.
TEST(Methods, UnresolvedIsNaNInEveryArray) {
    const double p[] = {1e50, 0.0};
    const Built b = Method(VELTRANE_FAMILY_LAGUERRE, 20, p, VELTRANE_METHOD_PINNED, true);
    EXPECT_EQ(b.status, VELTRANE_EUNRESOLVED);
    for (std::size_t i = 0; i < 20; ++i) ASSERT_TRUE(std::isnan(b.x[i]) && std::isnan(b.w[i]) && std::isnan(b.logw[i]));
    (void)kNaN;
}

}  // namespace

namespace {

// An exponent near -1 against one at the top of the double range (found by
// the fuzzer). At n = 0 the Lobatto rule is the two ends with weights
// (beta + 1)/(alpha + beta + 2) = 1 and (alpha + 1)/(alpha + beta + 2),
// whose logarithm -52 ln 2 - ln DBL_MAX = -745.826366282501... (to 15
// digits) lies far below the double range: every method gives it, and the
// pinned rule's x and w with it. At n = 3 the fast method has no rule: it
// is refused as unresolved, NaN in every array, with or without
// log-weights.
TEST(Methods, EdgeOfTheRangeExponentsWithLogWeights) {
    const double p[] = {-1.0 + 0x1p-52, DBL_MAX};
    for (const int method : {VELTRANE_METHOD_AUTO, VELTRANE_METHOD_PINNED, VELTRANE_METHOD_FAST}) {
        const Built b = Method(VELTRANE_FAMILY_LOBATTO, 0, p, method, true);
        ASSERT_EQ(b.status, VELTRANE_OK) << "method " << method;
        EXPECT_EQ(b.x[0], 0.0);
        EXPECT_EQ(b.x[1], 1.0);
        EXPECT_EQ(b.w[0], 1.0);
        EXPECT_EQ(b.w[1], 0.0);
        EXPECT_NEAR(b.logw[1], -745.826366282501, 1e-13 * 745.826366282501) << "method " << method;
        const Built plain = Method(VELTRANE_FAMILY_LOBATTO, 0, p, method, false);
        EXPECT_TRUE(SameBits(plain.x, b.x) && SameBits(plain.w, b.w)) << "method " << method;
    }
    for (const bool logs : {false, true}) {
        const Built b = Method(VELTRANE_FAMILY_LOBATTO, 3, p, VELTRANE_METHOD_FAST, logs);
        EXPECT_EQ(b.status, VELTRANE_EUNRESOLVED) << "logs " << logs;
        for (std::size_t i = 0; i < 5; ++i) {
            ASSERT_TRUE(std::isnan(b.x[i]) && std::isnan(b.w[i])) << i;
            if (logs) {
                ASSERT_TRUE(std::isnan(b.logw[i])) << i;
            }
        }
    }
}

}  // namespace
