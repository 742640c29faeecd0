// What the command is asked for, once its arguments have been read and
// checked: the vocabulary shared by parsing, computing and formatting.
#ifndef VELTRANE_CLI_REQUEST_H
#define VELTRANE_CLI_REQUEST_H

#include <cstdint>

#include "veltrane.h"

namespace veltrane_cli {

enum class RuleKind { kJacobi, kRadau, kLobatto, kLaguerre, kHermite };

enum class OutputFormat { kTable, kCsv, kJson };

// The largest N the command accepts, the limit every host shares. The
// arrays are small at this size (a few megabytes); the solver's work grows
// as N^2.
constexpr std::int32_t kMaxCount = VELTRANE_MAX_COUNT;

// A checked request: 0 <= n <= kMaxCount, alpha and beta finite and above -1,
// beta 0 for the rules without one.
struct Request {
    RuleKind rule = RuleKind::kJacobi;
    std::int32_t n = 0;
    double alpha = 0.0;
    double beta = 0.0;
    OutputFormat format = OutputFormat::kTable;
};

// The rule's name as typed on the command line.
const char* RuleName(RuleKind rule);

// Whether the rule's weight has the second exponent (the Jacobi family).
bool HasBeta(RuleKind rule);

}  // namespace veltrane_cli

#endif
