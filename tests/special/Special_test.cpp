// The elementary and special functions (src/SPECIAL/) against 60-digit
// references (tools/gen_special_reference.py -> tests/data/ref_special.txt),
// their special values exactly, and their bits against a stored table
// (tests/data/bits_special.txt), which every platform and compiler must
// reproduce.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SPECIAL/Phases.h"
#include "SPECIAL/Special.h"
#include "special/SpecialTable.h"

namespace {

using veltrane_test::SpecialRow;
namespace sp = veltrane::special;

// Checks numerical routines in several ways that share one reference table, read once through
// Rows(). The parameterised test measures errors against the limits in Bounds(), and the
// SpecialValues tests check chosen arguments and sign symmetries by comparing bit patterns. The
// phase tests set the public exp, log and log1p against their accurate phases over table arguments
// plus generated ones. The last test rebuilds a key for each row and looks its bits up in a second
// file, so both data files have to describe the same rows in the same order.
const char* const kReference = VELTRANE_TEST_DATA_DIR "/ref_special.txt";
const char* const kBits = VELTRANE_TEST_DATA_DIR "/bits_special.txt";

// The promised bounds, stated once: ulps of the exact result for the
// double functions, units of 2^-106 relative for the double-double ones.
const std::map<std::string, double>& Bounds() {
    // A name in the parameter list below needs an entry here, because the accuracy test looks it
    // up with at(), which throws on a missing key. Rounding to nearest alone costs up to 0.5 ulp,
    // so 0.501 leaves only 0.001 ulp for the error made before the final rounding. In the
    // double-double rows, 16 units of 2^-106 amount to 2^-102.
    static const std::map<std::string, double> bounds = {
        {"exp", 0.501},    {"expm1", 0.501},   {"log", 0.501},     {"log1p", 0.501},
        {"lgamma", 0.501}, {"lbeta", 0.505},   {"lgamma_ratio", 0.505},   {"erf", 0.501},     {"erfc", 0.501},
        {"sinpi", 0.501},  {"cospi", 0.501},
        {"dd_add", 3.0},   {"dd_mul", 7.0},    {"dd_div", 8.0},    {"dd_sqrt", 4.0},   {"dd_divd", 4.0},
        {"exp_dd", 16.0},  {"expm1_dd", 16.0}, {"log_dd", 16.0},   {"log1p_dd", 16.0}, {"lgamma_dd", 128.0},
    };
    return bounds;
}

const std::vector<SpecialRow>& Rows() {
    // The initialiser runs once, on the first call, and later tests share the vector. A read error
    // is therefore reported only in the test that happens to call first; the others just see an
    // empty table.
    static const std::vector<SpecialRow> rows = [] {
        std::string error;
        auto r = veltrane_test::ReadSpecialTable(kReference, &error);
        if (r.empty()) ADD_FAILURE() << error;
        return r;
    }();
    return rows;
}

class SpecialAccuracy : public ::testing::TestWithParam<std::string> {};

TEST_P(SpecialAccuracy, EveryReferenceRowWithinTheBound) {
    const std::string name = GetParam();
    const double bound = Bounds().at(name);
    const bool dd = veltrane_test::ReturnsDoubleDouble(name);
    double worst = 0.0;
    std::string worst_row;
    int count = 0, failures = 0;
    for (const auto& row : Rows()) {
        if (row.name != name) continue;
        ++count;
        double out[2];
        ASSERT_TRUE(veltrane_test::EvaluateSpecial(row.name, row.args, out)) << row.text;
        const double err = dd ? veltrane_test::DoubleDoubleError(out, row) : veltrane_test::UlpError(out[0], row);
        // Written as a negated <= so that a NaN error counts as a failure; err > bound would be
        // false for NaN and let it pass. Failures beyond the tenth are counted but not printed.
        if (!(err <= bound)) {
            if (++failures <= 10) {
                ADD_FAILURE() << row.text << "\n  got " << std::hexfloat << out[0] << " " << out[1]
                              << std::defaultfloat << ": error " << err << " > " << bound;
            }
        }
        if (!(err <= worst)) {
            worst = err;
            worst_row = row.text;
        }
    }
    // Without a minimum, a function whose name matches no row would skip the whole loop and pass
    // with zero failures.
    EXPECT_GE(count, 50) << "too few reference rows for " << name;
    EXPECT_EQ(failures, 0);
    std::printf("%-9s %4d rows, max error %.4g %s at %s\n", name.c_str(), count, worst, dd ? "(2^-106 rel)" : "ulps",
                worst_row.c_str());
}

// The lambda turns each function name into the test's suffix, so names have to be unique and made
// of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Functions, SpecialAccuracy,
                         ::testing::Values("dd_add", "dd_mul", "dd_div", "dd_divd", "dd_sqrt", "exp", "expm1", "log", "log1p",
                                           "exp_dd", "expm1_dd", "log_dd", "log1p_dd", "lgamma_dd", "lgamma", "lbeta", "lgamma_ratio", "erf",
                                           "erfc", "sinpi", "cospi"),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// Special values, compared bit for bit (the sign of a zero included).
struct ExactCase {
    const char* name;
    double x;
    double want;
};

// Copies the representation so that comparisons see what == hides: 0.0 and -0.0 compare equal as
// doubles but differ here in the top bit.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The finite exp limits sit at the edges of the range: 0x1.62e42fefa39f0p+9 is about 709.78, the
// first double whose exponential overflows, and the negative one, about -745.13, already gives 0.
// For sinpi the zero at an integer takes the argument's sign, while cospi gives +0 at
// half-integers. At 2^52 + 1 an odd integer is still representable, hence -1; from 2^53 on every
// double is an even integer, hence 1.
TEST(SpecialValues, ExactlyAsDefined) {
    const double inf = INFINITY, nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = 0x1p-1074, dmax = std::numeric_limits<double>::max();
    const ExactCase cases[] = {
        {"exp", 0.0, 1.0}, {"exp", -0.0, 1.0}, {"exp", inf, inf}, {"exp", -inf, 0.0}, {"exp", nan, nan},
        {"exp", 0x1.62e42fefa39f0p+9, inf}, {"exp", -0x1.74910d52d3052p+9, 0.0}, {"exp", tiny, 1.0},
        {"exp", dmax, inf}, {"exp", -dmax, 0.0},
        {"expm1", 0.0, 0.0}, {"expm1", -0.0, -0.0}, {"expm1", inf, inf}, {"expm1", -inf, -1.0},
        {"expm1", nan, nan}, {"expm1", tiny, tiny}, {"expm1", -tiny, -tiny}, {"expm1", -dmax, -1.0},
        {"expm1", dmax, inf},
        {"log", 1.0, 0.0}, {"log", 0.0, -inf}, {"log", -0.0, -inf}, {"log", inf, inf}, {"log", -1.0, nan},
        {"log", -tiny, nan}, {"log", -inf, nan}, {"log", nan, nan},
        {"log1p", 0.0, 0.0}, {"log1p", -0.0, -0.0}, {"log1p", -1.0, -inf}, {"log1p", -1.5, nan},
        {"log1p", inf, inf}, {"log1p", -inf, nan}, {"log1p", nan, nan}, {"log1p", tiny, tiny},
        {"log1p", -tiny, -tiny},
        {"lgamma", 1.0, 0.0}, {"lgamma", 2.0, 0.0}, {"lgamma", 0.0, inf}, {"lgamma", inf, inf},
        {"lgamma", -1.0, nan}, {"lgamma", -0.5, nan}, {"lgamma", nan, nan}, {"lgamma", dmax, inf},
        {"erf", 0.0, 0.0}, {"erf", -0.0, -0.0}, {"erf", inf, 1.0}, {"erf", -inf, -1.0}, {"erf", nan, nan},
        {"erfc", 0.0, 1.0}, {"erfc", inf, 0.0}, {"erfc", -inf, 2.0}, {"erfc", nan, nan}, {"erfc", 30.0, 0.0},
        {"sinpi", 0.0, 0.0}, {"sinpi", -0.0, -0.0}, {"sinpi", 1.0, 0.0}, {"sinpi", -1.0, -0.0},
        {"sinpi", 2.0, 0.0}, {"sinpi", -2.0, -0.0}, {"sinpi", 0.5, 1.0}, {"sinpi", -0.5, -1.0},
        {"sinpi", 1.5, -1.0}, {"sinpi", 0x1p52, 0.0}, {"sinpi", -0x1p60, -0.0}, {"sinpi", inf, nan},
        {"sinpi", nan, nan}, {"sinpi", 0.25 + 0.0, std::sqrt(0.5)},
        {"cospi", 0.0, 1.0}, {"cospi", -0.0, 1.0}, {"cospi", 0.5, 0.0}, {"cospi", -0.5, 0.0},
        {"cospi", 1.5, 0.0}, {"cospi", 1.0, -1.0}, {"cospi", -3.0, -1.0}, {"cospi", 0x1p52 + 1.0, -1.0},
        {"cospi", 0x1p53, 1.0}, {"cospi", 0x1p60, 1.0}, {"cospi", inf, nan}, {"cospi", nan, nan},
        {"cospi", 0.25, std::sqrt(0.5)},
    };
    for (const auto& c : cases) {
        double out[2];
        ASSERT_TRUE(veltrane_test::EvaluateSpecial(c.name, {c.x}, out));
        // NaN has many bit patterns, so a wanted NaN is checked by kind only; all other results
        // have to match in every bit.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(out[0])) << c.name << "(" << c.x << ") = " << out[0];
        } else {
            EXPECT_EQ(Bits(out[0]), Bits(c.want)) << c.name << "(" << std::hexfloat << c.x << ") = " << out[0]
                                                  << ", want " << c.want;
        }
    }
    // lbeta at its special points.
    EXPECT_EQ(Bits(sp::lbeta(1.0, 1.0)), Bits(0.0));
    EXPECT_TRUE(std::isnan(sp::lbeta(-1.0, 2.0)));
    EXPECT_TRUE(std::isnan(sp::lbeta(nan, 2.0)));
    // Plain == is enough here, since +infinity equals nothing but itself; the zero results around
    // it go through Bits so that -0.0 would be rejected.
    EXPECT_EQ(sp::lbeta(0.0, 2.0), inf);
    EXPECT_EQ(Bits(sp::lgamma_ratio(1e6, 0.0)), Bits(0.0));
    EXPECT_EQ(Bits(sp::lgamma_ratio(1.0, 1.0)), Bits(0.0));
    EXPECT_TRUE(std::isnan(sp::lgamma_ratio(0.0, 1.0)));
    EXPECT_TRUE(std::isnan(sp::lgamma_ratio(2.0, -2.0)));
    EXPECT_TRUE(std::isnan(sp::lgamma_ratio(2.0, inf)));
}

// Symmetries that hold bit for bit by construction of the reductions.
TEST(SpecialValues, SymmetriesHoldExactly) {
    for (const auto& row : Rows()) {
        // The identities negate a single argument, so rows with two or more are passed over.
        if (row.args.size() != 1) continue;
        const double x = row.args[0];
        if (row.name == "erf") {
            EXPECT_EQ(Bits(sp::erf(-x)), Bits(-sp::erf(x))) << x;
        } else if (row.name == "sinpi") {
            // Negating the result flips only its sign bit, so this also demands opposite signs for
            // zero results, as with sinpi(1) = 0 and sinpi(-1) = -0.
            EXPECT_EQ(Bits(sp::sinpi(-x)), Bits(-sp::sinpi(x))) << x;
        } else if (row.name == "cospi") {
            EXPECT_EQ(Bits(sp::cospi(-x)), Bits(sp::cospi(x))) << x;
        }
    }
}

// exp's and log's fast phases return the accurate phase's double wherever
// they pass their rounding test, so the two must agree on every argument:
// the reference rows and a fixed pseudo-random set over the whole range.
TEST(SpecialPhases, FastExpAgreesWithTheAccuratePhase) {
    std::vector<double> xs;
    for (const auto& row : Rows()) {
        if (row.name == "exp" && row.args[0] > -745.0 && row.args[0] < 709.78) xs.push_back(row.args[0]);
    }
    // The generator is a fixed linear congruential one in unsigned arithmetic, which wraps modulo
    // 2^64 by definition, so each run and platform draws the same arguments. Changing the seed or
    // the constants changes the tested set.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Keeps the top 53 bits, which a double holds exactly, and scales them into [0, 1) without
        // rounding.
        const double u = static_cast<double>(state >> 11) * 0x1p-53;
        // Even draws spread over -745 to -745 + 1454.78 = 709.78, the same window as the rows
        // above. Odd draws shrink towards 0: i = 1 gives values within 0.25 of it, i = 11 within
        // 2^-12.
        xs.push_back(i % 2 == 0 ? -745.0 + 1454.78 * u : std::ldexp(u - 0.5, -(i % 60)));
    }
    int differing = 0;
    for (double x : xs) {
        // Here exp(x) rounds to 1, as |x| is far below half the spacing of doubles next to 1.
        if (std::fabs(x) < 0x1p-60) continue;
        const double fast = sp::exp(x), accurate = sp::ExpAccurate(x);
        // The short circuit makes the counter advance only on a mismatch, and only the first five
        // are printed; the total is checked after the loop.
        if (Bits(fast) != Bits(accurate) && ++differing <= 5) {
            ADD_FAILURE() << std::hexfloat << "exp(" << x << ") = " << fast << ", accurate phase " << accurate;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << xs.size();
}

TEST(SpecialPhases, FastLogAgreesWithTheAccuratePhase) {
    std::vector<double> xs;
    for (const auto& row : Rows()) {
        if (row.name == "log" || row.name == "log1p") xs.push_back(row.args[0]);
    }
    std::uint64_t state = 0x2545f4914f6cdd1du;
    // For even i the exponent (i / 2) % 2046 - 1022 runs from -1022 at i = 0 to 1023 at i = 4090
    // and then starts again, so all normal binades are visited, about 48 times each. Odd draws
    // close in on 1 from both sides: i = 1 stays within 0.25 of it, i = 49 within 2^-50.
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double u = static_cast<double>(state >> 11) * 0x1p-53;
        // Half over every binade, half next to 1 where log is small.
        xs.push_back(i % 2 == 0 ? std::ldexp(1.0 + u, (i / 2) % 2046 - 1022) : 1.0 + std::ldexp(u - 0.5, -(i % 50)));
    }
    int differing = 0;
    for (double x : xs) {
        const double fast = sp::log(x), accurate = sp::LogAccurate(x);
        if (Bits(fast) != Bits(accurate) && ++differing <= 5) {
            ADD_FAILURE() << std::hexfloat << "log(" << x << ") = " << fast << ", accurate phase " << accurate;
        }
        // log1p over the same set shifted by -1 (near 0 and beyond), and
        // over the arguments themselves.
        for (double y : {x - 1.0, x}) {
            const double fast1p = sp::log1p(y), accurate1p = sp::Log1pAccurate(y);
            if (Bits(fast1p) != Bits(accurate1p) && ++differing <= 5) {
                ADD_FAILURE() << std::hexfloat << "log1p(" << y << ") = " << fast1p << ", accurate phase "
                              << accurate1p;
            }
        }
    }
    // Each x costs three comparisons, one of log and two of log1p, hence the factor.
    EXPECT_EQ(differing, 0) << "of " << 3 * xs.size();
}

// The same bits on every platform and compiler: every reference input's
// result against the stored table (tests/special/dump_special_bits.cpp).
TEST(SpecialBits, EveryResultAsStored) {
    std::ifstream in(kBits);
    ASSERT_TRUE(in) << "cannot open " << kBits;
    std::map<std::string, std::string> stored;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A line such as "exp 17 : bits" splits at the first separator into the key "exp 17" and
        // everything after its three characters.
        const std::size_t colon = line.find(" : ");
        ASSERT_NE(colon, std::string::npos) << line;
        stored[line.substr(0, colon)] = line.substr(colon + 3);
    }
    int compared = 0, differing = 0;
    const auto keys = veltrane_test::BitKeys(Rows());
    // keys[i] belongs to Rows()[i]; the index within a function is counted in row order, so
    // inserting or moving a row shifts the keys of later rows of that function.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const SpecialRow& row = Rows()[i];
        const std::string& key = keys[i];
        const auto it = stored.find(key);
        ASSERT_NE(it, stored.end()) << "no stored bits for " << key << ": " << row.text;
        double out[2];
        ASSERT_TRUE(veltrane_test::EvaluateSpecial(row.name, row.args, out));
        const std::string got = veltrane_test::ResultBits(row.name, out);
        ++compared;
        if (got != it->second && ++differing <= 10) {
            ADD_FAILURE() << key << " (" << row.text << "): bits " << got << ", stored " << it->second;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
    // The loop catches rows without stored bits; comparing sizes catches stored bits that no row
    // asks for.
    EXPECT_EQ(keys.size(), stored.size()) << "the bit table is not the reference table's (regenerate both)";
    // With both tables empty every check above would pass, so a minimum number of comparisons is
    // required.
    EXPECT_GE(compared, 3000);
}

}  // namespace
