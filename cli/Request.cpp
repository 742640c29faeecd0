/*
 * Answers by switch and comparison what the refusal messages and the JSON output need to know
 * about a rule kind.
 */
#include "Request.h"

namespace veltrane_cli {

const char* RuleName(RuleKind rule) {
    switch (rule) {
        case RuleKind::kJacobi: return "jacobi";
        case RuleKind::kRadau: return "radau";
        case RuleKind::kLobatto: return "lobatto";
        case RuleKind::kLaguerre: return "laguerre";
        case RuleKind::kHermite: return "hermite";
        case RuleKind::kSymmetric: return "symmetric";
    }
    // Reached only by a value outside the six enumerators.
    return "?";
}

bool HasBeta(RuleKind rule) {
    return rule == RuleKind::kJacobi || rule == RuleKind::kRadau || rule == RuleKind::kLobatto;
}

}  // namespace veltrane_cli
