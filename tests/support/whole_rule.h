// A whole rule as one list of nodes and weights, fixed nodes included, built
// with the library's internal rule builders: Radau rules with 0 first,
// Lobatto rules with 0 first and 1 last.
#ifndef VELTRANE_TESTS_SUPPORT_WHOLE_RULE_H
#define VELTRANE_TESTS_SUPPORT_WHOLE_RULE_H

#include <cstdint>
#include <vector>

#include "HERMITE/HermiteRules.h"
#include "JACOBI/JacobiRules.h"
#include "LAGUERRE/LaguerreRules.h"

namespace veltrane_test {

enum class Family { kJacobi, kRadauJacobi, kLobattoJacobi, kLaguerre, kRadauLaguerre, kHermite };

inline const char* Name(Family f) {
    switch (f) {
        case Family::kJacobi: return "Jacobi";
        case Family::kRadauJacobi: return "Radau_Jacobi";
        case Family::kLobattoJacobi: return "Lobatto_Jacobi";
        case Family::kLaguerre: return "Laguerre";
        case Family::kRadauLaguerre: return "Radau_Laguerre";
        case Family::kHermite: return "Hermite";
    }
    return "?";
}

// The degree up to which the rule with n free nodes (Hermite: n in all)
// integrates polynomials exactly.
inline int Degree(Family f, std::int32_t n) {
    switch (f) {
        case Family::kRadauJacobi:
        case Family::kRadauLaguerre: return 2 * n;
        case Family::kLobattoJacobi: return 2 * n + 1;
        default: return 2 * n - 1;
    }
}

struct WholeRule {
    std::vector<double> nodes, weights;
};

inline WholeRule Build(Family f, std::int32_t n, double alpha, double beta) {
    const std::size_t m = static_cast<std::size_t>(n > 0 ? n : 0);
    std::vector<double> x(m), w(m);
    double w0 = 0.0, w1 = 0.0;
    WholeRule r;
    switch (f) {
        case Family::kJacobi: veltrane::Jacobi(n, alpha, beta, x.data(), w.data()); break;
        case Family::kRadauJacobi: veltrane::Radau_Jacobi(n, alpha, beta, x.data(), w.data(), &w0); break;
        case Family::kLobattoJacobi:
            veltrane::Lobatto_Jacobi(n, alpha, beta, x.data(), w.data(), &w0, &w1);
            break;
        case Family::kLaguerre: veltrane::Laguerre(n, alpha, x.data(), w.data()); break;
        case Family::kRadauLaguerre: veltrane::Radau_Laguerre(n, alpha, x.data(), w.data(), &w0); break;
        case Family::kHermite: veltrane::Hermite(n, alpha, x.data(), w.data()); break;
    }
    const bool fixed0 = f == Family::kRadauJacobi || f == Family::kLobattoJacobi || f == Family::kRadauLaguerre;
    if (fixed0) {
        r.nodes.push_back(0.0);
        r.weights.push_back(w0);
    }
    r.nodes.insert(r.nodes.end(), x.begin(), x.end());
    r.weights.insert(r.weights.end(), w.begin(), w.end());
    if (f == Family::kLobattoJacobi) {
        r.nodes.push_back(1.0);
        r.weights.push_back(w1);
    }
    return r;
}

}  // namespace veltrane_test

#endif
