// The library stores only free nodes: for Radau the n free nodes follow the
// fixed node 0, for Lobatto the n interior nodes lie between 0 and 1. The
// arrays are therefore sized for the whole rule and the library writes its
// free part at offset 1, with w0 at the front and w1 at the back; the fixed
// nodes themselves are exact constants. The library's nodes come out
// ascending, so the whole rule is ascending as it stands.
//
// Every count reaches the library as a double holding a whole number no
// larger than kMaxCount, which it converts exactly.
#include "Compute.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "veltrane.h"

namespace veltrane_cli {
namespace {

// The library checks every rule it computes (finite nodes, strictly
// ascending inside the support, weights summing to 1 within
// VELTRANE_WEIGHT_SUM_BOUND) and writes NaN where that fails, so a value
// that is not finite is the refusal; the order test covers the fixed nodes
// the command adds around the library's free ones.
bool IsPrintable(const QuadratureRule& rule) {
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
        if (!std::isfinite(rule.nodes[i]) || !std::isfinite(rule.weights[i])) return false;
        if (i > 0 && !(rule.nodes[i - 1] < rule.nodes[i])) return false;
    }
    return true;
}

// The shortest %g text that reads back as v.
std::string Shortest(double v) {
    char buf[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

std::optional<std::string> ComputeRule(const Request& request, QuadratureRule* rule) {
    const std::size_t n = static_cast<std::size_t>(request.n);
    const double count = static_cast<double>(request.n);
    const double* a = &request.alpha;
    const double* b = &request.beta;
    std::vector<double>& x = rule->nodes;
    std::vector<double>& w = rule->weights;

    switch (request.rule) {
        case RuleKind::kJacobi:
            x.assign(n, 0.0);
            w.assign(n, 0.0);
            _dllJacobi(&count, a, b, x.data(), w.data());
            break;
        case RuleKind::kRadau:
            x.assign(n + 1, 0.0);
            w.assign(n + 1, 0.0);
            _dllRadauJacobi(&count, a, b, x.data() + 1, w.data() + 1, &w[0]);
            x[0] = 0.0;
            break;
        case RuleKind::kLobatto:
            x.assign(n + 2, 0.0);
            w.assign(n + 2, 0.0);
            _dllLobattoJacobi(&count, a, b, x.data() + 1, w.data() + 1, &w[0], &w[n + 1]);
            x[0] = 0.0;
            x[n + 1] = 1.0;
            break;
        case RuleKind::kLaguerre:
            x.assign(n, 0.0);
            w.assign(n, 0.0);
            _dllLaguerre(&count, a, x.data(), w.data());
            break;
        case RuleKind::kHermite:
            x.assign(n, 0.0);
            w.assign(n, 0.0);
            _dllHermite(&count, a, x.data(), w.data());
            break;
    }

    if (!IsPrintable(*rule)) {
        // The exponent named is the larger one: for the Jacobi family the
        // rule's nodes crowd together as either grows.
        const bool beta = HasBeta(request.rule) && request.beta > request.alpha;
        return std::string(beta ? "beta = " : "alpha = ") + Shortest(beta ? request.beta : request.alpha) + ": " +
               VELTRANE_UNRESOLVED_TEXT + " (" + RuleName(request.rule) + ", N = " + std::to_string(request.n) +
               ")";
    }
    return std::nullopt;
}

}  // namespace veltrane_cli
