/*
 * Builds the two help texts for quadrature rules: HelpText, the general one, and RuleHelpText, for
 * the rule of a request. Both take their descriptions from kRuleHelp, which is keyed by the
 * library's family number, while rule names come from outside the table, through veltrane_family
 * and RuleName. Limits such as VELTRANE_MAX_COUNT are pasted into the string literals by the
 * preprocessor, so a changed limit shows up after a rebuild with no edit here. Neither function
 * prints; each returns the finished text as a string.
 */
#include "Help.h"

#include "veltrane.h"

// The header's limits as the text of their definitions, so that the help
// cannot disagree with the library.
#define VELTRANE_TEXT_OF(x) #x
// The second step is needed because # takes its argument unexpanded:
// VELTRANE_TEXT_OF(VELTRANE_MAX_COUNT) would give the macro's name, while going through
// VELTRANE_TEXT expands it first and then quotes the result. The text is the definition as
// spelled, so a limit defined as an expression would appear in the help as that expression, not as
// its value.
#define VELTRANE_TEXT(x) VELTRANE_TEXT_OF(x)

namespace veltrane_cli {
namespace {

// What the help says of each rule, in the order the general help lists
// them; both helps read it, so a rule is described once. The weights of
// every rule are those of a probability measure: the weight function
// divided by its mass. The degrees are those of a rule with k nodes of
// which f are fixed, 2k - 1 - f.
struct RuleHelp {
    int family;  // VELTRANE_FAMILY_...
    const char* description;  // lines of at most 67 characters: 80 after the whole help's indent
    const char* rows;         // the rule's length for a given N
    const char* example;      // the arguments of a command that prints one
};

// Each description ends with a newline, which the callers rely on, and each example starts with
// its own rule's name. The stated degrees follow 2k - 1 - f: radau with N = 2 has k = 3 nodes and
// f = 1 fixed, giving 4 = 2N; lobatto with N = 3 has k = 5 and f = 2, giving 7 = 2N+1. The first
// entry is also what RuleHelpText falls back on, so the table must not be empty.
const RuleHelp kRuleHelp[] = {
    {VELTRANE_FAMILY_JACOBI,
     "Gauss-Jacobi. w(t) = t^alpha (1-t)^beta on [0,1],\n"
     "M = B(alpha+1, beta+1), the Beta function.\n"
     "N nodes; exact for polynomials of degree 2N-1.\n",
     "N", "jacobi 3 --alpha 0.5 --beta 0.5"},
    {VELTRANE_FAMILY_RADAU,
     "Gauss-Radau-Jacobi, the weight of jacobi, with the fixed node 0:\n"
     "N free nodes after node 0, N+1 rows; exact to degree 2N.\n",
     "N+1: node 0, then the N free nodes", "radau 2 --beta 1"},
    {VELTRANE_FAMILY_LOBATTO,
     "Gauss-Lobatto-Jacobi, the weight of jacobi, with the fixed nodes 0\n"
     "and 1: N interior nodes between them, N+2 rows; exact to\n"
     "degree 2N+1.\n",
     "N+2: node 0, the N interior nodes, node 1", "lobatto 3 --format csv"},
    {VELTRANE_FAMILY_LAGUERRE,
     "Gauss-Laguerre. w(t) = t^alpha e^(-t) on [0,inf),\n"
     "M = Gamma(alpha+1). N nodes; exact to degree 2N-1. No beta.\n",
     "N", "laguerre 4 --alpha 1.5"},
    {VELTRANE_FAMILY_HERMITE,
     "Generalised Gauss-Hermite. w(t) = |t|^alpha e^(-t^2) on the\n"
     "real line, M = Gamma((alpha+1)/2). N nodes in all, symmetric\n"
     "about 0 (0 is the middle node when N is odd); exact to degree\n"
     "2N-1. No beta. alpha = -1 + 2^-53 is refused too: (alpha-1)/2,\n"
     "the exponent of its half-line rule, rounds to -1.\n",
     "N in all", "hermite 5 --format json"},
    {VELTRANE_FAMILY_SYMMETRIC,
     "Gauss rule of w(t) = (1-t^2)^alpha on [-1,1],\n"
     "M = B(1/2, alpha+1): Legendre for alpha = 0, Chebyshev for\n"
     "alpha = -1/2 and 1/2, Gegenbauer lambda for alpha = lambda-1/2.\n"
     "N nodes, mirrored exactly: node i is minus node N+1-i and\n"
     "their weights are equal, bit for bit, and 0 is the middle\n"
     "node when N is odd; exact to degree 2N-1. No beta. (The\n"
     "jacobi rule with beta = alpha, mapped by 2t-1, is the same\n"
     "rule up to rounding, but not mirrored exactly.)\n",
     "N in all", "symmetric 4 --alpha -0.5"},
};

// text with indent before every line but the first.
std::string Indented(const char* text, const std::string& indent) {
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        out += *c;
        // The look at c[1] keeps the final newline from being followed by a stray indent: "a\nb\n"
        // indented by two spaces becomes "a\n  b\n". Reading c[1] stays within the string, since
        // *c is not the terminator here.
        if (*c == '\n' && c[1] != '\0') out += indent;
    }
    return out;
}

// The options and exit status that close the general help. Adjacent literals are joined after
// macro expansion, so the limits become part of this one array at compile time. A limit with more
// digits lengthens its line, so the 80-column layout has to be checked by eye when one changes.
const char kTail[] =
    "Options:\n"
    "  --alpha A, --alpha=A    alpha (default 0): a decimal or hexadecimal\n"
    "                          floating-point number\n"
    "  --beta B, --beta=B      beta (default 0): jacobi, radau and lobatto only\n"
    "  --format F, --format=F  table  aligned columns under a header (default)\n"
    "                          csv    a header line node,weight, then one line\n"
    "                                 per node\n"
    "                          json   one object: rule, n, alpha, beta (if the\n"
    "                                 rule has beta), arrays nodes and weights\n"
    "  --no-header             table and csv: no header line, only the rows of\n"
    "                          numbers (for numpy.loadtxt, gnuplot, paste)\n"
    "  --log-weights           a third column, log_weight = ln(weight), finite\n"
    "                          also where the weight underflows to 0 (json: an\n"
    "                          array log_weights)\n"
    "  --method M, --method=M  auto    the pinned solver below N = " VELTRANE_TEXT(VELTRANE_FAST_FROM) ", the\n"
    "                                  fast method from there on (default)\n"
    "                          pinned  the pinned solver, N up to " VELTRANE_TEXT(VELTRANE_MAX_COUNT) "\n"
    "                          fast    the fast O(N) method at any N\n"
    "  -h, --help              this text; after RULE, the help of that rule\n"
    "  --version               the version, one line; nothing else may be given\n"
    "  --                      the end of the options: every later argument\n"
    "                          is RULE or N\n"
    "\n"
    "Exit status: 0 on success; 2 when the request is refused (one line on\n"
    "standard error names the problem, nothing goes to standard output), which\n"
    "includes exponents so large that double precision no longer resolves the\n"
    "rule (nodes not finite or not strictly ascending, or weights whose sum is off\n"
    "1 by more than " VELTRANE_TEXT(VELTRANE_WEIGHT_SUM_BOUND) "); 1 when the output cannot be written.\n";

}  // namespace

// Joins three pieces: the fixed introduction, one indented block per kRuleHelp entry in table
// order, and the notes on N and the methods, followed by kTail.
std::string HelpText() {
    std::string text =
        "Usage: veltrane RULE N [--alpha A] [--beta B] [--format table|csv|json]\n"
        "                       [--no-header] [--log-weights] [--method auto|pinned|fast]\n"
        "       veltrane RULE --help\n"
        "       veltrane grid product|smolyak|mvnorm ...  (see veltrane grid --help)\n"
        "       veltrane law LAW N ...  (see veltrane law --help)\n"
        "       veltrane --help | --version\n"
        "\n"
        "Prints a Gauss-type quadrature rule: all its nodes, fixed nodes included, in\n"
        "ascending order, one per row with its weight. Every number has 17 significant\n"
        "digits, so it reads back as the same double.\n"
        "\n"
        "Each rule belongs to a probability measure: its weight function w divided by\n"
        "the mass M of w, so the weights sum to 1 and\n"
        "    sum of weight_i f(node_i)  ~  (1/M) integral of f(t) w(t) dt.\n"
        "\n"
        "veltrane grid prints the product and sparse grids of several laws, and those\n"
        "of the multivariate normal, in the same formats (veltrane grid --help);\n"
        "veltrane law the rules of scipy.stats' named laws: truncnorm, lognorm, t,\n"
        "logistic, weibull_min and more (veltrane law --help).\n"
        "\n"
        "Rules (alpha and beta must be finite and greater than -1; both default to 0):\n";
    // 13 columns are the two leading spaces plus the 11-wide name column, so continuation lines
    // start right under the first line of the description. With lines of up to 67 characters this
    // fills exactly 80.
    const std::string indent(13, ' ');
    for (const RuleHelp& r : kRuleHelp) {
        // The result is dereferenced at once, so every family in kRuleHelp has to be one that
        // veltrane_family knows.
        const std::string name = veltrane_family(r.family)->name;
        // Pads the name to 11 characters: "jacobi" gets 5 spaces, "symmetric" gets 2. A name
        // longer than 11 would make the unsigned subtraction wrap and the string constructor
        // throw, and one of exactly 11 would touch its description, so a longer rule name means
        // widening this column and the indent together.
        text += "  " + name + std::string(11 - name.size(), ' ') + Indented(r.description, indent);
    }
    text +=
        "\n"
        "N is a whole number from 0 to " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT) ", in decimal digits. N = 0 prints\n"
        "no node, except for radau (node 0, weight 1) and lobatto (nodes 0 and 1).\n"
        "\n"
        "Methods (--method): N below " VELTRANE_TEXT(VELTRANE_FAST_FROM) " is computed by the pinned Newton solver,\n"
        "whose bits never change and whose work grows as N^2; from " VELTRANE_TEXT(VELTRANE_FAST_FROM) " on by the\n"
        "fast method in O(N), with bits of its own, the same on every platform.\n"
        "--method pinned asks for the pinned solver at any N up to " VELTRANE_TEXT(VELTRANE_MAX_COUNT) ",\n"
        "--method fast for the fast method at any N.\n"
        "\n"
        "--log-weights adds a third column, log_weight = ln(weight), finite also\n"
        "where the weight underflows to 0 (far nodes of large laguerre and hermite\n"
        "rules); in json, an array \"log_weights\".\n"
        "\n";
    return text + kTail;
}

// Combines the table's description, row count and example with facts asked of the request itself:
// RuleName for the name and HasBeta for whether beta is mentioned. The general options are not
// repeated; the last line points to the general help for them.
std::string RuleHelpText(const Request& request) {
    // Starting at the first entry keeps found non-null. A family missing from the table would
    // therefore show the jacobi description under the name RuleName gives, so each new family
    // needs its own entry.
    const RuleHelp* found = &kRuleHelp[0];
    for (const RuleHelp& r : kRuleHelp) {
        if (r.family == request.family) found = &r;
    }
    const std::string name = RuleName(request);
    const bool beta = HasBeta(request);
    // Kept apart because its length sets the indent of the next two lines. For jacobi it is 25
    // characters, so 25 spaces put [--no-header] and [--method] directly under [--alpha A].
    const std::string usage = "Usage: veltrane " + name + " N ";
    std::string text = usage + "[--alpha A]" + (beta ? " [--beta B]" : "") + " [--format table|csv|json]\n" +
                       std::string(usage.size(), ' ') + "[--no-header] [--log-weights]\n" +
                       std::string(usage.size(), ' ') + "[--method auto|pinned|fast]\n\n";
    text += found->description;
    text += "\n";
    // The beta wording here and in the usage line hangs on the same flag, so the two cannot
    // contradict each other.
    text += beta ? "Parameters: --alpha A and --beta B, finite and greater than -1 (default 0).\n"
                 : "Parameters: --alpha A, finite and greater than -1 (default 0); no beta.\n";
    // rows is the length in terms of N, such as "N in all", and the limit that follows applies to
    // N, not to the number of rows: lobatto prints N+2.
    text += "Rows: " + std::string(found->rows) + " (N from 0 to " VELTRANE_TEXT(VELTRANE_MAX_LARGE_COUNT) ").\n";
    text += "Method: the pinned solver for N below " VELTRANE_TEXT(VELTRANE_FAST_FROM) ", the fast O(N) method from\n"
            "there on; --method pinned|fast asks for one. --log-weights adds ln(weight).\n";
    // The count is written out by hand, so the example holds only while VELTRANE_MAX_LARGE_COUNT
    // is at least 1000000.
    text += "A large rule with log-weights: veltrane " + name + " 1000000 --log-weights\n";
    // The example already contains the rule's name, so only the program's name goes in front: for
    // radau the line reads "veltrane radau 2 --beta 1".
    text += "Example: veltrane " + std::string(found->example) + "\n";
    text += "\nThe output formats and the other options: veltrane --help.\n";
    return text;
}

}  // namespace veltrane_cli
