// veltrane grid: every printed row, in every format, is the library's grid
// for the same request (veltrane_grids.h called here directly, with the
// laws written as structures, not parsed), bit for bit; and the refusals:
// exit status 2, nothing on standard output, one line on standard error
// that names the argument as written and gives the library's words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ReadGrid.h"
#include "RunCommand.h"
#include "veltrane_grids.h"

namespace {

using veltrane_cli_test::CommandResult;
using veltrane_cli_test::PrintedGrid;
using veltrane_cli_test::RunVeltrane;

// Equality is taken on the 64 bits, not on the values: == would hold 0.0 and -0.0 equal and a NaN
// unequal even to itself. memcpy reads the representation without breaking the aliasing rules.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Each row has d + 1 entries, the weight at index d, the same layout the tests expect of a row
// read back from the command, so both sides can be walked with one column index.
struct LibraryGrid {
    std::size_t d = 0;
    std::vector<std::vector<double>> rows;  // x1 .. xd, weight
};

// Computes the expected grid in two steps: a size query for an upper bound on the nodes and the
// workspace, then the grid itself, which reports the true count. levels is passed without a length
// and needs one entry per law. An empty mean means no mvnorm step. The checks here are EXPECT,
// since gtest's ASSERT cannot be used in a function that returns a value.
LibraryGrid Build(std::vector<veltrane_law> laws, std::vector<std::size_t> levels, int kind,
                  const std::vector<double>& mean = {}, const std::vector<double>& cov = {}) {
    const std::size_t d = laws.size();
    std::size_t bound = 0, work = 0, count = 0;
    EXPECT_EQ(veltrane_xgrid_size(d, laws.data(), levels.data(), kind, &bound, &work), VELTRANE_OK);
    // work is in bytes while scratch holds doubles. The division rounds down and the + 1 makes up
    // for the remainder: 20 bytes give 20 / 8 + 1 = 3 doubles, 24 bytes. It also keeps scratch
    // from being empty when work is 0.
    std::vector<double> x(bound * d), w(bound), scratch(work / sizeof(double) + 1);
    EXPECT_EQ(veltrane_xgrid(d, laws.data(), levels.data(), kind, x.data(), w.data(), bound, scratch.data(),
                             scratch.size() * sizeof(double), &count),
              VELTRANE_OK);
    // For mvnorm the nodes just built from standard normal laws are replaced in place by those for
    // the given mean and covariance. This has to follow veltrane_xgrid, which fills x and sets
    // count. The weights are not passed, so they stay as the grid made them.
    if (!mean.empty()) {
        std::vector<double> chol(d * d);
        EXPECT_EQ(veltrane_xgrid_mvnorm(d, mean.data(), cov.data(), chol.data(), count, x.data()), VELTRANE_OK);
    }
    LibraryGrid g;
    g.d = d;
    // Only the first count rows hold nodes; x and w were sized for bound, which may be larger. x
    // is stored node after node: with d = 2, node 3 is x[6] and x[7], and its weight is w[3].
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<double> row(x.begin() + static_cast<std::ptrdiff_t>(i * d),
                                x.begin() + static_cast<std::ptrdiff_t>((i + 1) * d));
        row.push_back(w[i]);
        g.rows.push_back(row);
    }
    return g;
}

constexpr int kProduct = VELTRANE_XGRID_PRODUCT;
constexpr int kSmolyak = VELTRANE_XGRID_SMOLYAK;
constexpr int kNested = VELTRANE_XGRID_SMOLYAK_NESTED;

// The arguments follow the order of the structure's fields. A law with one shape parameter puts it
// in a and leaves b at 0, so chi2 carries its df in a; norm, uniform and expon leave both at 0.
veltrane_law Law(int kind, double a, double b, double loc, double scale) { return {kind, a, b, loc, scale}; }
// The standard normal, which is what a bare norm on the command line stands for, and the law given
// for each dimension of an mvnorm case.
const veltrane_law kNorm = Law(VELTRANE_LAW_NORM, 0, 0, 0, 1);

// One request stated twice: args as a user types it, the other members as the library takes it.
// The two must be kept in step by hand, since nothing here derives one from the other.
struct GridCase {
    std::vector<std::string> args;  // after "grid"
    std::vector<veltrane_law> laws;
    // One entry per law, even where args gives a single level for all of them: "3" with two laws
    // is {3, 3} here.
    std::vector<std::size_t> levels;
    // The library's kind, which the first word of args does not settle alone: smolyak with --rule
    // nested is kNested, and mvnorm is kSmolyak unless --product or the nested rule is asked for.
    int kind;
    // The covariance is written row after row, so the argument 4,1.2;1.2,2 becomes {4, 1.2, 1.2,
    // 2}. Both stay empty for the other grids, and Build takes the empty mean as its sign to leave
    // the nodes alone.
    std::vector<double> mean, cov;  // mvnorm
};

// Every law, every way of writing its parameters, isotropic and
// anisotropic levels, one and several dimensions.
const GridCase kCases[] = {
    {{"smolyak", "3", "norm", "beta(2,3)"},
     {kNorm, Law(VELTRANE_LAW_BETA, 2, 3, 0, 1)}, {3, 3}, kSmolyak, {}, {}},
    {{"smolyak", "4,2,3", "gamma(0.7, scale=2)", "norm(1,2)", "uniform(loc=-1, scale=2)"},
     {Law(VELTRANE_LAW_GAMMA, 0.7, 0, 0, 2), Law(VELTRANE_LAW_NORM, 0, 0, 1, 2), Law(VELTRANE_LAW_UNIFORM, 0, 0, -1, 2)},
     {4, 2, 3}, kSmolyak, {}, {}},
    {{"product", "3,2", "expon(scale=0.5)", "chi2(3, loc=1)"},
     {Law(VELTRANE_LAW_EXPON, 0, 0, 0, 0.5), Law(VELTRANE_LAW_CHI2, 3, 0, 1, 1)}, {3, 2}, kProduct, {}, {}},
    {{"product", "5", "beta(a=0.5, b=0.5, loc=2, scale=3)"},
     {Law(VELTRANE_LAW_BETA, 0.5, 0.5, 2, 3)}, {5}, kProduct, {}, {}},
    {{"smolyak", "5", "beta(2,2)", "beta(2,2)", "beta(2,2)"},
     {Law(VELTRANE_LAW_BETA, 2, 2, 0, 1), Law(VELTRANE_LAW_BETA, 2, 2, 0, 1), Law(VELTRANE_LAW_BETA, 2, 2, 0, 1)},
     {5, 5, 5}, kSmolyak, {}, {}},
    {{"smolyak", "6", "gamma(0x1.8p1)"}, {Law(VELTRANE_LAW_GAMMA, 3, 0, 0, 1)}, {6}, kSmolyak, {}, {}},
    // Every parameter positional, in signature order.
    {{"product", "2,3,2", "gamma(2, 1, 3)", "chi2(5, -1, 0.5)", "beta(2, 3, -1, 4)"},
     {Law(VELTRANE_LAW_GAMMA, 2, 0, 1, 3), Law(VELTRANE_LAW_CHI2, 5, 0, -1, 0.5), Law(VELTRANE_LAW_BETA, 2, 3, -1, 4)},
     {2, 3, 2}, kProduct, {}, {}},
    {{"smolyak", "3", "expon(2, 3)", "uniform(-1, 4)"},
     {Law(VELTRANE_LAW_EXPON, 0, 0, 2, 3), Law(VELTRANE_LAW_UNIFORM, 0, 0, -1, 4)}, {3, 3}, kSmolyak, {}, {}},
    {{"mvnorm", "3", "--mean", "1,-2", "--cov", "4,1.2;1.2,2"},
     {kNorm, kNorm}, {3, 3}, kSmolyak, {1, -2}, {4, 1.2, 1.2, 2}},
    {{"mvnorm", "3,2,2", "--product", "--mean=0, 0.5, 1", "--cov=1,0.3,0; 0.3,2,0.1; 0,0.1,0.5"},
     {kNorm, kNorm, kNorm}, {3, 2, 2}, kProduct, {0, 0.5, 1}, {1, 0.3, 0, 0.3, 2, 0.1, 0, 0.1, 0.5}},
    // The nested rules.
    {{"smolyak", "4,3", "norm(1,2)", "beta(2,5)", "--rule", "nested"},
     {Law(VELTRANE_LAW_NORM, 0, 0, 1, 2), Law(VELTRANE_LAW_BETA, 2, 5, 0, 1)}, {4, 3}, kNested, {}, {}},
    {{"mvnorm", "3", "--rule=nested", "--mean", "1,-2", "--cov", "4,1.2;1.2,2"},
     {kNorm, kNorm}, {3, 3}, kNested, {1, -2}, {4, 1.2, 1.2, 2}},
    {{"smolyak", "3", "norm", "--rule", "gauss"}, {kNorm}, {3}, kSmolyak, {}, {}},
};

// Puts each argument in quotes so that a failure trace shows where one ends, as in ' norm ' or
// 'gamma( 2 )', whose spaces are part of what is tested.
std::string Shown(const std::vector<std::string>& args) {
    std::string s = "veltrane grid";
    for (const std::string& a : args) s += " '" + a + "'";
    return s;
}

// Each case is built once by the library and run five times through the command. Comparing every
// run with the same numbers also shows that the formats agree with one another.
TEST(Grid, RowsAreTheLibrarysGridBitForBitInEveryFormat) {
    // json has no row without a header because the command refuses --no-header there, which
    // kBadCases checks.
    const struct {
        const char* format;
        bool header;
    } formats[] = {{"table", true}, {"csv", true}, {"json", true}, {"table", false}, {"csv", false}};
    for (const GridCase& c : kCases) {
        const LibraryGrid want = Build(c.laws, c.levels, c.kind, c.mean, c.cov);
        // An empty expected grid would let the comparison below pass without looking at a single
        // number.
        ASSERT_GT(want.rows.size(), 0u);
        for (const auto& f : formats) {
            std::vector<std::string> args = {"grid"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.push_back(std::string("--format=") + f.format);
            if (!f.header) args.push_back("--no-header");
            SCOPED_TRACE(Shown(args));
            const CommandResult r = RunVeltrane(args);
            // Fatal, unlike the check of r.err after it: output from a failed run is not worth
            // reading back. The error text is shown with the failure.
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            PrintedGrid got;
            // An empty string from ReadGrid means the text was read. It is told the dimension and
            // whether to expect a header.
            ASSERT_EQ(veltrane_cli_test::ReadGrid(f.format, r.out, want.d, f.header, &got), "") << r.out;
            // Must be fatal, because the loop indexes got.rows by the library's row count.
            ASSERT_EQ(got.rows.size(), want.rows.size());
            // The inner loop runs to k == d inclusive, which is the weight; columns 0 to d - 1 are
            // the coordinates.
            for (std::size_t i = 0; i < want.rows.size(); ++i)
                for (std::size_t k = 0; k <= want.d; ++k)
                    EXPECT_EQ(Bits(got.rows[i][k]), Bits(want.rows[i][k])) << "row " << i << " column " << k;
            // The grid member repeats the word the user typed, so it is compared with args[0] and
            // not with kind: an mvnorm request must say mvnorm although the library was given a
            // Smolyak kind. This needs every case to have that word first, ahead of its options.
            if (std::string(f.format) == "json") {
                EXPECT_EQ(got.members.at("count"), std::to_string(want.rows.size()));
                EXPECT_EQ(got.members.at("grid"), c.args[0]);
            }
        }
    }
}

// The json object names the request: the laws with every parameter, the
// levels one per dimension; for mvnorm the kind, mean and cov.
TEST(Grid, JsonNamesTheRequest) {
    PrintedGrid g;
    CommandResult r = RunVeltrane({"grid", "product", "2", "chi2(3)", "norm(loc=1)", "--format", "json"});
    ASSERT_EQ(veltrane_cli_test::ReadGrid("json", r.out, 2, true, &g), "") << r.out;
    // The single level 2 was given for two laws and comes back once per law.
    EXPECT_EQ(g.members.at("n"), "[2, 2]");
    // Compared as text, which fixes the order of the parameters, the spacing and the .0 on whole
    // numbers. The omitted loc and scale must appear with their defaults, and chi2's shape under
    // the name df, not a.
    EXPECT_EQ(g.members.at("laws"),
              "[{\"law\": \"chi2\", \"df\": 3.0, \"loc\": 0.0, \"scale\": 1.0}, "
              "{\"law\": \"norm\", \"loc\": 1.0, \"scale\": 1.0}]");
    // The exact number of members, so that a new one cannot slip in unnoticed.
    EXPECT_EQ(g.members.size(), 4u);  // grid, n, laws, count
    // Starts again from an empty result, so that no member left from the product request can
    // satisfy a check on the mvnorm one.
    g = PrintedGrid();
    r = RunVeltrane({"grid", "mvnorm", "2", "--mean", "0,1", "--cov", "1,0.5;0.5,2", "--format", "json"});
    ASSERT_EQ(veltrane_cli_test::ReadGrid("json", r.out, 2, true, &g), "") << r.out;
    EXPECT_EQ(g.members.at("grid"), "mvnorm");
    // No --product was given, so the kind is the default, smolyak.
    EXPECT_EQ(g.members.at("kind"), "smolyak");
    // An mvnorm object calls this member levels, where the product object above calls it n.
    EXPECT_EQ(g.members.at("levels"), "[2, 2]");
    EXPECT_EQ(g.members.at("mean"), "[0.0, 1.0]");
    // The matrix is printed as one inner array per row, with 1,0.5;0.5,2 becoming [1.0, 0.5] and
    // [0.5, 2.0].
    EXPECT_EQ(g.members.at("cov"), "[[1.0, 0.5], [0.5, 2.0]]");
}

// The same request written otherwise prints the same text: defaults
// spelled out, spaces, options anywhere, "--", one level or its repeats.
TEST(Grid, EquivalentSpellingsPrintTheSame) {
    const std::vector<std::string> reference = {"grid", "smolyak", "3", "norm", "gamma(2)"};
    // Between them these cover a repeated level, defaults given by position and by name, named
    // parameters out of order, spaces around and inside a law, an option ahead of the kind, and
    // the end-of-options mark.
    const std::vector<std::string> same[] = {
        {"grid", "smolyak", "3,3", "norm(0,1)", "gamma(a=2, loc=0, scale=1)"},
        {"grid", "--format", "table", "smolyak", "3", " norm ", "gamma( 2 )"},
        {"grid", "smolyak", "--", "3", "norm(scale=1, loc=0)", "gamma(2, scale=1)"},
    };
    const CommandResult want = RunVeltrane(reference);
    // Needed before the loop: refusals leave standard output empty, so if the reference failed,
    // spellings that failed too would compare equal to it.
    ASSERT_EQ(want.status, 0);
    for (const std::vector<std::string>& args : same) {
        SCOPED_TRACE(Shown(args));
        // Comparing the output is enough to catch a refused spelling, because it would print
        // nothing while the reference printed a grid.
        EXPECT_EQ(RunVeltrane(args).out, want.out);
    }
}

// A nonzero status has the library's text for it appended to phrase before the search, so such a
// phrase ends just where that text must begin, usually after a colon and a space. With status 0
// the phrase is searched for as it stands.
struct BadCase {
    std::vector<std::string> args;  // after "grid"
    const char* phrase;             // the message holds it, then the library's words of status
    int status;                     // 0: no library words
};

// A phrase may be just a part of the message, and a request is listed twice where two parts are
// checked. One that ends in a newline also requires that nothing follows it. Sizes are cut short
// where the workspace changes the last digits: 1000 x 1000 x 100 nodes of 4 doubles take
// 3200000000 bytes, and the workspace comes on top, so only 32000 is matched.
const BadCase kBadCases[] = {
    // The command line's shape.
    {{}, "missing KIND (product, smolyak or mvnorm)", 0},
    {{"sparse", "3", "norm"}, "unknown grid 'sparse' (expected product, smolyak or mvnorm)", 0},
    {{"smolyak"}, "missing LEVEL after 'smolyak'", 0},
    {{"product", "3"}, "missing the laws after 'product 3'", 0},
    {{"smolyak", "3", "norm", "--alpha", "1"}, "unknown option '--alpha'", 0},
    {{"smolyak", "3", "norm", "--format"}, "option '--format' needs a value", 0},
    {{"smolyak", "3", "norm", "--format", "xml"}, "unknown format 'xml' (expected table, csv or json)", 0},
    {{"smolyak", "3", "norm", "--format", "json", "--no-header"}, "option '--no-header' is for table and csv", 0},
    {{"smolyak", "3", "norm", "--product"}, "option '--product' is for mvnorm", 0},
    {{"smolyak", "3", "norm", "--mean", "0"}, "option '--mean' is for mvnorm", 0},
    {{"mvnorm", "3", "--mean", "0"}, "mvnorm needs '--mean' and '--cov'", 0},
    {{"mvnorm", "3", "norm", "--mean", "0", "--cov", "1"}, "unexpected argument 'norm'", 0},
    // Levels: digits, one or one per dimension.
    {{"smolyak", "2.5", "norm"}, "LEVEL must be whole numbers in decimal digits", 0},
    {{"smolyak", "-1", "norm"}, "got '-1'", 0},
    {{"product", "3,", "norm"}, "N must be whole numbers in decimal digits", 0},
    {{"smolyak", "3,2", "norm", "norm", "norm"}, "2 values of LEVEL '3,2' for 3 laws", 0},
    // Laws: the syntax.
    {{"smolyak", "3", "normal"}, "unknown law 'normal' (expected beta, gamma, norm, uniform, expon or chi2)", 0},
    {{"smolyak", "3", "beta(2)"}, "law 'beta(2)': b is missing (beta(a, b, loc=0, scale=1))", 0},
    {{"smolyak", "3", "chi2"}, "law 'chi2': df is missing", 0},
    {{"smolyak", "3", "norm(0,1,2)"}, "law 'norm(0,1,2)': too many parameters", 0},
    {{"smolyak", "3", "norm(mu=1)"}, "law 'norm(mu=1)': norm has no parameter 'mu'", 0},
    {{"smolyak", "3", "norm(1,loc=2)"}, "law 'norm(1,loc=2)': loc given twice", 0},
    {{"smolyak", "3", "norm(loc=1,2)"}, "a positional parameter after a named one", 0},
    {{"smolyak", "3", "gamma(x)"}, "law 'gamma(x)': a must be a number, got 'x'", 0},
    {{"smolyak", "3", "norm(1"}, "law 'norm(1': expected ')' at the end", 0},
    {{"smolyak", "3", "norm(1,,2)"}, "a parameter is empty", 0},
    // Laws: the library's verdict, the law, the parameter and its value.
    {{"smolyak", "3", "norm", "beta(0,1)"}, "law 'beta(0,1)': a = 0: must be finite and greater than 0\n", 0},
    {{"smolyak", "3", "beta(2, b=-1)"}, "law 'beta(2, b=-1)': b = -1: must be finite and greater than 0\n", 0},
    {{"product", "3", "gamma(2,scale=0)"}, "law 'gamma(2,scale=0)': scale = 0: must be finite and greater than 0",
     0},
    {{"product", "3", "norm(loc=nan)"}, "law 'norm(loc=nan)': loc = nan: must be finite\n", 0},
    {{"product", "3", "uniform(0, inf)"}, "law 'uniform(0, inf)': scale = inf: must be finite and greater than 0",
     0},
    {{"product", "3", "uniform(1e308, 1e308)"},
     "law 'uniform(1e308, 1e308)': scale = 1e308: the upper end loc + scale must be finite\n", 0},
    {{"product", "3", "chi2(-2)"}, "law 'chi2(-2)': df = -2: must be finite and greater than 0\n", 0},
    // Above 0, but a - 1 rounds to -1, which no rule admits.
    {{"product", "3", "beta(1e-17, 1)"},
     "law 'beta(1e-17, 1)': a = 1e-17: must be large enough that the rule's exponent stays above -1", 0},
    {{"product", "3", "chi2(1e-16)"}, "law 'chi2(1e-16)': df = 1e-16: must be large enough", 0},
    // Levels: the library's verdict, naming the level.
    {{"smolyak", "0", "norm"}, "LEVEL '0': ", VELTRANE_EBADLEVEL},
    {{"smolyak", "3,100001", "norm", "norm"}, "LEVEL '100001': ", VELTRANE_EBADLEVEL},
    {{"product", "2,99999999999999999999999", "norm", "norm"}, "N '99999999999999999999999': ", VELTRANE_EBADLEVEL},
    // Sizes: the library's, with the product's size.
    {{"product", "100000", "norm", "norm"}, "N '100000' for 2 laws: 100000 x 100000 = 10000000000 nodes: ",
     VELTRANE_ETOOLARGE},
    {{"smolyak", "30", "norm", "norm", "norm", "norm", "norm", "norm", "norm", "norm", "norm", "norm"},
     "LEVEL '30' for 10 laws: ", VELTRANE_ETOOLARGE},
    // The command's memory limit, the size and bytes given.
    // (the bytes: 100000000 rows of 4 doubles and the library's workspace).
    {{"product", "1000,1000,100", "norm", "norm", "norm"},
     "product N '1000,1000,100' for 3 laws: up to 100000000 nodes, 32000", 0},
    {{"product", "1000,1000,100", "norm", "norm", "norm"},
     " bytes (2.980 GiB) of memory, above the limit of 1073741824 bytes (1.000 GiB) (see --max-memory)", 0},
    // Just above the limit: 6700^2 rows of 3 doubles are 1077360000 bytes, and
    // the workspace.
    {{"product", "6700", "norm", "norm"}, "up to 44890000 nodes, 10776", 0},
    {{"product", "3", "norm", "--max-memory", "1.5G"}, "option '--max-memory' must be a whole number of bytes", 0},
    {{"product", "3", "norm", "--max-memory", "1T"}, "got '1T'", 0},
    {{"product", "3", "norm", "--max-memory", "99999999999999999999999"}, "option '--max-memory' must be", 0},
    {{"product", "3", "norm", "--max-memory", "1KB"}, "got '1KB'", 0},
    // A rule double precision does not resolve.
    {{"smolyak", "5", "norm", "beta(1e20, 2)"}, "law 'beta(1e20, 2)' at LEVEL '5': ", VELTRANE_EUNRESOLVED},
    // mvnorm: the mean and covariance.
    {{"mvnorm", "2", "--mean", "0,1", "--cov", "1,0.5"}, "option '--cov' must be 2 rows of 2 numbers", 0},
    {{"mvnorm", "2", "--mean", "0,1", "--cov", "1,0.5;0.5"}, "got 1 numbers in row 2", 0},
    {{"mvnorm", "2", "--mean", "0,x", "--cov", "1,0;0,1"}, "option '--mean' must be numbers separated by commas", 0},
    {{"mvnorm", "2", "--mean", "0,nan", "--cov", "1,0;0,1"},
     "option '--mean' '0,nan': value 2 = nan: the mean must be finite\n", 0},
    {{"mvnorm", "2", "--mean", "0,1", "--cov", "1,0.5;0.4,2"},
     "option '--cov' '1,0.5;0.4,2': entry (1,2) = 0.5, entry (2,1) = 0.4: ", VELTRANE_ENOTSYMMETRIC},
    {{"mvnorm", "2", "--mean", "0,1", "--cov", "inf,0;0,1"}, "entry (1,1) = inf: ", VELTRANE_ENOTSYMMETRIC},
    {{"mvnorm", "3", "--mean", "0,0,0", "--cov", "1,0,0;0,1,2;0,2,1"}, "option '--cov' '1,0,0;0,1,2;0,2,1': ",
     VELTRANE_ENOTPOSDEF},
    {{"mvnorm", "3", "--mean", "0,0,0", "--cov", "1,0,0;0,1,2;0,2,1"}, "its leading 3 x 3 block is not", 0},
    {{"mvnorm", "0", "--mean", "0", "--cov", "1"}, "LEVEL '0': ", VELTRANE_EBADLEVEL},
    // The nested rules: the option's values and grids, and each law's last level.
    {{"smolyak", "3", "norm", "--rule", "kronrod"}, "option '--rule' must be gauss or nested, got 'kronrod'", 0},
    {{"product", "3", "norm", "--rule", "nested"}, "option '--rule' is for sparse grids", 0},
    {{"smolyak", "2,6", "uniform", "norm", "--rule", "nested"}, "LEVEL '6': ", VELTRANE_EBADLEVEL},
    {{"smolyak", "9", "gamma(2)", "--rule", "nested"}, "LEVEL '9': ", VELTRANE_EBADLEVEL},
};

// Every refusal has to meet the same four conditions on status, output, prefix and line count
// before its own phrase is looked for. The checks are not fatal, so one run reports all that
// differ.
TEST(Grid, RefusalsNameTheArgumentAndGiveTheLibrarysWords) {
    for (const BadCase& c : kBadCases) {
        std::vector<std::string> args = {"grid"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Shown(c.args));
        const CommandResult r = RunVeltrane(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the very start, which makes this a test of the
        // prefix.
        EXPECT_EQ(r.err.rfind("veltrane: ", 0), 0u) << r.err;
        // The first newline must also be the last character, so the message is one finished line.
        // Empty text would pass here, as both sides become npos; the prefix check above is what
        // rules it out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // Status 0 marks a phrase without library words, so veltrane_strerror is called just for
        // the others.
        const std::string phrase = std::string(c.phrase) + (c.status != 0 ? veltrane_strerror(c.status) : "");
        EXPECT_NE(r.err.find(phrase), std::string::npos) << r.err << "\nwanted: " << phrase;
    }
}

// --max-memory at its edge: a grid whose arrays ((d + 1) doubles per row
// of the library's count bound) and workspace take exactly the limit is
// printed, one byte less refuses it with those sizes; and the suffixes.
TEST(Grid, MemoryLimitAtItsEdge) {
    // laws, levels and kind restate args for the size query, so they must describe the same grid.
    // The mvnorm case is sized as a Smolyak grid of standard normal laws.
    const struct {
        std::vector<std::string> args;
        std::vector<veltrane_law> laws;
        std::vector<std::size_t> levels;
        int kind;
    } cases[] = {
        {{"product", "40,30", "norm", "expon"}, {kNorm, Law(VELTRANE_LAW_EXPON, 0, 0, 0, 1)}, {40, 30}, kProduct},
        {{"smolyak", "6", "norm", "norm", "gamma(2)"},
         {kNorm, kNorm, Law(VELTRANE_LAW_GAMMA, 2, 0, 0, 1)}, {6, 6, 6}, kSmolyak},
        {{"mvnorm", "4", "--mean", "0,0", "--cov", "1,0;0,1"}, {kNorm, kNorm}, {4, 4}, kSmolyak},
    };
    for (const auto& c : cases) {
        std::size_t bound = 0, work = 0;
        ASSERT_EQ(veltrane_xgrid_size(c.laws.size(), c.laws.data(), c.levels.data(), c.kind, &bound, &work),
                  VELTRANE_OK);
        // Counts the bound, not the number of nodes finally printed, because the command judges by
        // the bound too. For product 40,30 a bound of 1200 nodes at 3 doubles each gives 1200 * 3
        // * 8 = 28800 bytes, to which the workspace is added.
        const std::size_t bytes = bound * (c.laws.size() + 1) * sizeof(double) + work;
        std::vector<std::string> args = {"grid"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(Shown(args));
        // Kept as the last argument so that the second run can replace it through args.back()
        // instead of giving the option twice.
        args.push_back("--max-memory=" + std::to_string(bytes));
        CommandResult r = RunVeltrane(args);
        // The limit is inclusive: needing exactly that many bytes is accepted.
        EXPECT_EQ(r.status, 0) << r.err;
        args.back() = "--max-memory=" + std::to_string(bytes - 1);
        r = RunVeltrane(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The message has to give the bound and the full need, not the reduced limit, which is
        // checked on its own below.
        EXPECT_NE(r.err.find("up to " + std::to_string(bound) + " nodes, " + std::to_string(bytes) + " bytes ("),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("above the limit of " + std::to_string(bytes - 1) + " bytes"), std::string::npos)
            << r.err;
    }
    // The suffixes, read off the limit the refusal gives.
    const struct {
        // Unlike the cases above, these lists already begin with grid and are run as they are.
        std::vector<std::string> args;
        const char* limit;
    } suffixes[] = {
        {{"grid", "product", "100", "norm", "norm", "--max-memory", "200K"}, "above the limit of 204800 bytes"},
        {{"grid", "product", "300", "norm", "norm", "--max-memory", "2M"}, "above the limit of 2097152 bytes"},
        {{"grid", "product", "1000,1000,100", "norm", "norm", "norm", "--max-memory", "2G"},
         "above the limit of 2147483648 bytes"},
    };
    // The suffixes are powers of 1024: 200K is 200 * 1024 = 204800 and 2M is 2 * 1024 * 1024 =
    // 2097152. Each grid must exceed its limit, or no message would state it. The rows alone do
    // so: 100 x 100 x 3 doubles are 240000 bytes, 300 x 300 x 3 are 2160000, and 100000000 x 4 are
    // 3200000000.
    for (const auto& c : suffixes) {
        SCOPED_TRACE(Shown(c.args));
        const CommandResult r = RunVeltrane(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.limit), std::string::npos) << r.err;
    }
}

// 65 laws: the library's dimension limit; and --help anywhere after grid.
TEST(Grid, DimensionLimitAndHelp) {
    // The single level stands for all the laws, so the number of laws is the only thing that
    // grows.
    std::vector<std::string> args = {"grid", "smolyak", "1"};
    for (int k = 0; k < 65; ++k) args.push_back("norm");
    CommandResult r = RunVeltrane(args);
    EXPECT_EQ(r.status, 2);
    // The whole message is compared here, not a phrase: it names the count of laws, as no single
    // argument is at fault.
    EXPECT_EQ(r.err, std::string("veltrane: 65 laws: ") + veltrane_strerror(VELTRANE_EBADDIMENSION) + "\n");
    // Help is given whatever surrounds it: with no kind, after an otherwise complete request, and
    // after a kind that does not exist.
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"grid", "--help"}, {"grid", "smolyak", "3", "-h"}, {"grid", "foo", "--help"}}) {
        r = RunVeltrane(help);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Usage: veltrane grid product ", 0), 0u) << r.out;
    }
    // Options may stand anywhere after grid but not before it, even when the rest of the request
    // is good.
    r = RunVeltrane({"--format", "csv", "grid", "smolyak", "3", "norm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'grid' must be the first argument"), std::string::npos) << r.err;
}

}  // namespace
