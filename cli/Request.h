// What the command is asked for, once its arguments have been read: the
// vocabulary shared by parsing, computing and formatting.
#ifndef VELTRANE_CLI_REQUEST_H
#define VELTRANE_CLI_REQUEST_H

#include <cstddef>
#include <string>

#include "veltrane_rules.h"

namespace veltrane_cli {

enum class OutputFormat { kTable, kCsv, kJson };

// A parsed request: the rule's family (a VELTRANE_FAMILY_... value of the
// library's family table), n within the library's limit (the library's own
// count conversion has accepted it), alpha and beta numbers as strtod read
// them, beta 0 for the rules without one. Whether the exponents are
// admissible is the library's to say, when the rule is computed; their
// texts are kept so that a refusal names them as the user wrote them.
struct Request {
    int family = VELTRANE_FAMILY_JACOBI;
    std::size_t n = 0;
    double alpha = 0.0;
    double beta = 0.0;
    std::string alphaText = "0";
    std::string betaText = "0";
    OutputFormat format = OutputFormat::kTable;
    bool header = true;  // table and csv: the header row
    bool logWeights = false;  // --log-weights: a third column, ln w
    int method = VELTRANE_METHOD_AUTO;  // --method auto|pinned|fast
};

// The family table's row of the request's family.
const veltrane_family_info& Family(const Request& request);

// The rule's name as typed on the command line: the family table's name.
const char* RuleName(const Request& request);

// Whether the rule's weight has the second exponent (the Jacobi family).
bool HasBeta(const Request& request);

// The option that sets the family's parameter k (0 --alpha, 1 --beta),
// without its dashes, and the text the user gave for it.
const char* ParameterName(std::size_t k);
const std::string& ParameterText(const Request& request, std::size_t k);

}  // namespace veltrane_cli

#endif
