// The family table (veltrane_family) and the refusal record of
// veltrane_rule and veltrane_rule_check: every row against its by-value
// function, and a table of refusals naming the argument and its value.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/ulps.h"
#include "veltrane_rules.h"

namespace {

using veltrane_test::Bits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSentinel = 7.25;

// The by-value function of a family, as a host finds it: by the table's name.
int ByName(const veltrane_family_info& f, std::size_t n, const double* p, double* x, double* w) {
    void* self = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW);
    EXPECT_NE(self, nullptr);
    void* symbol = self == nullptr ? nullptr : dlsym(self, ("veltrane_" + std::string(f.name)).c_str());
    EXPECT_NE(symbol, nullptr) << f.name;
    int status = -1;
    if (symbol != nullptr) {
        if (f.parameter_count == 2) {
            status = reinterpret_cast<int (*)(std::size_t, double, double, double*, double*)>(symbol)(n, p[0], p[1], x, w);
        } else {
            status = reinterpret_cast<int (*)(std::size_t, double, double*, double*)>(symbol)(n, p[0], x, w);
        }
    }
    dlclose(self);
    return status;
}

TEST(Families, EveryRowIsItsFamilyAndOnlyTheRowsAreFamilies) {
    for (int family = 0; family < VELTRANE_FAMILY_COUNT; ++family) {
        const veltrane_family_info* f = veltrane_family(family);
        ASSERT_NE(f, nullptr) << family;
        EXPECT_EQ(f->family, family);
        EXPECT_TRUE(f->parameter_count >= 1 && f->parameter_count <= VELTRANE_MAX_PARAMETERS) << f->name;
        for (std::size_t k = 0; k < VELTRANE_MAX_PARAMETERS; ++k) {
            EXPECT_EQ(f->parameter_names[k] != nullptr, k < f->parameter_count) << f->name << " " << k;
            if (k >= f->parameter_count) {
                EXPECT_EQ(f->derived[k], nullptr) << f->name;
            }
        }
        EXPECT_EQ(f->fixed_nodes, static_cast<std::size_t>(f->fixed_lower + f->fixed_upper)) << f->name;
        EXPECT_LT(f->lower, f->upper) << f->name;
    }
    for (int family : {-1, VELTRANE_FAMILY_COUNT, 1000}) EXPECT_EQ(veltrane_family(family), nullptr) << family;
}

// What the rows say, family by family: the names and lengths the hosts and
// the headers rely on.
TEST(Families, RowsHoldTheFamiliesNamesParametersAndFixedNodes) {
    struct Row {
        int family;
        const char* name;
        const char* parameters[2];
        const char* derived;  // of the first parameter
        int lower, upper;     // fixed nodes
        double support[2];
    };
    const Row rows[] = {
        {VELTRANE_FAMILY_JACOBI, "jacobi", {"alpha", "beta"}, nullptr, 0, 0, {0.0, 1.0}},
        {VELTRANE_FAMILY_RADAU, "radau", {"alpha", "beta"}, nullptr, 1, 0, {0.0, 1.0}},
        {VELTRANE_FAMILY_LOBATTO, "lobatto", {"alpha", "beta"}, nullptr, 1, 1, {0.0, 1.0}},
        {VELTRANE_FAMILY_LAGUERRE, "laguerre", {"alpha", nullptr}, nullptr, 0, 0, {0.0, kInf}},
        {VELTRANE_FAMILY_HERMITE, "hermite", {"alpha", nullptr}, "(alpha - 1)/2", 0, 0, {-kInf, kInf}},
        {VELTRANE_FAMILY_SYMMETRIC, "symmetric", {"a", nullptr}, nullptr, 0, 0, {-1.0, 1.0}},
    };
    for (const Row& r : rows) {
        const veltrane_family_info& f = *veltrane_family(r.family);
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(f.name, r.name);
        EXPECT_EQ(f.parameter_count, r.parameters[1] != nullptr ? 2u : 1u);
        for (std::size_t k = 0; k < f.parameter_count; ++k) EXPECT_STREQ(f.parameter_names[k], r.parameters[k]);
        if (r.derived == nullptr) {
            EXPECT_EQ(f.derived[0], nullptr);
        } else {
            EXPECT_STREQ(f.derived[0], r.derived);
        }
        EXPECT_EQ(f.fixed_lower, r.lower);
        EXPECT_EQ(f.fixed_upper, r.upper);
        EXPECT_EQ(f.lower, r.support[0]);
        EXPECT_EQ(f.upper, r.support[1]);
    }
}

// veltrane_rule writes n + fixed_nodes entries, nothing past them, with the
// bits and status of the family's own by-value function; the fixed nodes
// are the ends of the support.
TEST(Families, RuleIsTheByValueFunctionOverTheRowsLength) {
    const double parameters[][2] = {{0.5, -0.25}, {0.0, 0.0}, {3.0, 40.0}, {1e300, 0.0}};
    for (int family = 0; family < VELTRANE_FAMILY_COUNT; ++family) {
        const veltrane_family_info& f = *veltrane_family(family);
        for (std::size_t n : {0u, 1u, 2u, 7u}) {
            for (const auto& p : parameters) {
                SCOPED_TRACE(std::string(f.name) + " n=" + std::to_string(n) + " p0=" + std::to_string(p[0]));
                const std::size_t size = n + f.fixed_nodes;
                std::vector<double> x(size + 1, kSentinel), w(size + 1, kSentinel), xb(size + 1, kSentinel),
                    wb(size + 1, kSentinel);
                veltrane_refusal refusal{9, 9, 9.0, 9.0};
                const int status = veltrane_rule(family, n, p, x.data(), w.data(), &refusal);
                EXPECT_EQ(status, ByName(f, n, p, xb.data(), wb.data()));
                EXPECT_EQ(refusal.argument, -1);
                EXPECT_EQ(x[size], kSentinel);
                EXPECT_EQ(w[size], kSentinel);
                for (std::size_t i = 0; i < size; ++i) {
                    EXPECT_EQ(Bits(x[i]), Bits(xb[i])) << i;
                    EXPECT_EQ(Bits(w[i]), Bits(wb[i])) << i;
                    EXPECT_NE(x[i], kSentinel) << i;
                }
                if (status == VELTRANE_OK && f.fixed_lower != 0) {
                    EXPECT_EQ(x[0], f.lower);
                }
                if (status == VELTRANE_OK && f.fixed_upper != 0) {
                    EXPECT_EQ(x[size - 1], f.upper);
                }
            }
        }
    }
}

// The parameters are read before anything is written: an array that is
// also x or w gives the rule of the values it held.
TEST(Families, ParametersMayShareStorageWithTheRule) {
    const double p[2] = {0.75, 1.5};
    for (int family = 0; family < VELTRANE_FAMILY_COUNT; ++family) {
        const veltrane_family_info& f = *veltrane_family(family);
        const std::size_t n = 5, size = n + f.fixed_nodes;
        std::vector<double> x(size), w(size), x1(size), w1(size), x2(size), w2(size);
        ASSERT_EQ(veltrane_rule(family, n, p, x.data(), w.data(), nullptr), VELTRANE_OK) << f.name;
        x1[0] = p[0], x1[1] = p[1];
        ASSERT_EQ(veltrane_rule(family, n, x1.data(), x1.data(), w1.data(), nullptr), VELTRANE_OK) << f.name;
        w2[0] = p[0], w2[1] = p[1];
        ASSERT_EQ(veltrane_rule(family, n, w2.data(), x2.data(), w2.data(), nullptr), VELTRANE_OK) << f.name;
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(Bits(x1[i]), Bits(x[i])) << f.name << " " << i;
            EXPECT_EQ(Bits(w1[i]), Bits(w[i])) << f.name << " " << i;
            EXPECT_EQ(Bits(x2[i]), Bits(x[i])) << f.name << " " << i;
            EXPECT_EQ(Bits(w2[i]), Bits(w[i])) << f.name << " " << i;
        }
    }
}

// Refusals: the status, the argument's position in the by-value function,
// its value, and for a derived exponent that exponent. The same record
// from veltrane_rule and veltrane_rule_check, and the same status from the
// family's by-value function.
TEST(Families, RefusalNamesTheArgumentAndItsValue) {
    const double least_above = std::nextafter(-1.0, 0.0);  // -1 + 2^-53
    struct Case {
        int family;
        std::size_t n;
        double p[2];
        int status, argument, derived;
        double value, derived_value;
    };
    const Case cases[] = {
        {VELTRANE_FAMILY_JACOBI, 3, {kNaN, 0.0}, VELTRANE_EBADEXPONENT, 1, 0, kNaN, kNaN},
        {VELTRANE_FAMILY_JACOBI, 3, {0.0, -1.0}, VELTRANE_EBADEXPONENT, 2, 0, -1.0, kNaN},
        {VELTRANE_FAMILY_JACOBI, 3, {-2.0, -3.0}, VELTRANE_EBADEXPONENT, 1, 0, -2.0, kNaN},  // the first one
        {VELTRANE_FAMILY_RADAU, 0, {0.5, kInf}, VELTRANE_EBADEXPONENT, 2, 0, kInf, kNaN},
        {VELTRANE_FAMILY_LOBATTO, 2, {-kInf, 0.0}, VELTRANE_EBADEXPONENT, 1, 0, -kInf, kNaN},
        {VELTRANE_FAMILY_LAGUERRE, 5, {-1.5, 99.0}, VELTRANE_EBADEXPONENT, 1, 0, -1.5, kNaN},
        {VELTRANE_FAMILY_LAGUERRE, 5, {0.5, kNaN}, VELTRANE_OK, -1, 0, 0.0, kNaN},  // a second one is not read
        {VELTRANE_FAMILY_HERMITE, 3, {least_above, 0.0}, VELTRANE_EBADEXPONENT, 1, 1, least_above, -1.0},
        {VELTRANE_FAMILY_HERMITE, 0, {least_above, 0.0}, VELTRANE_EBADEXPONENT, 1, 1, least_above, -1.0},
        {VELTRANE_FAMILY_HERMITE, 3, {-1.0, 0.0}, VELTRANE_EBADEXPONENT, 1, 0, -1.0, kNaN},
        {VELTRANE_FAMILY_HERMITE, 3, {std::nextafter(least_above, 0.0), 0.0}, VELTRANE_OK, -1, 0, 0.0, kNaN},
        {VELTRANE_FAMILY_SYMMETRIC, 4, {-1.0, 0.0}, VELTRANE_EBADEXPONENT, 1, 0, -1.0, kNaN},
        {VELTRANE_FAMILY_JACOBI, VELTRANE_MAX_LARGE_COUNT + 1, {kNaN, 0.0}, VELTRANE_ETOOMANY, 0, 0,
         VELTRANE_MAX_LARGE_COUNT + 1.0, kNaN},
        {VELTRANE_FAMILY_COUNT, 3, {0.0, 0.0}, VELTRANE_EBADFAMILY, -1, 0, 0.0, kNaN},
        {-1, 3, {0.0, 0.0}, VELTRANE_EBADFAMILY, -1, 0, 0.0, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.family) + " n=" + std::to_string(c.n) + " p0=" +
                     std::to_string(c.p[0]) + " p1=" + std::to_string(c.p[1]));
        veltrane_refusal checked{9, 9, 9.0, 9.0};
        EXPECT_EQ(veltrane_rule_check(c.family, c.n, c.p, &checked), c.status);
        veltrane_refusal built{9, 9, 9.0, 9.0};
        std::vector<double> x(8, kSentinel), w(8, kSentinel);
        const int status = veltrane_rule(c.family, c.n, c.p, c.status == VELTRANE_OK ? x.data() : nullptr,
                                         c.status == VELTRANE_OK ? w.data() : nullptr, &built);
        EXPECT_EQ(status, c.status);
        for (const veltrane_refusal& r : {checked, built}) {
            EXPECT_EQ(r.argument, c.argument);
            EXPECT_EQ(r.derived, c.derived);
            if (c.argument >= 0) {
                EXPECT_EQ(Bits(r.value), Bits(c.value));
            }
            EXPECT_EQ(Bits(r.derived_value), Bits(c.derived_value));
        }
        if (const veltrane_family_info* f = veltrane_family(c.family)) {
            std::vector<double> xb(8, kSentinel), wb(8, kSentinel);
            EXPECT_EQ(ByName(*f, c.n, c.p, xb.data(), wb.data()), c.status);
            if (c.status != VELTRANE_OK) {
                EXPECT_EQ(xb[0], kSentinel) << "a refusal writes nothing";
            }
        }
    }
    // Without a record the statuses are the same.
    EXPECT_EQ(veltrane_rule_check(VELTRANE_FAMILY_HERMITE, 3, &least_above, nullptr), VELTRANE_EBADEXPONENT);
    EXPECT_EQ(veltrane_rule(VELTRANE_FAMILY_JACOBI, 3, cases[1].p, nullptr, nullptr, nullptr), VELTRANE_EBADEXPONENT);
}

}  // namespace
