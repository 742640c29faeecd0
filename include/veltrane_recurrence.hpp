// Veltrane for C++17: Gauss rules of a law the caller describes
// (veltrane_recurrence.h) as values, errors as exceptions. Every function
// calls the C interface; the workspace is a std::vector here (the C
// functions themselves allocate nothing).
//
//   // the 10-node rule of a law given by its monic recurrence coefficients
//   veltrane::Rule r = veltrane::from_recurrence(alpha, beta, 10);
//   // the 5-node Gauss rule of an empirical law
//   veltrane::Rule d = veltrane::discrete(5, sample, std::vector<double>(sample.size(), 1.0));
//   // the 8-node Gauss rule of 0.3 N(0, 1) + 0.7 N(3, 1) (rules of 8 or more nodes each)
//   veltrane::Rule m = veltrane::mixture(8, {0.3, 0.7}, {normal_a, normal_b});
//
// Errors: veltrane::law_error (a std::invalid_argument) for a refused
// description, with the status (status()) and the index the C interface
// names (index(): the coefficient, point or component, or for
// VELTRANE_ESUPPORT the number of distinct points); veltrane::unresolved
// (veltrane.hpp) where double precision does not hold the rule.
#ifndef VELTRANE_RECURRENCE_HPP
#define VELTRANE_RECURRENCE_HPP

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "veltrane.hpp"
#include "veltrane_recurrence.h"

namespace veltrane {

class law_error : public std::invalid_argument {
public:
    law_error(int status, std::size_t index)
        : std::invalid_argument(veltrane_strerror(status)), status_(status), index_(index) {}
    int status() const noexcept { return status_; }
    std::size_t index() const noexcept { return index_; }

private:
    int status_;
    std::size_t index_;
};

namespace detail {

inline void raise_law(int status, std::size_t index) {
    if (status == VELTRANE_OK) return;
    if (status == VELTRANE_EUNRESOLVED) throw unresolved();
    throw law_error(status, index);
}

inline Rule sized_rule(std::size_t n) {
    if (n > VELTRANE_MAX_COUNT) throw law_error(VELTRANE_ETOOMANY, static_cast<std::size_t>(-1));
    Rule r;
    r.nodes.resize(n);
    r.weights.resize(n);
    return r;
}

}  // namespace detail

// The n-node Gauss rule of monic coefficients alpha[k] (+ alpha_lo[k]),
// beta[k] (+ beta_lo[k]), k < n (n = 0: all of alpha); beta[0] is the mass.
inline Rule from_recurrence(const std::vector<double>& alpha, const std::vector<double>& beta, std::size_t n = 0,
                            const std::vector<double>& alpha_lo = {}, const std::vector<double>& beta_lo = {}) {
    if (n == 0) n = alpha.size();
    if (alpha.size() < n || beta.size() < n || (!alpha_lo.empty() && alpha_lo.size() < n) ||
        (!beta_lo.empty() && beta_lo.size() < n)) {
        throw std::invalid_argument("fewer coefficients than nodes");
    }
    Rule r = detail::sized_rule(n);
    std::vector<double> work(veltrane_recurrence_work_size(n) / sizeof(double) + 1);
    std::size_t index = 0;
    const int status = veltrane_from_recurrence(n, alpha.data(), beta.data(), alpha_lo.empty() ? nullptr : alpha_lo.data(),
                                               beta_lo.empty() ? nullptr : beta_lo.data(), r.nodes.data(),
                                               r.weights.data(), work.data(), work.size() * sizeof(double), &index);
    detail::raise_law(status, index);  // index is read after the call has written it
    return r;
}

// The n-node Gauss rule of the law P(X = points[i]) proportional to probs[i].
inline Rule discrete(std::size_t n, const std::vector<double>& points, const std::vector<double>& probs) {
    if (points.size() != probs.size()) throw std::invalid_argument("points and probabilities differ in length");
    Rule r = detail::sized_rule(n);
    std::vector<double> work(veltrane_discrete_work_size(n, points.size()) / sizeof(double) + 1);
    std::size_t index = 0;
    const int status = veltrane_discrete(n, points.size(), points.data(), probs.data(), r.nodes.data(),
                                        r.weights.data(), work.data(), work.size() * sizeof(double), &index);
    detail::raise_law(status, index);  // index is read after the call has written it
    return r;
}

// The n-node Gauss rule of the mixture sum_j probs[j] components[j].
inline Rule mixture(std::size_t n, const std::vector<double>& probs, const std::vector<Rule>& components) {
    if (probs.size() != components.size()) throw std::invalid_argument("probabilities and components differ in number");
    std::vector<std::size_t> counts;
    std::vector<double> nodes, weights;
    for (const Rule& c : components) {
        if (c.nodes.size() != c.weights.size()) throw std::invalid_argument("a component's nodes and weights differ");
        counts.push_back(c.nodes.size());
        nodes.insert(nodes.end(), c.nodes.begin(), c.nodes.end());
        weights.insert(weights.end(), c.weights.begin(), c.weights.end());
    }
    Rule r = detail::sized_rule(n);
    std::vector<double> work(veltrane_mixture_work_size(n, nodes.size()) / sizeof(double) + 1);
    std::size_t index = 0;
    const int status = veltrane_mixture(n, probs.size(), probs.data(), counts.data(), nodes.data(), weights.data(),
                                       r.nodes.data(), r.weights.data(), work.data(), work.size() * sizeof(double),
                                       &index);
    detail::raise_law(status, index);  // index is read after the call has written it
    return r;
}

}  // namespace veltrane

#endif  // VELTRANE_RECURRENCE_HPP
