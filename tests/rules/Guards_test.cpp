// The parameter guard and what the rule builders do around it: the message
// and the exit status, the order in which exponents are guarded, that
// nothing is written before the process ends, and the outputs for counts and
// exponents at the edges of what the builders accept.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GAUSSCORE/definition/GaussCheck.h"
#include "support/child.h"
#include "support/library.h"
#include "support/whole_rule.h"

namespace {

using veltrane_test::RunInChild;
using veltrane_test::SharedDoubles;

constexpr double kSentinel = -12345.0;
const double kLeastAboveMinusOne = -1.0 + 0x1p-53;

std::string Message(const char* value) { return std::string("Veltrane: parameter out of range: ") + value + "\n"; }

TEST(GaussCheck, FailsAtOrBelowMinusOneOnly) {
    const struct { double v; const char* shown; } failing[] = {
        {-1.0, "-1"}, {std::nextafter(-1.0, -2.0), "-1"}, {-2.5, "-2.5"}, {-3.0, "-3"},
        {-2.0000001, "-2"}, {-INFINITY, "-inf"}, {-1e300, "-1e+300"},
    };
    for (const auto& f : failing) {
        const auto r = RunInChild([&] { veltrane::GaussCheck(f.v); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1) << f.shown;
        EXPECT_EQ(r.err, Message(f.shown));
    }
    for (double v : std::initializer_list<double>{-0.999, std::nextafter(-1.0, 0.0), 0.0, NAN, INFINITY}) {
        const auto r = RunInChild([&] { veltrane::GaussCheck(v); });
        EXPECT_TRUE(r.exited && r.status == 0 && r.err.empty()) << v;
    }
}

// Every failing call ends the process with the value it tested first, and
// the caller's storage (shared with the child) is as it was.
TEST(Guards, OrderOfTestsAndNothingWritten) {
    struct Case {
        const char* what;
        std::function<void(double* x, double* w, double* w0, double* w1)> call;
        const char* shown;
    };
    const Case cases[] = {
        {"Jacobi alpha first", [](double* x, double* w, double*, double*) { veltrane::Jacobi(3, -3, -2, x, w); }, "-3"},
        {"Jacobi beta", [](double* x, double* w, double*, double*) { veltrane::Jacobi(3, 0.5, -1, x, w); }, "-1"},
        {"Radau_Jacobi shows alpha, not alpha+1",
         [](double* x, double* w, double* w0, double*) { veltrane::Radau_Jacobi(3, -1, 0, x, w, w0); }, "-1"},
        {"Radau_Jacobi count 0",
         [](double* x, double* w, double* w0, double*) { veltrane::Radau_Jacobi(0, 0, -1.5, x, w, w0); }, "-1.5"},
        {"Lobatto_Jacobi shows beta, not beta+1",
         [](double* x, double* w, double* w0, double* w1) { veltrane::Lobatto_Jacobi(3, 0.5, -1.5, x, w, w0, w1); },
         "-1.5"},
        {"Lobatto_Jacobi negative count",
         [](double* x, double* w, double* w0, double* w1) { veltrane::Lobatto_Jacobi(-2, -7, 0, x, w, w0, w1); },
         "-7"},
        {"Laguerre", [](double* x, double* w, double*, double*) { veltrane::Laguerre(3, -2, x, w); }, "-2"},
        {"Radau_Laguerre", [](double* x, double* w, double* w0, double*) { veltrane::Radau_Laguerre(3, -1, x, w, w0); },
         "-1"},
        {"Hermite even", [](double* x, double* w, double*, double*) { veltrane::Hermite(4, -1.5, x, w); }, "-1.5"},
        {"Hermite odd, alpha just above -1: the exponent of the half rule is -1",
         [](double* x, double* w, double*, double*) { veltrane::Hermite(3, kLeastAboveMinusOne, x, w); }, "-1"},
        {"Hermite even, alpha just above -1",
         [](double* x, double* w, double*, double*) { veltrane::Hermite(4, kLeastAboveMinusOne, x, w); }, "-1"},
        {"Hermite count 0 still guards",
         [](double* x, double* w, double*, double*) { veltrane::Hermite(0, kLeastAboveMinusOne, x, w); }, "-1"},
        {"Hermite negative count still guards",
         [](double* x, double* w, double*, double*) { veltrane::Hermite(-3, -4, x, w); }, "-4"},
        {"entry point _dllJacobi",
         [](double* x, double* w, double*, double*) {
             const double n = 3, a = -1, b = 0.5;
             veltrane_test::Lib().Jacobi(&n, &a, &b, x, w);
         },
         "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedDoubles mem(16, kSentinel);
        double* m = mem.data();
        const auto r = RunInChild([&] { c.call(m + 1, m + 6, m + 11, m + 12); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, Message(c.shown));
        EXPECT_TRUE(mem.AllEqual(kSentinel));
    }
}

bool AllNaN(const std::vector<double>& v) {
    for (double d : v) {
        if (!std::isnan(d)) return false;
    }
    return true;
}

// An exponent that passes the guard without being finite (+inf, NaN): every
// output the call writes is NaN, fixed nodes' weights and the middle node
// of an odd Hermite rule included.
TEST(Guards, NonFiniteExponentsGiveNaNEverywhere) {
    using veltrane_test::Family;
    const struct { Family f; std::int32_t n; double alpha, beta; } cases[] = {
        {Family::kJacobi, 3, INFINITY, 0.5},        {Family::kJacobi, 3, 0.5, NAN},
        {Family::kRadauJacobi, 3, NAN, 0.5},        {Family::kRadauJacobi, 0, INFINITY, 0.5},
        {Family::kRadauJacobi, 2, 0.5, INFINITY},   {Family::kLobattoJacobi, 2, INFINITY, 0.5},
        {Family::kLobattoJacobi, 0, 0.5, INFINITY}, {Family::kLobattoJacobi, 0, NAN, 0.5},
        {Family::kLaguerre, 4, INFINITY, 0.0},      {Family::kRadauLaguerre, 0, NAN, 0.0},
        {Family::kRadauLaguerre, 3, INFINITY, 0.0}, {Family::kHermite, 5, INFINITY, 0.0},
        {Family::kHermite, 4, NAN, 0.0},            {Family::kHermite, 1, NAN, 0.0},
    };
    for (const auto& c : cases) {
        const auto r = veltrane_test::Build(c.f, c.n, c.alpha, c.beta);
        std::vector<double> written = r.weights;
        // Fixed nodes are implied, not written: only the Hermite middle node
        // is written by the library.
        if (c.f == Family::kJacobi || c.f == Family::kLaguerre || c.f == Family::kHermite) {
            written.insert(written.end(), r.nodes.begin(), r.nodes.end());
        }
        EXPECT_TRUE(AllNaN(written)) << Name(c.f) << " n=" << c.n << " alpha=" << c.alpha << " beta=" << c.beta;
    }
}

// Counts below 0: no array entry is touched; the fixed weights are those of
// the rule without free nodes (Radau_Jacobi stores 1 instead of the
// meaningless value its product formula gives there); Hermite, whose halves
// would otherwise store before the caller's arrays, writes nothing.
TEST(Guards, NegativeCounts) {
    for (std::int32_t n : {-1, -2, -3, -4, -101, INT32_MIN}) {
        SCOPED_TRACE(n);
        std::vector<double> mem(16, kSentinel);
        double* x = mem.data() + 4;
        double* w = mem.data() + 10;
        double w0 = kSentinel, w1 = kSentinel;
        veltrane::Radau_Jacobi(n, 0.5, 0.0, x, w, &w0);
        EXPECT_EQ(w0, 1.0);
        veltrane::Lobatto_Jacobi(n, 1.0, 0.0, x, w, &w0, &w1);
        EXPECT_NEAR(w0, 1.0 / 3, 1e-16);
        EXPECT_NEAR(w1, 2.0 / 3, 1e-16);
        veltrane::Radau_Laguerre(n, 0.5, x, w, &w0);
        EXPECT_EQ(w0, 1.0);
        veltrane::Jacobi(n, 0.5, 0.5, x, w);
        veltrane::Laguerre(n, 0.5, x, w);
        veltrane::Hermite(n, 0.5, x, w);
        for (double v : mem) EXPECT_EQ(v, kSentinel);
    }
}

}  // namespace
