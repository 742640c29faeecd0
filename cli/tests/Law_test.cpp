// veltrane law: the rules it prints are the library's (veltrane_law_rule)
// bit for bit in every format, the parameters default as the law table
// says, --help lists every law of the table, and refusals exit with 2 and
// one line naming the law, the parameter as the user wrote it, or N.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ReadRule.h"
#include "RunCommand.h"
#include "veltrane_laws.h"

namespace {

using veltrane_cli_test::CommandResult;
using veltrane_cli_test::PrintedRule;
using veltrane_cli_test::RunVeltrane;

// Compares representations, so that a lost sign on a zero counts as a difference, which == on
// doubles would not show.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// args is what the user types; law, n and parameters are the same request for the library. They
// are written out separately and must agree.
struct LawCase {
    std::vector<std::string> args;  // after "law"
    const char* law;
    std::size_t n;
    // Includes the parameters left at their defaults. The library gets only a pointer to them, so
    // the list must be complete: for truncnorm with a = -1 and b = 2 it is {-1, 2, 0, 1}, with loc
    // and scale at the end.
    std::vector<double> parameters;  // every parameter of the row, in its order
};

// The spellings vary on purpose: a value after '=', inf, the hexadecimal 0x1p-1 for 0.5, and an
// option before the law's name. The t case uses the largest N allowed for df = 30, since kBadCases
// expects 16 to be refused, and gumbel_r asks for an empty rule.
const LawCase kLawCases[] = {
    {{"truncnorm", "10", "--a", "-1", "--b", "2"}, "truncnorm", 10, {-1.0, 2.0, 0.0, 1.0}},
    {{"truncnorm", "6", "--a=2", "--b", "inf", "--scale", "0x1p-1"}, "truncnorm", 6, {2.0, std::numeric_limits<double>::infinity(), 0.0, 0.5}},
    {{"--df", "30", "t", "15"}, "t", 15, {30.0, 0.0, 1.0}},
    {{"lognorm", "20", "--s", "0.5", "--loc", "1"}, "lognorm", 20, {0.5, 1.0, 1.0}},
    {{"logistic", "7"}, "logistic", 7, {0.0, 1.0}},
    {{"weibull_min", "5", "--c", "1.5"}, "weibull_min", 5, {1.5, 0.0, 1.0}},
    {{"truncgamma", "4", "--a", "2.5", "--upper", "3"}, "truncgamma", 4, {2.5, 0.0, 3.0, 0.0, 1.0}},
    {{"gumbel_r", "0"}, "gumbel_r", 0, {0.0, 1.0}},
};

// The library's rule is computed once per case and every format is held to it. The law is looked
// up by name, so the cases do not depend on its number.
TEST(LawCommand, PrintsTheLibrarysRuleBitForBit) {
    for (const LawCase& c : kLawCases) {
        int law;
        ASSERT_EQ(veltrane_law_find(c.law, &law), VELTRANE_OK);
        // The workspace size is in bytes; dividing rounds down, and the + 1 covers the rest and
        // keeps the buffer from being empty, even when n is 0 and x and w are.
        std::vector<double> x(c.n), w(c.n), work(veltrane_law_workspace_size(c.n) / sizeof(double) + 1);
        ASSERT_EQ(veltrane_law_rule(law, c.n, c.parameters.data(), x.data(), w.data(), work.data(),
                                    work.size() * sizeof(double), nullptr),
                  VELTRANE_OK)
            << c.law;
        for (const char* format : {"table", "csv", "json"}) {
            std::vector<std::string> args = {"law"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.push_back(std::string("--format=") + format);
            const CommandResult r = RunVeltrane(args);
            // Traces the full output and error text, so any failure below shows what was printed.
            SCOPED_TRACE(r.out + r.err);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            PrintedRule printed;
            ASSERT_EQ(veltrane_cli_test::ReadRule(format, r.out, &printed), "");
            // Fatal, because the loop indexes the printed nodes up to c.n.
            ASSERT_EQ(printed.nodes.size(), c.n);
            for (std::size_t i = 0; i < c.n; ++i) {
                EXPECT_EQ(Bits(printed.nodes[i]), Bits(x[i])) << i;
                EXPECT_EQ(Bits(printed.weights[i]), Bits(w[i])) << i;
            }
            if (std::string(format) == "json") {
                EXPECT_EQ(printed.members["law"], c.law);
                EXPECT_EQ(printed.members["n"], std::to_string(c.n));
                // The table supplies the names under which the json object must list the
                // parameters, in the same order as c.parameters.
                const veltrane_law_info* row = veltrane_law_table(law);
                for (std::size_t k = 0; k < row->parameter_count; ++k) {
                    // Where an infinite value is expected, any text but inf is turned into 0.0, so
                    // that the comparison below fails. The second truncnorm case, with its
                    // infinite b, takes this path.
                    const std::string& text = printed.members[row->parameter_names[k]];
                    // JSON has no infinity: an infinite parameter is the string "inf".
                    const double v = std::isinf(c.parameters[k])
                                         ? (text == "inf" ? std::numeric_limits<double>::infinity() : 0.0)
                                         : std::strtod(text.c_str(), nullptr);
                    EXPECT_EQ(v, c.parameters[k]) << row->parameter_names[k];
                }
            }
        }
    }
}

// Walks the library's own table, so a law added there without help text fails here. The numbering
// starts at 1.
TEST(LawCommand, HelpListsEveryLawOfTheTable) {
    const CommandResult r = RunVeltrane({"law", "--help"});
    ASSERT_EQ(r.status, 0);
    for (int law = 1; law < VELTRANE_LAW_COUNT; ++law) {
        const std::string name = veltrane_law_table(law)->name;
        // The newline and two spaces before the name tie it to the start of an entry, and the
        // space after it keeps a short name such as t from matching the beginning of truncnorm.
        EXPECT_NE(r.out.find("\n  " + name + " "), std::string::npos) << name;
        const CommandResult one = RunVeltrane({"law", name, "--help"});
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(one.out.rfind("Usage: veltrane law " + name + " N", 0), 0u) << one.out;
    }
    EXPECT_NE(RunVeltrane({"--help"}).out.find("veltrane law LAW N"), std::string::npos);
}

struct BadCase {
    std::vector<std::string> args;  // after "law"
    const char* phrase;             // the message must contain it
};

// The refused t request appears twice, once for the part naming N and once for the largest N that
// would do, 15.
const BadCase kBadCases[] = {
    {{}, "missing LAW and N"},
    {{"cauchy", "3"}, "unknown law 'cauchy' (expected beta, gamma"},
    {{"truncnorm"}, "missing N after 'truncnorm'"},
    {{"truncnorm", "3", "--a", "-1"}, "law 'truncnorm' needs --b"},
    {{"truncnorm", "3", "--a", "-1", "--b", "2", "--c", "1"}, "law 'truncnorm' has no parameter '--c'"},
    {{"truncnorm", "3", "--a", "-1", "--b", "x"}, "--b must be a number, got 'x'"},
    {{"truncnorm", "3", "--a", "-1", "--a", "2"}, "option '--a' given twice"},
    {{"truncnorm", "2.5", "--a", "-1", "--b", "2"}, "N must be a whole number"},
    {{"truncnorm", "3", "--a", "3", "--b", "2"}, "law truncnorm: --b 2: "},
    {{"lognorm", "3", "--s", "-0.5"}, "law lognorm: --s -0.5: "},
    {{"weibull_min", "3", "--c", "1.5", "--scale", "0"}, "law weibull_min: --scale 0: "},
    {{"t", "16", "--df", "30"}, "law t: N = 16: "},
    {{"t", "16", "--df", "30"}, "the largest N for these parameters is 15"},
    {{"invgamma", "3", "--a", "4"}, "law invgamma: N = 3: "},
    {{"logistic", "3", "--format", "xml"}, "unknown format 'xml'"},
    {{"logistic", "3", "-x"}, "unknown option '-x'"},
    {{"logistic", "3", "4"}, "unexpected argument '4'"},
};

// Each message must hold its phrase and also be a single line with the command's prefix, while
// standard output stays empty.
TEST(LawCommand, RefusalsNameTheProblem) {
    for (const BadCase& c : kBadCases) {
        std::vector<std::string> args = {"law"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = RunVeltrane(args);
        SCOPED_TRACE(c.phrase);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("veltrane: ", 0), 0u) << r.err;
        // The first newline is the last character, so there is exactly one line; the prefix check
        // before it excludes an empty message.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // "law" must come first, as "grid" must.
    const CommandResult r = RunVeltrane({"--format", "csv", "law", "logistic", "3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'law' must be the first argument"), std::string::npos) << r.err;
}

}  // namespace
