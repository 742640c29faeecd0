// A caller's null pointer is a status, never a crash: the by-value rules
// (a null x or w of a rule of positive length, a null parameter array) and
// the grids (null laws, levels, callback, workspace, outputs). Each call
// runs in a child process, so that a crash is reported as the case that
// crashed; every case must return VELTRANE_ENULL and write nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child.h"
#include "veltrane_grids.h"

namespace {

// One call under test and the label printed when it fails. The call takes no arguments and its
// lambdas capture nothing, so whatever a case passes must be a literal or a namespace-scope object
// such as g_x or g_space.
struct NullCase {
    const char* what;
    std::function<int()> call;
};

// The status travels back as the child's exit code. On POSIX only the low 8 bits of an exit code
// reach the parent, so the comparison needs VELTRANE_ENULL to lie in 0 to 255. Both checks are
// EXPECTs, so a case that crashes does not keep the cases after it from running.
void ExpectNullStatus(const NullCase& c) {
    // _Exit ends the child at once, without atexit handlers or static destructors, so the child
    // never goes on into the rest of the test program.
    const veltrane_test::ChildResult r = veltrane_test::RunInChild([&] { std::_Exit(c.call()); });
    EXPECT_TRUE(r.exited) << c.what << ": the call did not return (a signal ended it)";
    EXPECT_EQ(r.status, VELTRANE_ENULL) << c.what;
}

double g_x[8], g_w[8];
const double kAlphaBeta[2] = {0.0, 0.0};

// Length is not always n: radau and lobatto have fixed nodes, so n = 0 still gives lengths 1 and 2
// and null storage is refused. The parameter array is needed whatever the length, hence the
// symmetric case with n = 0.
TEST(Nulls, RulesRefuseNullStorageOfAPositiveLength) {
    const NullCase cases[] = {
        {"jacobi(3, 0, 0, NULL, NULL)", [] { return veltrane_jacobi(3, 0.0, 0.0, nullptr, nullptr); }},
        {"jacobi(3, 0, 0, x, NULL)", [] { return veltrane_jacobi(3, 0.0, 0.0, g_x, nullptr); }},
        {"jacobi(3, 0, 0, NULL, w)", [] { return veltrane_jacobi(3, 0.0, 0.0, nullptr, g_w); }},
        {"radau(0, 0, 0, NULL, NULL): length 1", [] { return veltrane_radau(0, 0.0, 0.0, nullptr, nullptr); }},
        {"lobatto(0, 0, 0, x, NULL): length 2", [] { return veltrane_lobatto(0, 0.0, 0.0, g_x, nullptr); }},
        {"laguerre(1, 0, NULL, w)", [] { return veltrane_laguerre(1, 0.0, nullptr, g_w); }},
        {"hermite(2, 0, x, NULL)", [] { return veltrane_hermite(2, 0.0, g_x, nullptr); }},
        {"symmetric(5, 0, NULL, NULL)", [] { return veltrane_symmetric(5, 0.0, nullptr, nullptr); }},
        {"rule(radau, 0, p, NULL, w)", [] { return veltrane_rule(VELTRANE_FAMILY_RADAU, 0, kAlphaBeta, nullptr, g_w, nullptr); }},
        {"rule(jacobi, 2, NULL parameters)", [] { return veltrane_rule(VELTRANE_FAMILY_JACOBI, 2, nullptr, g_x, g_w, nullptr); }},
        {"rule(symmetric, 0, NULL parameters)", [] { return veltrane_rule(VELTRANE_FAMILY_SYMMETRIC, 0, nullptr, g_x, g_w, nullptr); }},
        {"rule_check(laguerre, 1, NULL parameters)", [] { return veltrane_rule_check(VELTRANE_FAMILY_LAGUERRE, 1, nullptr, nullptr); }},
    };
    for (const NullCase& c : cases) ExpectNullStatus(c);
}

// Where the rule has no node, null storage is what the header allows.
TEST(Nulls, RulesOfLengthZeroTakeNullStorage) {
    // n = 0 stands for length zero in these families; radau and lobatto are absent because their
    // fixed nodes remain. These calls run in the test process itself, not in a child.
    EXPECT_EQ(veltrane_jacobi(0, 0.5, 0.5, nullptr, nullptr), VELTRANE_OK);
    EXPECT_EQ(veltrane_hermite(0, 0.5, nullptr, nullptr), VELTRANE_OK);
    EXPECT_EQ(veltrane_symmetric(0, 0.5, nullptr, nullptr), VELTRANE_OK);
}

// The refusal says which pointer: the position of x or w in the family's
// by-value function.
TEST(Nulls, RefusalNamesThePointer) {
    // argument counts from 0 in the by-value function's list. For jacobi(n, alpha, beta, x, w) x
    // is 3 and w is 4; laguerre(n, alpha, x, w) has one parameter fewer, so x is 2.
    struct Case {
        int family;
        bool x_null;
        int argument;
    };
    const Case cases[] = {{VELTRANE_FAMILY_JACOBI, true, 3},    {VELTRANE_FAMILY_JACOBI, false, 4},
                          {VELTRANE_FAMILY_LOBATTO, true, 3},   {VELTRANE_FAMILY_LAGUERRE, true, 2},
                          {VELTRANE_FAMILY_HERMITE, false, 3}, {VELTRANE_FAMILY_SYMMETRIC, true, 2}};
    for (const Case& c : cases) {
        // Filled with 9, which no case expects, so a refusal that leaves the fields untouched
        // fails the checks below.
        veltrane_refusal r{9, 9, 9.0, 9.0};
        // Exactly one of x and w is null, so the reported position is unambiguous.
        EXPECT_EQ(veltrane_rule(c.family, 2, kAlphaBeta, c.x_null ? nullptr : g_x, c.x_null ? g_w : nullptr, &r),
                  VELTRANE_ENULL);
        EXPECT_EQ(r.argument, c.argument) << c.family;
        EXPECT_EQ(r.derived, 0);
    }
}

const veltrane_law kLaws[2] = {{VELTRANE_LAW_NORM, 0.0, 0.0, 0.0, 1.0}, {VELTRANE_LAW_UNIFORM, 0.0, 0.0, 0.0, 1.0}};
const size_t kLevels[2] = {3, 3};
// g_count is set by the accepted Grid call and then serves as the row count of the mvnorm calls,
// so that call has to come first.
size_t g_bound, g_work, g_count, g_level;
// Room for 32 grid points: 32 weights and 32 x 2 = 64 coordinates. The 32 passed in Grid must
// change together with these sizes.
double g_nodes[64], g_weights[32], g_chol[4];
// Raw bytes handed over as void* workspace, aligned for double because a plain unsigned char array
// promises no such alignment.
alignas(double) unsigned char g_space[1 << 16];
veltrane_xgrid_estimate g_estimate;
const double kMean[2] = {0.0, 0.0}, kCov[4] = {1.0, 0.0, 0.0, 1.0};

int Integrand(void*, size_t count, size_t, const double*, double* values) {
    for (size_t i = 0; i < count; ++i) values[i] = 1.0;
    return 0;
}

// The capacity and workspace size stay the same even when a case passes a null buffer, so the
// pointer is the only thing wrong with the request.
int Grid(const veltrane_law* laws, const size_t* levels, double* nodes, double* weights, void* work, size_t* count) {
    return veltrane_xgrid(2, laws, levels, VELTRANE_XGRID_SMOLYAK, nodes, weights, 32, work, sizeof g_space, count);
}

// The null after f is part of the accepted request too, so it cannot be what causes a refusal.
int Expect(const veltrane_law* laws, veltrane_xgrid_function f, void* work, veltrane_xgrid_estimate* result) {
    return veltrane_xgrid_expect(2, laws, 3, 1e-6, 0.0, f, nullptr, work, sizeof g_space, result);
}

// The accepted calls come first so that each refusal below can be put down to its null pointer.
// They are ASSERTs because later steps use their results.
TEST(Nulls, GridsRefuseNullPointers) {
    // The same requests with every pointer given are accepted.
    ASSERT_EQ(veltrane_xgrid_size(2, kLaws, kLevels, VELTRANE_XGRID_SMOLYAK, &g_bound, &g_work), VELTRANE_OK);
    // Checked before Grid writes: a larger bound would mean the fixed arrays might not hold the
    // grid.
    ASSERT_LE(g_bound, 32u);
    ASSERT_LE(g_work, sizeof g_space);
    ASSERT_EQ(Grid(kLaws, kLevels, g_nodes, g_weights, g_space, &g_count), VELTRANE_OK);
    size_t need = 0;
    ASSERT_EQ(veltrane_xgrid_expect_size(2, kLaws, 3, &need, &g_level), VELTRANE_OK);
    ASSERT_LE(need, sizeof g_space);
    ASSERT_EQ(Expect(kLaws, Integrand, g_space, &g_estimate), VELTRANE_OK);
    ASSERT_EQ(veltrane_xgrid_mvnorm(2, kMean, kCov, g_chol, g_count, g_nodes), VELTRANE_OK);
    ASSERT_EQ(veltrane_xgrid_mvnorm(2, kMean, kCov, g_chol, 0, nullptr), VELTRANE_OK) << "no row, no nodes";

    // Each case nulls one pointer. The last one uses a literal 5 rows, since null nodes are
    // accepted when there are no rows.
    const NullCase cases[] = {
        {"xgrid_size: laws", [] { return veltrane_xgrid_size(2, nullptr, kLevels, VELTRANE_XGRID_SMOLYAK, &g_bound, &g_work); }},
        {"xgrid_size: levels", [] { return veltrane_xgrid_size(2, kLaws, nullptr, VELTRANE_XGRID_PRODUCT, &g_bound, &g_work); }},
        {"xgrid_size: count_bound", [] { return veltrane_xgrid_size(2, kLaws, kLevels, VELTRANE_XGRID_SMOLYAK, nullptr, &g_work); }},
        {"xgrid_size: work_size", [] { return veltrane_xgrid_size(2, kLaws, kLevels, VELTRANE_XGRID_SMOLYAK, &g_bound, nullptr); }},
        {"xgrid: laws", [] { return Grid(nullptr, kLevels, g_nodes, g_weights, g_space, &g_count); }},
        {"xgrid: levels", [] { return Grid(kLaws, nullptr, g_nodes, g_weights, g_space, &g_count); }},
        {"xgrid: nodes", [] { return Grid(kLaws, kLevels, nullptr, g_weights, g_space, &g_count); }},
        {"xgrid: weights", [] { return Grid(kLaws, kLevels, g_nodes, nullptr, g_space, &g_count); }},
        {"xgrid: work", [] { return Grid(kLaws, kLevels, g_nodes, g_weights, nullptr, &g_count); }},
        {"xgrid: count", [] { return Grid(kLaws, kLevels, g_nodes, g_weights, g_space, nullptr); }},
        {"xgrid_expect: f", [] { return Expect(kLaws, nullptr, g_space, &g_estimate); }},
        {"xgrid_expect: laws", [] { return Expect(nullptr, Integrand, g_space, &g_estimate); }},
        {"xgrid_expect: work", [] { return Expect(kLaws, Integrand, nullptr, &g_estimate); }},
        {"xgrid_expect: result", [] { return Expect(kLaws, Integrand, g_space, nullptr); }},
        {"xgrid_expect_size: laws", [] { return veltrane_xgrid_expect_size(2, nullptr, 3, &g_work, &g_level); }},
        {"xgrid_expect_size: work_size", [] { return veltrane_xgrid_expect_size(2, kLaws, 3, nullptr, &g_level); }},
        {"xgrid_expect_size: level", [] { return veltrane_xgrid_expect_size(2, kLaws, 0, &g_work, nullptr); }},
        {"xgrid_mvnorm: mean", [] { return veltrane_xgrid_mvnorm(2, nullptr, kCov, g_chol, g_count, g_nodes); }},
        {"xgrid_mvnorm: cov", [] { return veltrane_xgrid_mvnorm(2, kMean, nullptr, g_chol, g_count, g_nodes); }},
        {"xgrid_mvnorm: chol", [] { return veltrane_xgrid_mvnorm(2, kMean, kCov, nullptr, g_count, g_nodes); }},
        {"xgrid_mvnorm: nodes of 5 rows", [] { return veltrane_xgrid_mvnorm(2, kMean, kCov, g_chol, 5, nullptr); }},
    };
    for (const NullCase& c : cases) ExpectNullStatus(c);
}

TEST(Nulls, StatusHasItsWords) {
    // The text is compared exactly, so rewording a message means changing it here as well.
    EXPECT_STREQ(veltrane_strerror(VELTRANE_ENULL), "a pointer the call needs is null");
    EXPECT_STREQ(veltrane_strerror(VELTRANE_EBADFAMILY), "family is not one of the rule families");
}

}  // namespace
