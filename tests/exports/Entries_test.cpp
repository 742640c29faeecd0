// The entry points as a host sees them: loaded with dlopen, resolved by
// export name, every argument passed by address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/library.h"
#include "support/ulps.h"

namespace {

using veltrane_test::Bits;
using veltrane_test::Lib;

// The seven by-reference entry points and the by-value interface
// (veltrane_rules.h), and nothing internal.
TEST(Exports, TableHoldsTheEntriesAndTheInterfaceOnly) {
    // Lists the defined dynamic symbols, the names a host can resolve. The quotes keep a library
    // path with spaces in one piece for the shell.
    const std::string cmd = std::string("nm -D --defined-only '") + VELTRANE_LIBRARY_PATH + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char addr[64], type[8], name[400];
        // Each width is one less than its buffer, leaving room for the terminating zero. A line
        // without all three fields, address, type and name, is skipped.
        if (std::sscanf(line, "%63s %7s %399s", addr, type, name) == 3) names.insert(name);
    }
    // A non-zero exit status means that nm failed or could not be started, which would otherwise
    // show up only as a puzzling difference between the two sets.
    ASSERT_EQ(pclose(pipe), 0);
    const std::set<std::string> expected = {"_LibMain", "_dllGaussMaster", "_dllHermite", "_dllJacobi",
                                            "_dllLaguerre", "_dllLobattoJacobi", "_dllRadauJacobi",
                                            "veltrane_count_from_double", "veltrane_hermite", "veltrane_jacobi",
                                            "veltrane_laguerre", "veltrane_lobatto", "veltrane_radau",
                                            "veltrane_strerror", "veltrane_symmetric", "veltrane_version",
                                            "veltrane_xgrid", "veltrane_xgrid_expect", "veltrane_xgrid_expect_size",
                                            "veltrane_xgrid_mvnorm", "veltrane_xgrid_size", "veltrane_family",
                                            "veltrane_rule", "veltrane_rule_check", "veltrane_xgrid_mvnorm_singular",
                                            "veltrane_recurrence_work_size", "veltrane_from_recurrence", "veltrane_discrete_work_size", "veltrane_discrete_recurrence", "veltrane_discrete", "veltrane_mixture_work_size", "veltrane_mixture",
                                            "veltrane_expect_defaults", "veltrane_xgrid_integrate_size",
                                            "veltrane_xgrid_integrate",
                                            "veltrane_law_table", "veltrane_law_find", "veltrane_law_check", "veltrane_law_support", "veltrane_law_max_count", "veltrane_law_workspace_size", "veltrane_law_coefficients", "veltrane_law_rule", "veltrane_density_coefficients", "veltrane_density_rule",
                                            "veltrane_rule_method", "veltrane_rule_log", "veltrane_jacobi_log", "veltrane_radau_log", "veltrane_lobatto_log", "veltrane_laguerre_log", "veltrane_hermite_log", "veltrane_symmetric_log"};
    // Equality of the sets fails in both directions, for an entry that has disappeared and for an
    // internal name that has become visible. Adding an export therefore means adding its name to
    // the list above.
    EXPECT_EQ(names, expected);
}

// 4 and 0xFFFFFFFF are not among the loader's notifications and must be accepted like the known
// four. The address of handle merely serves as a non-null module pointer.
TEST(LibMain, AcceptsEveryNotification) {
    int handle = 0;
    for (std::uint32_t reason : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Lib().LibMain(&handle, reason, nullptr), 1) << reason;
    }
}

struct Rule {
    std::vector<double> x, w;
};

// Calls the entry with arrays of room elements, prefilled with 7 in x and 9 in w, so that a test
// can tell which elements were written. The room must be at least the truncated count, as the
// entry is not told the array length. The status is checked with EXPECT because gtest's ASSERT
// macros work only in functions returning void.
Rule GaussMaster(double n, double alpha, double beta, double flag, std::size_t room) {
    Rule r{std::vector<double>(room, 7.0), std::vector<double>(room, 9.0)};
    EXPECT_EQ(Lib().GaussMaster(&n, &alpha, &beta, &flag, r.x.data(), r.w.data()), 0);
    return r;
}

// Compares the whole arrays, prefilled elements past the count included, so a write beyond the
// rule in only one of the two calls is caught too. The size check comes first because the loop
// indexes both by the length of a.
void ExpectSameBits(const Rule& a, const Rule& b) {
    ASSERT_EQ(a.x.size(), b.x.size());
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        EXPECT_EQ(Bits(a.x[i]), Bits(b.x[i])) << "x[" << i << "]";
        EXPECT_EQ(Bits(a.w[i]), Bits(b.w[i])) << "w[" << i << "]";
    }
}

TEST(DllGaussMaster, BothModesWithKnownResults) {
    const double s2 = std::sqrt(2.0);
    const Rule jac = GaussMaster(3, 0.5, 0.5, 0, 3);
    // With both exponents 1/2 the nodes on [0, 1] are t = (1 + c)/2 for c = -1/sqrt(2), 0 and
    // 1/sqrt(2). This mode returns x = t/(1-t) = (1 + c)/(1 - c), which gives 3 - 2 sqrt(2), 1 and
    // 3 + 2 sqrt(2). The weights are proportional to 1 - c^2, that is 1/2, 1 and 1/2, and scaled
    // to sum to 1.
    const double jx[] = {3 - 2 * s2, 1.0, 3 + 2 * s2}, jw[] = {0.25, 0.5, 0.25};
    const Rule lag = GaussMaster(3, 0.5, 0.5, 1, 3);
    const double lx[] = {0.666325907702371, 2.80077505415026, 7.03289903814737};
    const double lw[] = {0.640001179777454, 0.344575142183293, 0.0154236780392527};
    for (std::size_t i = 0; i < 3; ++i) {
        // The nodes run from about 0.17 to 5.8, so their tolerance is relative to each node.
        EXPECT_NEAR(jac.x[i], jx[i], 1e-14 * jx[i]);
        EXPECT_NEAR(jac.w[i], jw[i], 1e-14);
        EXPECT_NEAR(lag.x[i], lx[i], 1e-14 * lx[i]);
        EXPECT_NEAR(lag.w[i], lw[i], 1e-14 * lw[i]);
    }
}

TEST(DllGaussMaster, FlagIsTruncatedAndBetaIgnoredInTheLaguerreMode) {
    const Rule laguerre = GaussMaster(3, 0.5, 0.5, 1, 3);
    // Any flag that does not truncate to 0 selects the Laguerre mode: 1.9 becomes 1 and -1.5
    // becomes -1, while 1e10 and NaN do not fit and become INT32_MIN. The list's type is spelled
    // out because NAN is a float, and a braced list of mixed types has no deducible element type.
    for (double flag : std::initializer_list<double>{1.9, 2.0, -1.0, -1.5, 1e10, NAN}) ExpectSameBits(GaussMaster(3, 0.5, 0.5, flag, 3), laguerre);
    for (double beta : std::initializer_list<double>{-3.0, 40.0, NAN}) ExpectSameBits(GaussMaster(3, 0.5, beta, 1, 3), laguerre);
    const Rule jacobi = GaussMaster(3, 0.5, 0.5, 0, 3);
    // All of these truncate to 0, -0.7 included, and so select the Jacobi mode.
    for (double flag : {0.5, 0.999, -0.7, -0.0}) ExpectSameBits(GaussMaster(3, 0.5, 0.5, flag, 3), jacobi);
}

TEST(DllGaussMaster, CountIsTruncatedAndNothingBeyondItIsWritten) {
    const Rule two = GaussMaster(2.7, 0.5, 0.5, 1, 3);
    EXPECT_NEAR(two.x[0], 2.5 - std::sqrt(2.5), 1e-15);
    EXPECT_NEAR(two.x[1], 2.5 + std::sqrt(2.5), 1e-14);
    EXPECT_NEAR(two.w[0], 0.816227766016838, 1e-14);
    EXPECT_EQ(two.x[2], 7.0);
    EXPECT_EQ(two.w[2], 9.0);
    // 0.999 and -0.5 truncate to 0, -1.5 to -1, and the last three become INT32_MIN. A count of 0
    // or less has no nodes, and the resolution check accepts it, so no NaN is written either.
    for (double n : std::initializer_list<double>{0.999, -0.5, -1.5, 1e10, NAN, -INFINITY}) {
        const Rule none = GaussMaster(n, 0.5, 0.5, 1, 4);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(none.x[i] == 7.0 && none.w[i] == 9.0) << n;
    }
}

// An exponent of -1 reaches the solver unchecked. The call still returns 0, so NaN in the outputs
// is the host's only sign of failure. It fills exactly the four requested elements and leaves the
// fifth alone.
TEST(DllGaussMaster, OutOfRangeExponentsGiveNaNWithoutAGuard) {
    const Rule r = GaussMaster(4, -1.0, 0.5, 0, 5);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(r.x[i]) && std::isnan(r.w[i]));
    EXPECT_TRUE(r.x[4] == 7.0 && r.w[4] == 9.0);
}

// All inputs are read before anything is written, so each input may share
// storage with an output. One table over the six computing entry points:
// the count is placed in x[0], the first exponent in w[0].
TEST(Entries, InputsMayShareStorageWithOutputs) {
    const double n = 5, a = 0.75, b = 1.5;
    // One signature for all entry points lets a single loop run them. The lambdas capture nothing,
    // which is what allows them to convert to this plain function pointer, and those of the
    // Laguerre and Hermite entries ignore beta.
    struct Call {
        const char* name;
        void (*run)(const double* count, const double* alpha, const double* beta, double* x, double* w);
    };
    const Call calls[] = {
        {"GaussMaster Jacobi", [](const double* c, const double* al, const double* be, double* x, double* w) {
             const double flag = 0;
             Lib().GaussMaster(c, al, be, &flag, x, w);
         }},
        {"GaussMaster Laguerre", [](const double* c, const double* al, const double* be, double* x, double* w) {
             const double flag = 1;
             Lib().GaussMaster(c, al, be, &flag, x, w);
         }},
        {"Jacobi", [](const double* c, const double* al, const double* be, double* x, double* w) {
             Lib().Jacobi(c, al, be, x, w);
         }},
        {"RadauJacobi", [](const double* c, const double* al, const double* be, double* x, double* w) {
             // The fixed weight goes into x[8], past the 5 free nodes in x[0..4], so the
             // comparison of x covers it as well. The Lobatto call uses x[9] in the same way for
             // its second weight.
             Lib().RadauJacobi(c, al, be, x, w, x + 8);
         }},
        {"LobattoJacobi", [](const double* c, const double* al, const double* be, double* x, double* w) {
             Lib().LobattoJacobi(c, al, be, x, w, x + 8, x + 9);
         }},
        {"Laguerre", [](const double* c, const double* al, const double*, double* x, double* w) {
             Lib().Laguerre(c, al, x, w);
         }},
        {"Hermite", [](const double* c, const double* al, const double*, double* x, double* w) {
             Lib().Hermite(c, al, x, w);
         }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        std::vector<double> x1(10, 0.0), w1(10, 0.0), x2(10, 0.0), w2(10, 0.0);
        // The first call, with its inputs in separate storage, gives the reference. In the second,
        // the first node overwrites the count and the first weight overwrites alpha, so an entry
        // that read either one after starting to write would compute with a wrong input and differ
        // in some bit.
        call.run(&n, &a, &b, x1.data(), w1.data());
        x2[0] = n;
        w2[0] = a;
        call.run(&x2[0], &w2[0], &b, x2.data(), w2.data());
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(Bits(x1[i]), Bits(x2[i])) << "x[" << i << "]";
            EXPECT_EQ(Bits(w1[i]), Bits(w2[i])) << "w[" << i << "]";
        }
    }
}

}  // namespace
