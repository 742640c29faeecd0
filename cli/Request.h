// What the command is asked for, once its arguments have been read: the
// vocabulary shared by parsing, computing and formatting.
#ifndef VELTRANE_CLI_REQUEST_H
#define VELTRANE_CLI_REQUEST_H

#include <cstddef>
#include <string>

namespace veltrane_cli {

enum class RuleKind { kJacobi, kRadau, kLobatto, kLaguerre, kHermite, kSymmetric };

enum class OutputFormat { kTable, kCsv, kJson };

// A parsed request: n within the library's limit (the library's own count
// conversion has accepted it), alpha and beta numbers as strtod read them,
// beta 0 for the rules without one. Whether the exponents are admissible is
// the library's to say, when the rule is computed; their texts are kept so
// that a refusal names them as the user wrote them.
struct Request {
    RuleKind rule = RuleKind::kJacobi;
    std::size_t n = 0;
    double alpha = 0.0;
    double beta = 0.0;
    std::string alphaText = "0";
    std::string betaText = "0";
    OutputFormat format = OutputFormat::kTable;
    bool header = true;  // table and csv: the header row
};

// The rule's name as typed on the command line.
const char* RuleName(RuleKind rule);

// Whether the rule's weight has the second exponent (the Jacobi family).
bool HasBeta(RuleKind rule);

}  // namespace veltrane_cli

#endif
