// What the command prints for good requests: the layout of each format, the
// values of rules known in closed form, numbers that read back to the
// library's doubles bit for bit (those of the by-reference entry points for
// the five families they have: the command's switch to the by-value
// interface changes no bit), and the number of rows each rule has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ReadRule.h"
#include "RunCommand.h"
#include "veltrane_rules.h"

namespace {

using veltrane_cli_test::PrintedRule;
using veltrane_cli_test::ReadRule;
using veltrane_cli_test::RunVeltrane;

const char* const kFormats[] = {"table", "csv", "json"};

// Runs the command, expects success, and reads its output in `format`.
PrintedRule RunAndRead(std::vector<std::string> args, const std::string& format) {
    args.push_back("--format=" + format);
    const veltrane_cli_test::CommandResult r = RunVeltrane(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    PrintedRule rule;
    EXPECT_EQ(ReadRule(format, r.out, &rule), "") << r.out;
    EXPECT_EQ(rule.nodes.size(), rule.weights.size());
    return rule;
}

// |got - ref| in units of the last place of the double nearest ref.
double Ulps(double got, long double ref) {
    const double r = std::fabs(static_cast<double>(ref));
    const double ulp = std::nextafter(r, INFINITY) - r;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / static_cast<long double>(ulp));
}

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Radau, n = 2, alpha = beta = 0: the fixed node 0 and the roots of
// 10 t^2 - 12 t + 3 (the Gauss nodes of the measure t dt, which the Radau
// rule's free nodes are), with weights 1/9 and (16 +- sqrt 6)/36; computed
// in long double.
TEST(Output, Radau2MatchesTheClosedFormInEveryFormat) {
    const long double r6 = std::sqrt(6.0L);
    const long double nodes[] = {0.0L, (6.0L - r6) / 10.0L, (6.0L + r6) / 10.0L};
    const long double weights[] = {1.0L / 9.0L, (16.0L + r6) / 36.0L, (16.0L - r6) / 36.0L};
    for (const char* format : kFormats) {
        SCOPED_TRACE(format);
        const PrintedRule rule = RunAndRead({"radau", "2"}, format);
        ASSERT_EQ(rule.nodes.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LE(Ulps(rule.nodes[i], nodes[i]), 4.0) << "node " << i;
            EXPECT_LE(Ulps(rule.weights[i], weights[i]), 4.0) << "weight " << i;
        }
        if (std::string(format) == "json") {
            const std::map<std::string, std::string> members = {
                {"rule", "radau"}, {"n", "2"}, {"alpha", "0.0"}, {"beta", "0.0"}, {"nodes", "[]"}, {"weights", "[]"}};
            EXPECT_EQ(rule.members, members);
        }
    }
    EXPECT_EQ(RunVeltrane({"radau", "2"}).out, RunVeltrane({"radau", "2", "--format", "table"}).out);
}

// Values to the 15 digits given with the task; w0 = 1/30.
TEST(Output, Radau3WithHalfExponents) {
    const double nodes[] = {0.0, 0.231006897823976, 0.576414431932390, 0.880078670243634};
    const double weights[] = {1.0 / 30.0, 0.332897999571412, 0.443476718565858, 0.190291948529396};
    const PrintedRule rule = RunAndRead({"radau", "3", "--alpha", "0.5", "--beta", "0.5"}, "csv");
    ASSERT_EQ(rule.nodes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(rule.nodes[i], nodes[i], 1e-15) << i;
        EXPECT_NEAR(rule.weights[i], weights[i], 1e-15) << i;
    }
    // Options may come anywhere and take their value after '='.
    EXPECT_EQ(RunVeltrane({"--beta=0.5", "radau", "--alpha=0.5", "3"}).out,
              RunVeltrane({"radau", "3", "--alpha", "0.5", "--beta", "0.5"}).out);
}

struct RuleCase {
    const char* rule;
    std::int32_t n;
    const char* alpha;
    const char* beta;  // nullptr for the rules without one
};

// The whole rule straight from the library, fixed nodes placed as the
// command documents them: through the by-reference entry points, and for
// the symmetric rule, which has none, the by-value one.
void LibraryRule(const RuleCase& c, double alpha, double beta, std::vector<double>* x, std::vector<double>* w) {
    const double n = c.n;
    const std::size_t m = static_cast<std::size_t>(c.n);
    const std::string rule = c.rule;
    const std::size_t fixed = rule == "radau" ? 1 : rule == "lobatto" ? 2 : 0;
    x->assign(m + fixed, 0.0);
    w->assign(m + fixed, 0.0);
    double* xf = x->data() + (fixed > 0 ? 1 : 0);
    double* wf = w->data() + (fixed > 0 ? 1 : 0);
    if (rule == "jacobi") _dllJacobi(&n, &alpha, &beta, xf, wf);
    if (rule == "radau") _dllRadauJacobi(&n, &alpha, &beta, xf, wf, &(*w)[0]);
    if (rule == "lobatto") {
        _dllLobattoJacobi(&n, &alpha, &beta, xf, wf, &(*w)[0], &(*w)[m + 1]);
        (*x)[m + 1] = 1.0;
    }
    if (rule == "laguerre") _dllLaguerre(&n, &alpha, xf, wf);
    if (rule == "hermite") _dllHermite(&n, &alpha, xf, wf);
    if (rule == "symmetric") {
        EXPECT_EQ(veltrane_symmetric(m, alpha, xf, wf), VELTRANE_OK);
    }
}

// Every printed number, in every format, is the library's double to the
// bit; and the json object names the request, beta only where it applies.
TEST(Output, NumbersReadBackToTheLibrarysDoubles) {
    const RuleCase cases[] = {
        {"jacobi", 7, "0.3", "-0.6"},    {"radau", 6, "-0.5", "2.25"}, {"lobatto", 5, "1.5", "-0.25"},
        {"laguerre", 9, "-0.7", nullptr}, {"hermite", 8, "0.5", nullptr}, {"hermite", 7, "-0.3", nullptr},
        {"symmetric", 9, "0.3", nullptr}, {"symmetric", 6, "-0.75", nullptr},
    };
    for (const RuleCase& c : cases) {
        const double alpha = std::strtod(c.alpha, nullptr);
        const double beta = c.beta ? std::strtod(c.beta, nullptr) : 0.0;
        std::vector<double> x, w;
        LibraryRule(c, alpha, beta, &x, &w);
        std::vector<std::string> args = {c.rule, std::to_string(c.n), "--alpha", c.alpha};
        if (c.beta) args.insert(args.end(), {"--beta", c.beta});
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.n) + " " + format);
            const PrintedRule rule = RunAndRead(args, format);
            ASSERT_EQ(rule.nodes.size(), x.size());
            for (std::size_t i = 0; i < x.size(); ++i) {
                EXPECT_EQ(Bits(rule.nodes[i]), Bits(x[i])) << "node " << i;
                EXPECT_EQ(Bits(rule.weights[i]), Bits(w[i])) << "weight " << i;
                if (i > 0) {
                    EXPECT_LT(rule.nodes[i - 1], rule.nodes[i]) << i;
                }
            }
            if (std::string(format) != "json") continue;
            EXPECT_EQ(rule.members.at("rule"), c.rule);
            EXPECT_EQ(rule.members.at("n"), std::to_string(c.n));
            EXPECT_EQ(Bits(std::strtod(rule.members.at("alpha").c_str(), nullptr)), Bits(alpha));
            EXPECT_EQ(rule.members.count("beta"), c.beta ? 1u : 0u);
            if (c.beta) {
                EXPECT_EQ(Bits(std::strtod(rule.members.at("beta").c_str(), nullptr)), Bits(beta));
            }
            EXPECT_EQ(rule.members.size(), c.beta ? 6u : 5u);
        }
    }
}

// N counts free nodes for the Jacobi family and Laguerre, all nodes for
// Hermite and the symmetric rule; N = 0 leaves only the fixed nodes.
// Leading zeros are digits like any other.
TEST(Output, RowCounts) {
    const struct {
        const char* rule;
        const char* n;
        std::size_t rows;
    } cases[] = {
        {"jacobi", "0", 0},  {"jacobi", "3", 3},  {"radau", "0", 1},    {"radau", "4", 5},
        {"lobatto", "0", 2}, {"lobatto", "4", 6}, {"laguerre", "0", 0}, {"laguerre", "3", 3},
        {"hermite", "0", 0}, {"hermite", "5", 5}, {"hermite", "6", 6}, {"symmetric", "0", 0},
        {"symmetric", "5", 5}, {"symmetric", "0000000000000000000000007", 7},
    };
    for (const auto& c : cases) {
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(c.rule) + " " + c.n + " " + format);
            EXPECT_EQ(RunAndRead({c.rule, c.n}, format).nodes.size(), c.rows);
        }
    }
}

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The rule of (1-t^2)^alpha against closed forms in long double: Legendre
// (alpha = 0) of 2 and 3 nodes, +-1/sqrt 3 with weights 1/2, and 0,
// +-sqrt(3/5) with 4/9, 5/18; Chebyshev of the first kind (alpha = -1/2),
// nodes cos((2k-1) pi/(2n)) with weights 1/n; of the second kind
// (alpha = 1/2), nodes cos(k pi/(n+1)) with 2/(n+1) sin^2(k pi/(n+1)). So
// the weight, its normalisation and the two Chebyshev kinds cannot be
// swapped unseen. Within the library's accuracy bound for small rules
// (16 ulps); and mirrored to the bit, the middle node of an odd rule +0.
TEST(Output, SymmetricRuleMatchesClosedFormsMirrored) {
    struct Case {
        const char* alpha;
        int n;
        long double (*node)(int k, int n);  // k = 1 .. n, descending
        long double (*weight)(int k, int n);
    };
    const Case cases[] = {
        {"0", 2, [](int k, int) { return (k == 1 ? 1 : -1) / std::sqrt(3.0L); }, [](int, int) { return 0.5L; }},
        {"0", 3, [](int k, int) { return k == 2 ? 0.0L : (k == 1 ? 1 : -1) * std::sqrt(0.6L); },
         [](int k, int) { return k == 2 ? 4.0L / 9.0L : 5.0L / 18.0L; }},
        {"-0.5", 5, [](int k, int n) { return 2 * k - 1 == n ? 0.0L : std::cos((2 * k - 1) * kPi / (2 * n)); },
         [](int, int n) { return 1.0L / n; }},
        {"0.5", 4, [](int k, int n) { return std::cos(k * kPi / (n + 1)); },
         [](int k, int n) { return 2.0L / (n + 1) * std::pow(std::sin(k * kPi / (n + 1)), 2.0L); }},
    };
    for (const Case& c : cases) {
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string("symmetric ") + std::to_string(c.n) + " --alpha " + c.alpha + " " + format);
            const PrintedRule rule = RunAndRead({"symmetric", std::to_string(c.n), "--alpha", c.alpha}, format);
            const std::size_t n = static_cast<std::size_t>(c.n);
            ASSERT_EQ(rule.nodes.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                const int k = c.n - static_cast<int>(i);  // rows ascend
                const long double node = c.node(k, c.n);
                if (node == 0.0L) {
                    EXPECT_EQ(Bits(rule.nodes[i]), Bits(0.0)) << "middle node " << i;
                    continue;
                }
                EXPECT_LE(Ulps(rule.nodes[i], node), 16.0) << "node " << i;
                EXPECT_LE(Ulps(rule.weights[i], c.weight(k, c.n)), 16.0) << "weight " << i;
                EXPECT_EQ(Bits(rule.nodes[i]), Bits(-rule.nodes[n - 1 - i])) << "mirror of node " << i;
                EXPECT_EQ(Bits(rule.weights[i]), Bits(rule.weights[n - 1 - i])) << "mirror of weight " << i;
            }
        }
    }
}

// --no-header leaves exactly the rows: the headed text less its first
// line, with the columns as wide as they were; an empty rule prints nothing.
TEST(Output, NoHeaderLeavesOnlyTheRows) {
    const std::vector<std::string> requests[] = {
        {"radau", "3", "--alpha", "0.5"}, {"hermite", "5"}, {"symmetric", "4", "--alpha", "2"}, {"jacobi", "1"}};
    for (const std::vector<std::string>& request : requests) {
        for (const char* format : {"table", "csv"}) {
            SCOPED_TRACE(request[0] + " " + request[1] + " " + format);
            std::vector<std::string> args = request;
            args.push_back(std::string("--format=") + format);
            const std::string headed = RunVeltrane(args).out;
            args.push_back("--no-header");
            const veltrane_cli_test::CommandResult bare = RunVeltrane(args);
            EXPECT_EQ(bare.status, 0) << bare.err;
            ASSERT_NE(headed.find('\n'), std::string::npos);
            EXPECT_EQ(bare.out, headed.substr(headed.find('\n') + 1));
        }
    }
    const veltrane_cli_test::CommandResult empty = RunVeltrane({"jacobi", "0", "--no-header"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

// With no free node the fixed nodes carry the whole mass: Radau's node 0
// weighs 1, and Lobatto's two-node rule is exact for t, so the weight of
// node 1 is the mean (alpha+1)/(alpha+beta+2): 2/3 for alpha = 1, beta = 0.
TEST(Output, FixedNodesAloneForNZero) {
    const PrintedRule radau = RunAndRead({"radau", "0", "--alpha", "2", "--beta", "3"}, "csv");
    EXPECT_EQ(radau.nodes, std::vector<double>{0.0});
    EXPECT_EQ(radau.weights, std::vector<double>{1.0});
    const PrintedRule lobatto = RunAndRead({"lobatto", "0", "--alpha", "1"}, "csv");
    EXPECT_EQ(lobatto.nodes, (std::vector<double>{0.0, 1.0}));
    ASSERT_EQ(lobatto.weights.size(), 2u);
    EXPECT_LE(Ulps(lobatto.weights[0], 1.0L / 3.0L), 2.0);
    EXPECT_LE(Ulps(lobatto.weights[1], 2.0L / 3.0L), 2.0);
}

// JSON readers take "1" for an integer: integral doubles print as "1.0".
TEST(Output, JsonNumbersStayFloats) {
    const veltrane_cli_test::CommandResult r = RunVeltrane({"lobatto", "1", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* text : {"\"n\": 1,", "\"alpha\": 0.0,", "\"beta\": 0.0,", "\"nodes\": [0.0, 0.5, 1.0]"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
    EXPECT_NE(RunVeltrane({"jacobi", "1", "--alpha", "1e20", "--format", "json"}).out.find("\"alpha\": 1e+20,"),
              std::string::npos);
}

// "--" ends the options; --version alone prints the version on one line
// (with anything else it is refused, see BadInput).
TEST(Options, EndOfOptionsAndVersion) {
    EXPECT_EQ(RunVeltrane({"--alpha", "0.5", "--", "radau", "2"}).out,
              RunVeltrane({"radau", "2", "--alpha", "0.5"}).out);
    const veltrane_cli_test::CommandResult v = RunVeltrane({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.err, "");
    EXPECT_EQ(v.out, std::string("veltrane ") + veltrane_version() + "\n");
}

TEST(Help, ExplainsTheRulesOnStandardOutput) {
    const veltrane_cli_test::CommandResult help = RunVeltrane({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* phrase : {"Usage: veltrane RULE N", "jacobi", "radau", "lobatto", "laguerre", "hermite",
                               "sum to 1", "B(alpha+1, beta+1)", "Gamma(alpha+1)", "Gamma((alpha+1)/2)",
                               "N+1 rows", "N+2 rows", "N nodes in all", "--alpha", "--beta", "--format",
                               "--version", "--no-header", "symmetric", "B(1/2, alpha+1)", "0 to 100000"}) {
        EXPECT_NE(help.out.find(phrase), std::string::npos) << phrase;
    }
    // -h is the same, and asking for help wins over a request.
    EXPECT_EQ(RunVeltrane({"-h"}).out, help.out);
    const veltrane_cli_test::CommandResult late = RunVeltrane({"nosuchrule", "2", "--help"});
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.out, help.out);
}

// Each rule's own help: its usage, a phrase of its weight, its rows, and an
// example that runs, printing that many rows; wherever RULE comes before
// --help. Without a known RULE before it, --help is the whole help.
TEST(Help, EachRuleHasItsOwn) {
    struct Case {
        const char* rule;
        bool beta;
        const char* phrase;  // of its weight or construction
        const char* rows;    // the Rows line
        std::size_t example_rows;
    };
    const Case cases[] = {
        {"jacobi", true, "B(alpha+1, beta+1)", "Rows: N (", 3},
        {"radau", true, "the fixed node 0", "Rows: N+1: node 0, then the N free nodes (", 3},
        {"lobatto", true, "the fixed nodes 0", "Rows: N+2: node 0, the N interior nodes, node 1 (", 5},
        {"laguerre", false, "Gamma(alpha+1)", "Rows: N (", 4},
        {"hermite", false, "Gamma((alpha+1)/2)", "Rows: N in all (", 5},
        {"symmetric", false, "B(1/2, alpha+1)", "Rows: N in all (", 4},
    };
    const std::string whole = RunVeltrane({"--help"}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const veltrane_cli_test::CommandResult help = RunVeltrane({c.rule, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind(std::string("Usage: veltrane ") + c.rule + " N [--alpha A]", 0), 0u) << help.out;
        EXPECT_EQ(help.out.find("[--beta B]") != std::string::npos, c.beta);
        for (const char* part : {c.phrase, c.rows, "0 to 100000", "Example: veltrane "}) {
            EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
        }
        EXPECT_NE(help.out, whole);
        for (const std::string* text : {&whole, &help.out}) {
            std::size_t start = 0;
            for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
                EXPECT_LE(end - start, 80u) << text->substr(start, end - start);
            }
        }
        EXPECT_EQ(RunVeltrane({"-h", c.rule}).out, whole);  // --help first: the whole help
        EXPECT_EQ(RunVeltrane({"--alpha", "1", c.rule, "7", "-h"}).out, help.out);

        // The example runs as written, with that many rows.
        const std::size_t at = help.out.find("Example: veltrane ");
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + std::strlen("Example: veltrane ");
        std::vector<std::string> args;
        std::string word;
        for (std::size_t i = from; i < help.out.size() && help.out[i] != '\n'; ++i) {
            if (help.out[i] != ' ') {
                word += help.out[i];
            } else if (!word.empty()) {
                args.push_back(word);
                word.clear();
            }
        }
        if (!word.empty()) args.push_back(word);
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[0], c.rule);
        std::string format = "table";
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "--format") format = args[i + 1];
        }
        const veltrane_cli_test::CommandResult run = RunVeltrane(args);
        EXPECT_EQ(run.status, 0) << run.err;
        PrintedRule rule;
        EXPECT_EQ(ReadRule(format, run.out, &rule), "") << run.out;
        EXPECT_EQ(rule.nodes.size(), c.example_rows);
    }
}

}  // namespace

namespace {

// --log-weights: a third column (log_weight; in json "log_weights"), the
// library's three arrays to the bit, with --method choosing the method, in
// every format. The json reader takes the first two arrays, the third is
// read here from its line.
TEST(Output, LogWeightsAreTheLibrarysThirdArray) {
    struct Case {
        const char* rule;
        int family;
        std::size_t n;
        const char* method;
        int method_value;
    };
    const Case cases[] = {
        {"laguerre", VELTRANE_FAMILY_LAGUERRE, 40, "auto", VELTRANE_METHOD_AUTO},
        {"lobatto", VELTRANE_FAMILY_LOBATTO, 6, "pinned", VELTRANE_METHOD_PINNED},
        {"hermite", VELTRANE_FAMILY_HERMITE, 9, "auto", VELTRANE_METHOD_AUTO},
        // Above the crossover: the fast method, most weights underflowed.
        {"laguerre", VELTRANE_FAMILY_LAGUERRE, 20000, "auto", VELTRANE_METHOD_AUTO},
        {"radau", VELTRANE_FAMILY_RADAU, 3, "fast", VELTRANE_METHOD_FAST},
    };
    for (const Case& c : cases) {
        const std::size_t m = c.n + veltrane_family(c.family)->fixed_nodes;
        std::vector<double> x(m), w(m), logw(m);
        const double p[] = {0.5, 0.5};
        ASSERT_EQ(veltrane_rule_method(c.family, c.n, p, c.method_value, x.data(), w.data(), logw.data(), nullptr),
                  VELTRANE_OK);
        std::vector<std::string> args = {c.rule, std::to_string(c.n), "--alpha", "0.5", "--log-weights", "--method",
                                         c.method};
        if (c.family == VELTRANE_FAMILY_LOBATTO || c.family == VELTRANE_FAMILY_RADAU)
            args.insert(args.end(), {"--beta", "0.5"});
        for (const char* format : {"csv", "table"}) {
            SCOPED_TRACE(std::string(c.rule) + " " + format);
            std::vector<std::string> a = args;
            a.push_back(std::string("--format=") + format);
            const veltrane_cli_test::CommandResult r = RunVeltrane(a);
            ASSERT_EQ(r.status, 0) << r.err;
            std::vector<std::string> lines;
            for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(r.out.substr(start, end - start));
            ASSERT_EQ(lines.size(), m + 1);
            EXPECT_NE(lines[0].find("log_weight"), std::string::npos) << lines[0];
            for (std::size_t i = 0; i < m; ++i) {
                std::string row = lines[i + 1];
                for (char& ch : row)
                    if (ch == ',') ch = ' ';
                char* end = nullptr;
                const double node = std::strtod(row.c_str(), &end);
                const double weight = std::strtod(end, &end);
                const double lw = std::strtod(end, &end);
                EXPECT_EQ(Bits(node), Bits(x[i])) << i;
                EXPECT_EQ(Bits(weight), Bits(w[i])) << i;
                EXPECT_EQ(Bits(lw), Bits(logw[i])) << i;
            }
        }
        std::vector<std::string> a = args;
        a.push_back("--format=json");
        const veltrane_cli_test::CommandResult r = RunVeltrane(a);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::size_t at = r.out.find("\"log_weights\": [");
        ASSERT_NE(at, std::string::npos) << r.out;
        const char* s = r.out.c_str() + at + std::strlen("\"log_weights\": [");
        for (std::size_t i = 0; i < m; ++i) {
            char* end = nullptr;
            EXPECT_EQ(Bits(std::strtod(s, &end)), Bits(logw[i])) << i;
            s = end + (i + 1 < m ? 2 : 0);  // ", "
        }
        EXPECT_EQ(*s, ']');
    }
}

}  // namespace
