// The whole rule of a request, fixed nodes included, computed through the
// library's public entry points into arrays the command owns.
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
};

// Fills *rule for a checked request. Returns a one-line message instead when
// the computed rule cannot be printed as promised (a value that is not
// finite, as the library leaves a rule whose weights miss 1 by more than
// VELTRANE_WEIGHT_SUM_BOUND, or nodes that do not increase strictly), which
// happens only for
// exponents so large that double precision no longer resolves the rule.
std::optional<std::string> ComputeRule(const Request& request, QuadratureRule* rule);

}  // namespace veltrane_cli

#endif
