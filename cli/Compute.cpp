// Every family is one call of the by-value interface, which checks its
// arguments, builds the rule and checks it (finite nodes, strictly
// ascending inside the support, weights summing to 1 within
// VELTRANE_WEIGHT_SUM_BOUND), and stores the Radau and Lobatto rules' fixed
// nodes in their places: the arrays are sized for the whole rule and come
// back ascending, ready to print. A status other than VELTRANE_OK is the
// refusal; the library never ends the process or prints.
//
// The bits are those of the by-reference entry points of veltrane.h, as the
// interface promises and the command's tests check.
#include "Compute.h"

#include <cstddef>

#include "veltrane_rules.h"

namespace veltrane_cli {
namespace {

std::size_t Slots(const Request& r) {
    return r.rule == RuleKind::kRadau ? r.n + 1 : r.rule == RuleKind::kLobatto ? r.n + 2 : r.n;
}

int Call(const Request& r, double* x, double* w) {
    switch (r.rule) {
        case RuleKind::kJacobi: return veltrane_jacobi(r.n, r.alpha, r.beta, x, w);
        case RuleKind::kRadau: return veltrane_radau(r.n, r.alpha, r.beta, x, w);
        case RuleKind::kLobatto: return veltrane_lobatto(r.n, r.alpha, r.beta, x, w);
        case RuleKind::kLaguerre: return veltrane_laguerre(r.n, r.alpha, x, w);
        case RuleKind::kHermite: return veltrane_hermite(r.n, r.alpha, x, w);
        case RuleKind::kSymmetric: return veltrane_symmetric(r.n, r.alpha, x, w);
    }
    return -1;  // not reached; veltrane_strerror names it "unknown status"
}

// Whether the library admits v as an exponent by itself. The status of a
// refusal says only that some exponent is refused; put to the library
// alone, in a Laguerre rule of no node (which computes and writes nothing),
// each exponent shows which one it was. Every family admits the same
// exponents as Laguerre, except that Hermite also refuses an alpha whose
// derived exponent (alpha - 1)/2 rounds to -1.
bool Admitted(double v) { return veltrane_laguerre(0, v, nullptr, nullptr) == VELTRANE_OK; }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string BadExponent(const char* name, const std::string& text) {
    return std::string(name) + " must be a finite number above -1, got " + Quoted(text);
}

std::string Refusal(const Request& r, int status) {
    const bool beta = HasBeta(r.rule);
    switch (status) {
        case VELTRANE_EBADEXPONENT:
            if (!Admitted(r.alpha)) return BadExponent("alpha", r.alphaText);
            if (beta) return BadExponent("beta", r.betaText);
            // Hermite's halves are Laguerre rules of (alpha - 1)/2: for
            // alpha = -1 + 2^-53, alpha - 1 rounds to -2.
            if (r.rule == RuleKind::kHermite) {
                return "hermite alpha " + Quoted(r.alphaText) +
                       " is too close to -1: (alpha-1)/2, the exponent of its half-line rule, rounds to -1";
            }
            break;
        case VELTRANE_EUNRESOLVED: {
            // The exponent named is the larger one: for the Jacobi family
            // the rule's nodes crowd together as either grows.
            const bool b = beta && r.beta > r.alpha;
            return std::string(b ? "beta = " : "alpha = ") + (b ? r.betaText : r.alphaText) + ": " +
                   veltrane_strerror(status) + " (" + RuleName(r.rule) + ", N = " + std::to_string(r.n) + ")";
        }
        default: break;
    }
    // The count was accepted by the library's own conversion, so its
    // statuses do not arise here; any other is reported as the library
    // words it.
    return std::string(RuleName(r.rule)) + ", N = " + std::to_string(r.n) + ": " + veltrane_strerror(status);
}

}  // namespace

std::optional<std::string> ComputeRule(const Request& request, QuadratureRule* rule) {
    rule->nodes.assign(Slots(request), 0.0);
    rule->weights.assign(Slots(request), 0.0);
    const int status = Call(request, rule->nodes.data(), rule->weights.data());
    if (status != VELTRANE_OK) return Refusal(request, status);
    return std::nullopt;
}

}  // namespace veltrane_cli
