// Every family is one call of the by-value interface, veltrane_rule_method
// (the method and whether log-weights come too as the request says), which
// checks its arguments, builds the rule and checks it (finite nodes,
// strictly ascending inside the support, weights summing to 1 within
// VELTRANE_WEIGHT_SUM_BOUND), and stores the Radau and Lobatto rules' fixed
// nodes in their places: the arrays are sized for the whole rule, as the
// family table gives its length, and come back ascending, ready to print.
// A status other than VELTRANE_OK is the refusal, and the library's
// refusal record says which argument it was about; the library never ends
// the process or prints.
//
// The bits are the interface's: below VELTRANE_FAST_FROM (and for
// --method pinned) those of the by-reference entry points of veltrane.h, as
// the interface promises and the command's tests check.
#include "Compute.h"

#include <cstddef>

#include "veltrane_rules.h"

namespace veltrane_cli {
namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Refusal(const Request& r, int status, const veltrane_refusal& refusal) {
    const veltrane_family_info& family = Family(r);
    // Parameter k is the refusal's argument k + 1 (argument 0 is the count).
    const bool parameter = refusal.argument >= 1 && static_cast<std::size_t>(refusal.argument) <= family.parameter_count;
    const std::size_t k = parameter ? static_cast<std::size_t>(refusal.argument) - 1 : 0;
    switch (status) {
        case VELTRANE_EBADEXPONENT:
            if (!parameter) break;
            if (refusal.derived != 0) {
                // The argument is above -1, the exponent the rule is built
                // with from it is not (Hermite: alpha = -1 + 2^-53).
                return std::string(family.name) + " " + ParameterName(k) + " " + Quoted(ParameterText(r, k)) +
                       " is too close to -1: " + family.derived[k] +
                       ", the exponent of the rule it is built from, rounds to -1";
            }
            return std::string(ParameterName(k)) + " must be a finite number above -1, got " +
                   Quoted(ParameterText(r, k));
        case VELTRANE_EUNRESOLVED: {
            // The exponent named is the larger one: for the Jacobi family
            // the rule's nodes crowd together as either grows.
            const bool b = HasBeta(r) && r.beta > r.alpha;
            return std::string(b ? "beta = " : "alpha = ") + (b ? r.betaText : r.alphaText) + ": " +
                   veltrane_strerror(status) + " (" + RuleName(r) + ", N = " + std::to_string(r.n) + ")";
        }
        default: break;
    }
    // The count was accepted by the library's own conversion, so its
    // statuses do not arise here; any other is reported as the library
    // words it.
    return std::string(RuleName(r)) + ", N = " + std::to_string(r.n) + ": " + veltrane_strerror(status);
}

}  // namespace

std::optional<std::string> ComputeRule(const Request& request, QuadratureRule* rule) {
    const std::size_t size = request.n + Family(request).fixed_nodes;
    rule->nodes.assign(size, 0.0);
    rule->weights.assign(size, 0.0);
    rule->logWeights.assign(request.logWeights ? size : 0, 0.0);
    const double parameters[] = {request.alpha, request.beta};
    veltrane_refusal refusal{-1, 0, 0.0, 0.0};
    const int status = veltrane_rule_method(request.family, request.n, parameters, request.method,
                                            rule->nodes.data(), rule->weights.data(),
                                            request.logWeights ? rule->logWeights.data() : nullptr, &refusal);
    if (status != VELTRANE_OK) return Refusal(request, status, refusal);
    return std::nullopt;
}

}  // namespace veltrane_cli
