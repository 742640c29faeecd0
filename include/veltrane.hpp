// Veltrane for C++17: the rules of veltrane_rules.h as values, errors as
// exceptions. A thin layer: every function calls the C interface, so the
// nodes and weights are its bits; nothing here computes a rule itself.
//
//   veltrane::Rule r = veltrane::jacobi(10, 0.5, 0.5);   // t^a (1-t)^b on [0, 1]
//   double m2 = veltrane::expect(r, [](double t) { return t * t; });
//
// Every rule is normalised: its weights sum to 1, and r.nodes holds the whole
// rule in ascending order, fixed nodes included (radau: n + 1 nodes with
// nodes[0] = 0; lobatto: n + 2 with 0 and 1 at the ends).
//
// Methods and log-weights (veltrane_rules.h says which method serves which
// count and what the bits promise): every function takes the automatic
// method unless given a veltrane::Method; the _log functions give a
// LogRule, whose log_weights[i] = ln weights[i] stays finite where the
// weight underflows.
//
//   veltrane::LogRule big = veltrane::laguerre_log(1000000, 0.5);
//
// Errors:
//   veltrane::invalid_argument (a std::invalid_argument): a count above
//     the method's limit (VELTRANE_MAX_LARGE_COUNT; VELTRANE_MAX_COUNT for
//     the pinned method), an exponent that is NaN, infinite or -1 or less
//     (argument() says which), or caller storage too small for the rule;
//   veltrane::unresolved (a std::domain_error): double precision does not
//     resolve the rule (the exponent is too large).
// Each carries the interface's status (status()) and its text (what()).
//
// For hot loops, the overloads that take veltrane::span write into caller
// storage and allocate nothing; they need spans of at least the rule's
// length (rule_size) and leave entries past it as they were.
#ifndef VELTRANE_HPP
#define VELTRANE_HPP

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "veltrane_rules.h"

namespace veltrane {

// A normalised rule: nodes ascending, weights[i] the weight of nodes[i].
struct Rule {
    std::vector<double> nodes;
    std::vector<double> weights;
};

// A rule with the logarithms of its weights.
struct LogRule {
    std::vector<double> nodes;
    std::vector<double> weights;
    std::vector<double> log_weights;
};

// The method that builds a rule (VELTRANE_METHOD_...).
enum class Method { automatic = VELTRANE_METHOD_AUTO, pinned = VELTRANE_METHOD_PINNED, fast = VELTRANE_METHOD_FAST };

// Caller storage: a pointer and the number of doubles it holds.
struct span {
    double* data;
    std::size_t size;
};

class invalid_argument : public std::invalid_argument {
public:
    explicit invalid_argument(int status, int argument = -1)
        : std::invalid_argument(veltrane_strerror(status)), status_(status), argument_(argument) {}
    // A refusal whose text says more than the status (which law, which
    // parameter, the value given).
    invalid_argument(int status, const std::string& what)
        : std::invalid_argument(what), status_(status), argument_(-1) {}
    int status() const noexcept { return status_; }
    // The position of the refused argument in the family's C function
    // (veltrane_refusal: 0 the count, 1 the first exponent, ...), -1 when
    // the refusal is not about one argument (caller storage too small).
    int argument() const noexcept { return argument_; }

private:
    int status_;
    int argument_;
};

class unresolved : public std::domain_error {
public:
    unresolved() : std::domain_error(veltrane_strerror(VELTRANE_EUNRESOLVED)) {}
    int status() const noexcept { return VELTRANE_EUNRESOLVED; }
};

// The families of the library's family table, for rule_size and the
// generic calls below.
enum class Family {
    jacobi = VELTRANE_FAMILY_JACOBI,
    radau = VELTRANE_FAMILY_RADAU,
    lobatto = VELTRANE_FAMILY_LOBATTO,
    laguerre = VELTRANE_FAMILY_LAGUERRE,
    hermite = VELTRANE_FAMILY_HERMITE,
    symmetric = VELTRANE_FAMILY_SYMMETRIC
};

// The number of nodes of a rule with count n, as the family table gives
// it: n + 1 for radau, n + 2 for lobatto, n otherwise.
inline std::size_t rule_size(Family family, std::size_t n) noexcept {
    const veltrane_family_info* info = veltrane_family(static_cast<int>(family));
    return info != nullptr ? n + info->fixed_nodes : n;
}

namespace detail {

inline void raise(int status, int argument = -1) {
    if (status == VELTRANE_OK) return;
    if (status == VELTRANE_EUNRESOLVED) throw unresolved();
    throw invalid_argument(status, argument);
}

inline std::size_t count_limit(Method method) noexcept {
    return method == Method::pinned ? VELTRANE_MAX_COUNT : VELTRANE_MAX_LARGE_COUNT;
}

// One call of the C interface for a family; b is unused where the family
// has one exponent, logw null where no log-weights are asked for.
inline void call(Family family, std::size_t n, double a, double b, Method method, double* x, double* w,
                 double* logw) {
    const double parameters[] = {a, b};
    veltrane_refusal refusal{-1, 0, 0.0, 0.0};
    const int status =
        veltrane_rule_method(static_cast<int>(family), n, parameters, static_cast<int>(method), x, w, logw, &refusal);
    raise(status, refusal.argument);  // the record is read after the call has written it
}

// A count over the limit is refused as such, before its length is
// compared with the storage (n + 2 could even wrap).
inline std::size_t checked_size(Family family, std::size_t n, Method method) {
    if (n > count_limit(method)) throw invalid_argument(VELTRANE_ETOOMANY, 0);
    return rule_size(family, n);
}

inline void into(Family family, std::size_t n, double a, double b, span x, span w, Method method,
                 const span* logw = nullptr) {
    const std::size_t size = checked_size(family, n, method);
    if (x.size < size || w.size < size || (logw != nullptr && logw->size < size))
        throw std::invalid_argument("caller storage is smaller than the rule");
    call(family, n, a, b, method, x.data, w.data, logw != nullptr ? logw->data : nullptr);
}

inline Rule rule(Family family, std::size_t n, double a, double b, Method method = Method::automatic) {
    Rule r;
    r.nodes.resize(checked_size(family, n, method));
    r.weights.resize(r.nodes.size());
    call(family, n, a, b, method, r.nodes.data(), r.weights.data(), nullptr);
    return r;
}

inline LogRule log_rule(Family family, std::size_t n, double a, double b, Method method = Method::automatic) {
    LogRule r;
    r.nodes.resize(checked_size(family, n, method));
    r.weights.resize(r.nodes.size());
    r.log_weights.resize(r.nodes.size());
    call(family, n, a, b, method, r.nodes.data(), r.weights.data(), r.log_weights.data());
    return r;
}

}  // namespace detail

// Gauss-Jacobi rule of t^alpha (1-t)^beta on [0, 1]: n nodes.
inline Rule jacobi(std::size_t n, double alpha, double beta) {
    return detail::rule(Family::jacobi, n, alpha, beta);
}
inline void jacobi(std::size_t n, double alpha, double beta, span x, span w) {
    detail::into(Family::jacobi, n, alpha, beta, x, w, Method::automatic);
}

// Gauss-Radau-Jacobi rule with the fixed node 0 and n free nodes.
inline Rule radau(std::size_t n, double alpha, double beta) { return detail::rule(Family::radau, n, alpha, beta); }
inline void radau(std::size_t n, double alpha, double beta, span x, span w) {
    detail::into(Family::radau, n, alpha, beta, x, w, Method::automatic);
}

// Gauss-Lobatto-Jacobi rule with the fixed nodes 0 and 1 and n interior nodes.
inline Rule lobatto(std::size_t n, double alpha, double beta) {
    return detail::rule(Family::lobatto, n, alpha, beta);
}
inline void lobatto(std::size_t n, double alpha, double beta, span x, span w) {
    detail::into(Family::lobatto, n, alpha, beta, x, w, Method::automatic);
}

// Gauss-Laguerre rule of t^alpha e^-t on [0, inf): n nodes.
inline Rule laguerre(std::size_t n, double alpha = 0.0) { return detail::rule(Family::laguerre, n, alpha, 0.0); }
inline void laguerre(std::size_t n, double alpha, span x, span w) {
    detail::into(Family::laguerre, n, alpha, 0.0, x, w, Method::automatic);
}

// Generalised Gauss-Hermite rule of |t|^alpha e^(-t^2): n nodes, symmetric.
inline Rule hermite(std::size_t n, double alpha = 0.0) { return detail::rule(Family::hermite, n, alpha, 0.0); }
inline void hermite(std::size_t n, double alpha, span x, span w) {
    detail::into(Family::hermite, n, alpha, 0.0, x, w, Method::automatic);
}

// Symmetric Gauss rule of (1 - x^2)^a on [-1, 1]: n nodes, exactly mirrored.
inline Rule symmetric(std::size_t n, double a = 0.0) { return detail::rule(Family::symmetric, n, a, 0.0); }
inline void symmetric(std::size_t n, double a, span x, span w) {
    detail::into(Family::symmetric, n, a, 0.0, x, w, Method::automatic);
}

// Any family by the method asked for, as a Rule or with log-weights (b is
// unused where the family has one exponent).
inline Rule rule(Family family, std::size_t n, double a, double b, Method method) {
    return detail::rule(family, n, a, b, method);
}
inline LogRule log_rule(Family family, std::size_t n, double a, double b = 0.0, Method method = Method::automatic) {
    return detail::log_rule(family, n, a, b, method);
}
inline void log_rule(Family family, std::size_t n, double a, double b, span x, span w, span logw,
                     Method method = Method::automatic) {
    detail::into(family, n, a, b, x, w, method, &logw);
}

// Each family's rule with log-weights (veltrane_jacobi_log ...).
inline LogRule jacobi_log(std::size_t n, double alpha, double beta) {
    return detail::log_rule(Family::jacobi, n, alpha, beta);
}
inline LogRule radau_log(std::size_t n, double alpha, double beta) {
    return detail::log_rule(Family::radau, n, alpha, beta);
}
inline LogRule lobatto_log(std::size_t n, double alpha, double beta) {
    return detail::log_rule(Family::lobatto, n, alpha, beta);
}
inline LogRule laguerre_log(std::size_t n, double alpha = 0.0) {
    return detail::log_rule(Family::laguerre, n, alpha, 0.0);
}
inline LogRule hermite_log(std::size_t n, double alpha = 0.0) {
    return detail::log_rule(Family::hermite, n, alpha, 0.0);
}
inline LogRule symmetric_log(std::size_t n, double a = 0.0) {
    return detail::log_rule(Family::symmetric, n, a, 0.0);
}

// The rule's estimate of E[f(T)]: the sum of weights[i] * f(nodes[i]) in
// node order.
template <class F>
double expect(const Rule& rule, F&& f) {
    double sum = 0.0;
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) sum += rule.weights[i] * f(rule.nodes[i]);
    return sum;
}

// The library's version, "MAJOR.MINOR.PATCH".
inline std::string version() { return veltrane_version(); }

}  // namespace veltrane

#endif  // VELTRANE_HPP
