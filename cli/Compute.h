// The whole rule of a request, fixed nodes included, computed through the
// library's by-value interface (veltrane_rules.h) into arrays the command
// owns, and the library's statuses turned into the command's messages.
#ifndef VELTRANE_CLI_COMPUTE_H
#define VELTRANE_CLI_COMPUTE_H

#include <optional>
#include <string>
#include <vector>

#include "Request.h"

namespace veltrane_cli {

struct QuadratureRule {
    std::vector<double> nodes;    // ascending
    std::vector<double> weights;  // weights[i] belongs to nodes[i]
    std::vector<double> logWeights;  // ln weights[i], when the request asks for them
};

// Fills *rule for a parsed request. Where the library refuses the request
// (an exponent it does not admit, or one so large that double precision
// does not resolve the rule) returns instead one line that names the
// argument as the user wrote it; *rule is then not to be printed.
std::optional<std::string> ComputeRule(const Request& request, QuadratureRule* rule);

}  // namespace veltrane_cli

#endif
