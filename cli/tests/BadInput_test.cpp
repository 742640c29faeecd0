// Refused requests: exit status 2, nothing on standard output, and one line
// on standard error that names the problem. Among them are all the requests
// on which the by-reference entry points' guard ends the process (with
// status 1): the command calls the by-value interface, which returns a
// status instead, and none of them may end it otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunCommand.h"
#include "veltrane.h"

namespace {

using veltrane_cli_test::CommandResult;
using veltrane_cli_test::RunVeltrane;

struct BadCase {
    std::vector<std::string> args;
    const char* phrase;  // the message must contain it
};

#define N_MESSAGE "N must be a whole number from 0 to 100000000, got "

const BadCase kBadCases[] = {
    // Shape of the command line.
    {{}, "missing RULE and N"},
    {{"--alpha", "0.5"}, "missing RULE and N"},
    {{"radau"}, "missing N after 'radau' (try 'veltrane radau --help')"},
    {{"radau", "3", "4"}, "unexpected argument '4'"},
    {{"radau", "3", "--gamma", "1"}, "unknown option '--gamma'"},
    {{"radau", "3", "-x"}, "unknown option '-x'"},
    {{"radau", "3", "--alpha"}, "option '--alpha' needs a value"},
    {{"radau", "3", "--alpha="}, "option '--alpha' needs a value"},
    {{"radau", "3", "--format"}, "option '--format' needs a value"},
    {{"radau", "3", "--alpha", "1", "--alpha=2"}, "option '--alpha' given twice"},
    {{"radau", "3", "--no-header=yes"}, "option '--no-header' takes no value"},
    {{"radau", "3", "--no-header", "--no-header"}, "option '--no-header' given twice"},
    // --version stands alone, wherever the other arguments are.
    {{"--version", "jacobi", "2"}, "'--version' takes no other argument, got 'jacobi'"},
    {{"jacobi", "2", "--version"}, "'--version' takes no other argument, got 'jacobi'"},
    {{"--version", "--version"}, "'--version' takes no other argument, got '--version'"},
    {{"--version", "--"}, "'--version' takes no other argument, got '--'"},
    // An option where a value should be: the value is missing.
    {{"jacobi", "3", "--alpha", "--format", "json"}, "option '--alpha' needs a value"},
    {{"jacobi", "3", "--beta", "-h"}, "option '--beta' needs a value"},
    {{"jacobi", "3", "--alpha", "--"}, "option '--alpha' needs a value"},
    // After "--" every argument is positional.
    {{"radau", "--", "3", "--alpha", "1"}, "unexpected argument '--alpha'"},
    {{"--", "--help"}, "unknown rule '--help'"},
    // RULE: the six names, exactly.
    {{"foo", "3"}, "unknown rule 'foo' (expected jacobi, radau, lobatto, laguerre, hermite or symmetric)"},
    {{"Jacobi", "3"}, "unknown rule 'Jacobi'"},
    // N: plain decimal digits, at most VELTRANE_MAX_LARGE_COUNT = 10^8, as the
    // library's count conversion decides; no digit string overflows, not
    // even one that strtod reads as infinity.
    {{"radau", "2.5"}, N_MESSAGE "'2.5'"},
    {{"radau", "-1"}, N_MESSAGE "'-1'"},
    {{"radau", "1e3"}, N_MESSAGE "'1e3'"},
    {{"radau", "+3"}, N_MESSAGE "'+3'"},
    {{"radau", " 3"}, N_MESSAGE "' 3'"},
    {{"radau", ""}, N_MESSAGE "''"},
    {{"radau", "100000001"}, N_MESSAGE "'100000001'"},
    // The pinned method keeps its own limit, which the library names.
    {{"radau", "100001", "--method", "pinned"}, "radau, N = 100001: count is above the limit of 100000000 nodes "
                                                "(100000 for the pinned method)"},
    // --method: one of three words; --log-weights: a flag.
    {{"radau", "3", "--method", "slow"}, "unknown method 'slow' (expected auto, pinned or fast)"},
    {{"radau", "3", "--method"}, "option '--method' needs a value"},
    {{"radau", "3", "--method=fast", "--method", "fast"}, "option '--method' given twice"},
    {{"radau", "3", "--log-weights=yes"}, "option '--log-weights' takes no value"},
    {{"radau", "3", "--log-weights", "--log-weights"}, "option '--log-weights' given twice"},
    {{"radau", "99999999999999999999999"}, N_MESSAGE "'99999999999999999999999'"},
    {{"radau", std::string(400, '9')}, N_MESSAGE},
    // Exponents: one whole strtod number (the command's reading) ...
    {{"radau", "3", "--alpha", "abc"}, "alpha must be a number, got 'abc'"},
    {{"radau", "3", "--alpha", "0.5x"}, "alpha must be a number"},
    {{"radau", "3", "--alpha", " 0.5"}, "alpha must be a number"},
    {{"laguerre", "3", "--beta", "0"}, "rule 'laguerre' has no beta"},
    {{"hermite", "3", "--beta", "0"}, "rule 'hermite' has no beta"},
    {{"symmetric", "3", "--beta", "0"}, "rule 'symmetric' has no beta (its weight is (1-t^2)^alpha)"},
    // ... that the library admits: finite, above -1. Its refusal names the
    // exponent refused, as written, for every family.
    {{"radau", "3", "--alpha", "nan"}, "alpha must be a finite number above -1, got 'nan'"},
    {{"radau", "3", "--beta", "inf"}, "beta must be a finite number above -1, got 'inf'"},
    {{"radau", "3", "--alpha", "1e400"}, "alpha must be a finite number above -1, got '1e400'"},
    {{"jacobi", "3", "--alpha", "-inf"}, "alpha must be a finite number above -1, got '-inf'"},
    {{"radau", "3", "--alpha", "-1"}, "alpha must be a finite number above -1, got '-1'"},
    {{"lobatto", "3", "--alpha", "0.5", "--beta", "-1.5"}, "beta must be a finite number above -1, got '-1.5'"},
    {{"jacobi", "3", "--alpha", "-2", "--beta", "-3"}, "alpha must be a finite number above -1, got '-2'"},
    {{"laguerre", "3", "--alpha", "-1.00000000000000001"}, "got '-1.00000000000000001'"},  // reads as -1
    {{"hermite", "3", "--alpha", "-0x1p0"}, "alpha must be a finite number above -1, got '-0x1p0'"},
    {{"symmetric", "3", "--alpha", "-1"}, "alpha must be a finite number above -1, got '-1'"},
    {{"symmetric", "0", "--alpha", "nan"}, "alpha must be a finite number above -1"},
    // -1 + 2^-53: above -1, but (alpha-1)/2 rounds to -1 (see Thresholds).
    {{"hermite", "3", "--alpha", "-0x1.fffffffffffffp-1"}, "hermite alpha '-0x1.fffffffffffffp-1' is too close to -1"},
    {{"hermite", "0", "--alpha", "-0x1.fffffffffffffp-1"}, "too close to -1"},
    // Format.
    {{"radau", "3", "--format", "xml"}, "unknown format 'xml' (expected table, csv or json)"},
    {{"radau", "3", "--format", "json", "--no-header"}, "option '--no-header' is for table and csv"},
    // Exponents so large that double precision does not resolve the rule:
    // nodes not finite or merged, or weights not summing to 1. The larger
    // exponent is named, as written.
    {{"jacobi", "5", "--alpha", "1e300"}, "alpha = 1e300: " VELTRANE_UNRESOLVED_TEXT " (jacobi, N = 5)"},
    {{"jacobi", "3", "--alpha", "1e20"}, "alpha = 1e20: " VELTRANE_UNRESOLVED_TEXT},
    {{"lobatto", "3", "--alpha", "0.5", "--beta", "1e300"}, "beta = 1e300: " VELTRANE_UNRESOLVED_TEXT},
    {{"laguerre", "2", "--alpha", "1e50"}, "alpha = 1e50: " VELTRANE_UNRESOLVED_TEXT},
    {{"laguerre", "3", "--alpha", "0x1p100"}, "alpha = 0x1p100: " VELTRANE_UNRESOLVED_TEXT},
    {{"laguerre", "20", "--alpha", "1e14"}, VELTRANE_UNRESOLVED_TEXT},
    {{"hermite", "10", "--alpha", "1e25"}, "alpha = 1e25: " VELTRANE_UNRESOLVED_TEXT " (hermite, N = 10)"},
};

TEST(BadInput, OneLineOnStandardErrorAndExitStatus2) {
    for (const BadCase& c : kBadCases) {
        std::string shown = "veltrane";
        for (const std::string& a : c.args) shown += " '" + a + "'";
        SCOPED_TRACE(shown);
        const CommandResult r = RunVeltrane(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("veltrane: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
    }
}

// Both sides of the exponent thresholds: -1 + 2^-53 is a valid exponent
// for every rule but Hermite, and -1 + 2^-52 (where alpha - 1 is exact) is
// valid for Hermite too.
TEST(Thresholds, OnlyHermiteRefusesTheExponentJustAboveMinusOne) {
    const std::vector<std::string> accepted[] = {
        {"hermite", "3", "--alpha", "-0x1.ffffffffffffep-1"},
        {"laguerre", "3", "--alpha", "-0x1.fffffffffffffp-1"},
        {"jacobi", "3", "--alpha", "-0x1.fffffffffffffp-1", "--beta", "-0x1.fffffffffffffp-1"},
        {"radau", "3", "--beta", "-0x1.fffffffffffffp-1"},
        {"symmetric", "3", "--alpha", "-0x1.fffffffffffffp-1"},
    };
    for (const std::vector<std::string>& args : accepted) {
        SCOPED_TRACE(args[0]);
        const CommandResult r = RunVeltrane(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
