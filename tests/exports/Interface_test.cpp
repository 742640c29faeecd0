// The by-value interface against the by-reference entry points: the same
// bits for the same request, every refusal with its status and nothing
// written, and no request that can end the process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/random_requests.h"
#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

using veltrane_test::Bits;

// Bit comparisons cover NaN slots too, so ByReference has to place a NaN with the same bits as the
// library writes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Kind { kJacobi, kRadau, kLobatto, kLaguerre, kHermite };
// The random sweep indexes this array with draw.Int(0, 4), so a new family needs a wider bound
// there as well as an entry here.
const Kind kKinds[] = {Kind::kJacobi, Kind::kRadau, Kind::kLobatto, Kind::kLaguerre, Kind::kHermite};

// Slots of the by-value layout, fixed nodes included: for n = 3 a Lobatto rule takes 5, with the
// fixed nodes in slots 0 and 4 and the free ones in 1 to 3.
std::size_t Slots(Kind k, std::size_t n) { return k == Kind::kRadau ? n + 1 : k == Kind::kLobatto ? n + 2 : n; }

// Laguerre and Hermite take one exponent, so b is dropped for them and a bad b cannot cause a
// refusal.
int ByValue(Kind k, std::size_t n, double a, double b, double* x, double* w) {
    switch (k) {
        case Kind::kJacobi: return veltrane_jacobi(n, a, b, x, w);
        case Kind::kRadau: return veltrane_radau(n, a, b, x, w);
        case Kind::kLobatto: return veltrane_lobatto(n, a, b, x, w);
        case Kind::kLaguerre: return veltrane_laguerre(n, a, x, w);
        case Kind::kHermite: return veltrane_hermite(n, a, x, w);
    }
    return -1;
}

// The by-reference rule laid out as the by-value one: fixed nodes in place.
void ByReference(Kind k, std::size_t n, double a, double b, std::vector<double>* x, std::vector<double>* w) {
    const double count = static_cast<double>(n);
    x->assign(Slots(k, n), 0.0);
    w->assign(Slots(k, n), 0.0);
    double* xs = x->data();
    double* ws = w->data();
    switch (k) {
        case Kind::kJacobi: _dllJacobi(&count, &a, &b, xs, ws); break;
        case Kind::kRadau:
            // The free nodes and weights start one slot in, and the fixed weight goes straight to
            // slot 0.
            _dllRadauJacobi(&count, &a, &b, xs + 1, ws + 1, ws);
            // The by-reference entry returns the fixed weight but not its node, so the node is
            // filled in here. An unresolved rule is NaN in every output, and the fixed weight
            // tells which case this is.
            xs[0] = std::isnan(ws[0]) ? kNaN : 0.0;
            break;
        case Kind::kLobatto:
            // For n = 3 the two fixed weights land in slots 0 and 4, around the free ones.
            _dllLobattoJacobi(&count, &a, &b, xs + 1, ws + 1, ws, ws + n + 1);
            xs[0] = std::isnan(ws[0]) ? kNaN : 0.0;
            xs[n + 1] = std::isnan(ws[0]) ? kNaN : 1.0;
            break;
        case Kind::kLaguerre: _dllLaguerre(&count, &a, xs, ws); break;
        case Kind::kHermite: _dllHermite(&count, &a, xs, ws); break;
    }
}

// The by-reference result is computed first and supplies both the expected bits and the expected
// status. A failed ASSERT leaves only this helper, so the caller's loop goes on to the next
// request.
void ExpectSameBits(Kind k, std::size_t n, double a, double b) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(k) << " n=" << n << " a=" << std::hexfloat
                                    << a << " b=" << b);
    std::vector<double> xr, wr;
    ByReference(k, n, a, b, &xr, &wr);
    // The fill differs from the zeros ByReference starts from, so a slot that neither call writes
    // still shows as a mismatch.
    std::vector<double> x(Slots(k, n), -7.0), w(Slots(k, n), -7.0);
    const int status = ByValue(k, n, a, b, x.data(), w.data());
    // With n = 0 the families without fixed nodes have no slot 0 to look at, and the expected
    // status is then OK.
    const bool nan = !xr.empty() && std::isnan(wr[0]);
    EXPECT_EQ(status, nan ? VELTRANE_EUNRESOLVED : VELTRANE_OK);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Comparing bits tells -0 from +0 and lets a NaN match a NaN, which == would not.
        ASSERT_EQ(Bits(x[i]), Bits(xr[i])) << "node " << i;
        ASSERT_EQ(Bits(w[i]), Bits(wr[i])) << "weight " << i;
    }
}

TEST(Interface, SameBitsAsTheByReferenceEntries) {
    struct Case {
        std::size_t n;
        double a, b;
    };
    // Small and long rules, exponents near -1 and large, the Laguerre
    // requests on which the literal refinement cycles (11, -0.9; 40, 2.5),
    // rescaled recurrences (long Laguerre rules) and an unresolved exponent.
    const Case cases[] = {{0, 0.5, 0.5},   {1, 0.0, 0.0},      {2, 0.5, 0.5},          {3, 0.5, 0.5},
                          {11, -0.9, 0.0}, {40, 2.5, 0.0},     {97, -0.999, 3.0},      {300, 0.0, 40.0},
                          {700, 0.5, 0.0}, {25, 1e50, 1e50},   {10, -1.0 + 0x1p-40, 0.0}};
    // Every case runs through every family, so its exponents must be admissible in all of them,
    // because the by-reference rule entries end the process on a refused one. For Hermite, -1 +
    // 2^-40 becomes -1 + 2^-41, still above -1.
    for (Kind k : kKinds)
        for (const Case& c : cases) ExpectSameBits(k, c.n, c.a, c.b);
    veltrane_test::Draw draw(0x1f7e4face5ULL);
    for (int r = 0; r < 150; ++r) {
        const Kind k = kKinds[draw.Int(0, 4)];
        const std::size_t n = static_cast<std::size_t>(draw.Count(120));
        // Separate statements fix the order of the two draws; as call arguments their order would
        // be unspecified and the seed would not give the same requests everywhere.
        const double a = draw.Exponent();
        const double b = draw.Exponent();
        ExpectSameBits(k, n, a, b);
    }
}

TEST(Interface, FixedNodesStandInPlace) {
    std::vector<double> x(5), w(5);
    ASSERT_EQ(veltrane_lobatto(3, 0.5, 0.5, x.data(), w.data()), VELTRANE_OK);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[4], 1.0);
    // Equal exponents make the rule symmetric with weights summing to 1: 2/40 + 5/12 leaves 4/15
    // each for slots 1 and 3.
    EXPECT_DOUBLE_EQ(w[0], 1.0 / 40.0);
    EXPECT_DOUBLE_EQ(w[2], 5.0 / 12.0);
    // With no free nodes the fixed one carries the whole weight. Slot 0 still held 1/40 from the
    // Lobatto call, so reading 1 proves it was written.
    ASSERT_EQ(veltrane_radau(0, 2.0, 0.0, x.data(), w.data()), VELTRANE_OK);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(w[0], 1.0);
}

// A refused request returns its status and leaves the caller's storage as
// it was, for every family.
TEST(Interface, RefusalsWriteNothing) {
    const double bad[] = {kNaN, kInf, -kInf, -1.0, std::nextafter(-1.0, -2.0), -2.0};
    for (Kind k : kKinds) {
        std::vector<double> x(8, 3.5), w(8, 3.5);
        for (double v : bad) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(k) << " exponent " << v);
            EXPECT_EQ(ByValue(k, 4, v, 0.5, x.data(), w.data()), VELTRANE_EBADEXPONENT);
            if (k != Kind::kLaguerre && k != Kind::kHermite) {
                EXPECT_EQ(ByValue(k, 4, 0.5, v, x.data(), w.data()), VELTRANE_EBADEXPONENT);
            }
        }
        EXPECT_EQ(ByValue(k, VELTRANE_MAX_LARGE_COUNT + 1, 0.5, 0.5, x.data(), w.data()), VELTRANE_ETOOMANY);
        EXPECT_EQ(ByValue(k, static_cast<std::size_t>(-1), 0.5, 0.5, x.data(), w.data()), VELTRANE_ETOOMANY);
        for (std::size_t i = 0; i < 8; ++i) ASSERT_TRUE(x[i] == 3.5 && w[i] == 3.5) << "slot " << i;
    }
    // The Hermite rule's halves are built with the exponent (alpha - 1)/2,
    // which for the least double above -1 is exactly -1.
    std::vector<double> x(3, 3.5), w(3, 3.5);
    EXPECT_EQ(veltrane_hermite(3, -1.0 + 0x1p-53, x.data(), w.data()), VELTRANE_EBADEXPONENT);
    EXPECT_EQ(veltrane_hermite(3, -1.0 + 0x1p-52, x.data(), w.data()), VELTRANE_OK);
    EXPECT_EQ(veltrane_symmetric(3, -1.0, x.data(), w.data()), VELTRANE_EBADEXPONENT);
}

TEST(Interface, UnresolvedRulesAreNaNWithTheirStatus) {
    std::vector<double> x(22, 0.0), w(22, 0.0);
    // Unlike a refusal, an unresolved rule does write: NaN replaces the caller's contents over the
    // rule's whole length.
    EXPECT_EQ(veltrane_laguerre(20, 1e50, x.data(), w.data()), VELTRANE_EUNRESOLVED);
    for (std::size_t i = 0; i < 20; ++i) ASSERT_TRUE(std::isnan(x[i]) && std::isnan(w[i]));
    EXPECT_EQ(x[20], 0.0) << "past the rule's length nothing is written";
    EXPECT_EQ(veltrane_lobatto(20, 1e300, 1e300, x.data(), w.data()), VELTRANE_EUNRESOLVED);
    for (std::size_t i = 0; i < 22; ++i) ASSERT_TRUE(std::isnan(x[i]) && std::isnan(w[i]));
}

// Every bad argument in a child process, which must come back normally and
// silently: no refusal of this interface can reach the guard's exit.
TEST(Interface, NoRequestEndsTheProcess) {
    const veltrane_test::ChildResult r = veltrane_test::RunInChild([] {
        const double bad[] = {kNaN, kInf, -kInf, -1.0, std::nextafter(-1.0, -2.0), -1e300, -1.0 + 0x1p-53};
        std::vector<double> x(8), w(8);
        for (Kind k : kKinds)
            for (double v : bad) {
                ByValue(k, 3, v, 0.0, x.data(), w.data());
                ByValue(k, 3, 0.0, v, x.data(), w.data());
                ByValue(k, 0, v, v, x.data(), w.data());
            }
        for (double v : bad) veltrane_symmetric(3, v, x.data(), w.data());
        // _Exit skips exit handlers and static destructors, and 42 shows that the child got past
        // the last call.
        std::_Exit(42);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.err, "");
}

TEST(Interface, CountFromDouble) {
    struct Case {
        double v;
        int status;
        std::size_t n;
    };
    const Case cases[] = {{0.0, VELTRANE_OK, 0},
                          {-0.0, VELTRANE_OK, 0},
                          {5.0, VELTRANE_OK, 5},
                          {VELTRANE_MAX_COUNT + 1.0, VELTRANE_OK, VELTRANE_MAX_COUNT + 1},
                          {VELTRANE_MAX_LARGE_COUNT, VELTRANE_OK, VELTRANE_MAX_LARGE_COUNT},
                          {VELTRANE_MAX_LARGE_COUNT + 1.0, VELTRANE_ETOOMANY, 0},
                          {1e300, VELTRANE_ETOOMANY, 0},
                          {2.5, VELTRANE_EBADCOUNT, 0},
                          {std::nextafter(3.0, 4.0), VELTRANE_EBADCOUNT, 0},
                          {-1.0, VELTRANE_EBADCOUNT, 0},
                          {kNaN, VELTRANE_EBADCOUNT, 0},
                          {kInf, VELTRANE_EBADCOUNT, 0}};
    for (const Case& c : cases) {
        std::size_t n = 999;
        EXPECT_EQ(veltrane_count_from_double(c.v, &n), c.status) << c.v;
        EXPECT_EQ(n, c.status == VELTRANE_OK ? c.n : 999u) << c.v;
    }
}

TEST(Interface, StatusTextsAndVersion) {
    const int statuses[] = {VELTRANE_OK, VELTRANE_EBADCOUNT, VELTRANE_EBADEXPONENT, VELTRANE_EUNRESOLVED,
                            VELTRANE_ETOOMANY};
    std::vector<std::string> seen;
    for (int s : statuses) {
        // Copying into a string makes the comparisons below go by content, not by pointer.
        const std::string text = veltrane_strerror(s);
        EXPECT_FALSE(text.empty());
        for (const std::string& other : seen) EXPECT_NE(text, other);
        seen.push_back(text);
    }
    EXPECT_STREQ(veltrane_strerror(VELTRANE_EUNRESOLVED), VELTRANE_UNRESOLVED_TEXT);
    EXPECT_STREQ(veltrane_strerror(-5), "unknown status");
    EXPECT_STREQ(veltrane_version(), VELTRANE_VERSION);
}

}  // namespace
