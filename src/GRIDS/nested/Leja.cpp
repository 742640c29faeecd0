// Nested points for a Gamma-type law (gamma, expon, chi2: T with the weight
// t^alpha e^(-t) on [0, inf)): a weighted Leja sequence on the law's own
// Gauss rule, with the law's interpolatory weights.
//
// Gauss-Laguerre rules have no Kronrod-Patterson extensions with real nodes
// in general, so the points are chosen greedily instead. The first is the
// mean alpha + 1 (so that level 1, one node, is exact to degree 1 as the
// one-node Gauss rule is); each next point is the node c of the law's Gauss
// rule of kCandidates nodes (c, W_c) that maximises
//   W_c prod_j (c - x_j)^2,
// a discrete weighted Leja criterion (W_c stands for the density times the
// spacing, so the points follow the law's scale and shape, and spread as
// its Gauss nodes do). Ties go to the first candidate. Level l has
// n(1) = 1, n(l) = 2l points (l >= 2): degree 2l - 1, as the l-node Gauss
// rule, with one point more per level than it, and all levels' points are
// the first n(l) of one sequence, computed the same way each time: nested
// bit for bit.
//
// The weights are w_i = E[l_i(T)], l_i the Lagrange basis of the n points,
// taken by the same Gauss rule (exact to degree 2 kCandidates - 1 >= n - 1),
// l_i in the first barycentric form (most candidates lie beyond the points,
// where the second form's denominator cancels to 0) with lambda_i =
// 1 / prod_{j != i} (x_i - x_j), and l_i(c) = [c == x_i] at a point (every
// point but the first is a candidate).
//
// All levels at once (LejaRuleLevels) build the candidates and the points
// once, with the bits of level by level.
//
// Workspace: the candidates and their weights (kCandidates each), lambda (n).
#include <cstddef>

#include "GRIDS/GridLaws.h"
#include "Interpolatory.h"
#include "NestedSequences.h"

namespace veltrane {
namespace grids {
namespace {

constexpr std::size_t kLevels = 8;
constexpr std::size_t kCandidates = 32;

// The mean of T, exact where the law's parameter gives it: gamma a, expon
// 1, chi2 df/2 (T = X/2).
double Mean(const veltrane_law& law) {
    switch (law.kind) {
        case VELTRANE_LAW_GAMMA: return law.a;
        case VELTRANE_LAW_CHI2: return law.a / 2.0;
        default: return 1.0;
    }
}

}  // namespace

std::size_t LejaLevels() { return kLevels; }

std::size_t LejaCount(std::size_t level) {
    if (level == 0 || level > kLevels) return 0;
    return level == 1 ? 1 : 2 * level;
}

std::size_t LejaWorkSize(std::size_t level) {
    return level == 0 ? 0 : (2 * kCandidates + LejaCount(level)) * sizeof(double);
}

namespace {

// The candidates (c, cw) and the first n points into t.
int LejaPoints(const veltrane_law& law, std::size_t n, double* t, double* c, double* cw) {
    if (const int status = LawRule(law, kCandidates, c, cw)) return status;
    t[0] = Mean(law);
    for (std::size_t p = 1; p < n; ++p) {
        std::size_t best = kCandidates;
        double top = 0.0;
        for (std::size_t q = 0; q < kCandidates; ++q) {
            double v = cw[q];
            for (std::size_t j = 0; j < p; ++j) {
                const double dx = c[q] - t[j];
                v = v * (dx * dx);  // grouping fixed: one factor at a time, in point order
            }
            if (v > top) {
                top = v;
                best = q;
            }
        }
        if (best == kCandidates) return VELTRANE_EUNRESOLVED;  // every candidate's value underflowed
        t[p] = c[best];
    }
    return VELTRANE_OK;
}

// The weights of the first n points.
void LejaWeights(const double* t, std::size_t n, const double* c, const double* cw, double* lambda, double* w) {
    if (n == 1) {  // the one-node rule at the mean
        w[0] = 1.0;
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        double prod = 1.0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) prod = prod * (t[i] - t[j]);  // in point order
        lambda[i] = 1.0 / prod;
    }
    InterpolatoryWeightsFirstForm(t, lambda, n, c, cw, kCandidates, w);
}

}  // namespace

int LejaRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work) {
    double* weights[kLevels + 1] = {};
    weights[level] = w;
    return LejaRuleLevels(law, level, level, t, weights, work);
}

int LejaRuleLevels(const veltrane_law& law, std::size_t first, std::size_t top, double* t, double* const* w,
                   void* work) {
    double* c = static_cast<double*>(work);
    double* cw = c + kCandidates;
    double* lambda = cw + kCandidates;
    if (const int status = LejaPoints(law, LejaCount(top), t, c, cw)) return status;
    for (std::size_t l = first; l <= top; ++l) LejaWeights(t, LejaCount(l), c, cw, lambda, w[l]);
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
