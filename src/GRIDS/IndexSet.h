// The index set of a grid and the coefficients of the combination
// technique: which tensor products of one-dimensional rules a grid sums,
// and with what integer factor.
//
// Smolyak, levels L_k: I = { i >= 1 : sum_k (i_k - 1)/(L_k - 1) <= 1 }.
// Scaled by P = lcm(L_k - 1 : L_k >= 2), the test is exact in integers:
// sum_k (i_k - 1) g_k <= P with g_k = P/(L_k - 1); a dimension with
// L_k = 1 stays at i_k = 1. The coefficient of i is
//   c(i) = sum over e in {0,1}^d with i + e in I of (-1)^|e|,
// an alternating count of the subsets E of the movable dimensions with
// sum_{k in E} g_k <= s, s = P - sum_k (i_k - 1) g_k the index's slack.
// The dimensions with one step are interchangeable, so the subsets are
// counted by how many a_j of each group j (distinct step v_j, m_j
// dimensions) they take:
//   c = sum over a with sum_j a_j v_j <= s of prod_j (-1)^(a_j) C(m_j, a_j),
// the last group closed by sum_{a <= t} (-1)^a C(m, a) = (-1)^t C(m - 1, t)
// (0 once t >= m), and a group stopped at 0 as soon as every remaining
// subset fits (their alternating count is (1 - 1)^r = 0). Where every g_k
// is equal (the isotropic grid) that is the one closed form.
//
// The number of term nodes (the count bound) is counted by the same
// groups, without walking the indices: the indices whose group j holds n_j
// levels above 1 in all, sum_j n_j v_j <= P, have the same slack and so the
// same coefficient, and the sum of prod_k i_k over them is
// prod_j C(n_j + 2 m_j - 1, 2 m_j - 1) (the coefficient of x^n in
// (1 - x)^(-2m), since sum_p (p + 1) x^p = (1 - x)^(-2)). The count stops
// as soon as it passes its limit, and a vector whose weight alone passes
// it ends the count at once (whatever the other groups take, the last can
// bring the slack below its step, where c = 1).
//
// Product, counts n_k: the one index i = n, coefficient 1.
#ifndef VELTRANE_GRIDS_INDEXSET_H
#define VELTRANE_GRIDS_INDEXSET_H

#include <cstddef>
#include <cstdint>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

struct IndexSet {
    std::size_t d;
    int kind;
    std::size_t level[VELTRANE_XGRID_MAX_DIMENSION];  // L_k, or n_k for a product
    std::uint64_t step[VELTRANE_XGRID_MAX_DIMENSION];  // g_k; 0 for a dimension held at 1
    std::uint64_t budget;                              // P
    bool equal_steps;                                  // every nonzero g_k the same
    std::uint64_t step_sum;                            // G, the sum of the nonzero g_k
    std::size_t last_movable;                          // the last k with g_k != 0 (d: none)
    std::size_t groups;                                // J, the distinct nonzero steps
    std::uint64_t group_step[VELTRANE_XGRID_MAX_DIMENSION];   // v_j, descending
    std::size_t group_size[VELTRANE_XGRID_MAX_DIMENSION];     // m_j
    std::uint64_t group_suffix[VELTRANE_XGRID_MAX_DIMENSION + 1];  // sum_{j' >= j} m_j' v_j'
};

// Checks d, kind and levels (VELTRANE_EBADDIMENSION, VELTRANE_EBADKIND,
// VELTRANE_EBADLEVEL) and fills *set.
int MakeIndexSet(std::size_t d, const std::size_t* levels, int kind, IndexSet* set);

// The lowest level whose rule a dimension needs: n_k for a product; L_k
// for a sparse grid with one movable dimension, whose only term of nonzero
// coefficient is its top rule (c(i) = 1 - [i_k + 1 in I]); 1 otherwise.
inline std::size_t FirstLevel(const IndexSet& set, std::size_t k) {
    if (set.kind == VELTRANE_XGRID_PRODUCT) return set.level[k];
    if (set.groups == 1 && set.group_size[0] == 1) return set.level[k];  // L_k = 1 where k does not move
    return 1;
}

// The coefficient of an index with slack s (Smolyak only).
std::int64_t Coefficient(const IndexSet& set, std::uint64_t slack);

// The number of term nodes, sum over the indices of nonzero coefficient of
// prod_k i_k, into *count when it is at most limit (true); false as soon as
// it passes limit.
bool CountTermNodes(const IndexSet& set, std::uint64_t limit, std::uint64_t* count);

// Calls visit(index, coefficient) for every index of nonzero coefficient, in
// lexicographic order (the first dimension most significant); index holds
// d levels. Stops early, returning false, when visit returns false.
template <class Visit>
bool ForEachTerm(const IndexSet& set, Visit&& visit);

namespace detail {

template <class Visit>
bool Descend(const IndexSet& set, std::size_t k, std::uint64_t used, std::size_t* index, Visit& visit) {
    if (k == set.d) {
        const std::int64_t c = Coefficient(set, set.budget - used);
        return c == 0 || visit(static_cast<const std::size_t*>(index), c);
    }
    const std::uint64_t g = set.step[k];
    std::size_t l = 1;
    if (k == set.last_movable && set.budget > set.step_sum) {
        // Past the last movable dimension the index is complete, and an
        // index whose slack P - used is G or more has c = 0 (every subset
        // fits): start at the first level with used > P - G. The skipped
        // indices would not be visited anyway; this keeps the descent
        // proportional to the terms rather than to the levels.
        const std::uint64_t threshold = set.budget - set.step_sum;
        if (used <= threshold) {
            const std::uint64_t skip = (threshold - used) / g + 1;  // levels to skip
            if (skip > (set.budget - used) / g) return true;      // none within the budget
            used += skip * g;
            l += static_cast<std::size_t>(skip);
        }
    }
    for (;; ++l) {
        index[k] = l;
        if (!Descend(set, k + 1, used, index, visit)) return false;
        // The next level of this dimension fits while used + g <= P.
        if (g == 0 || set.budget - used < g) return true;
        used += g;
    }
}

}  // namespace detail

template <class Visit>
bool ForEachTerm(const IndexSet& set, Visit&& visit) {
    std::size_t index[VELTRANE_XGRID_MAX_DIMENSION];
    if (set.kind == VELTRANE_XGRID_PRODUCT) {
        for (std::size_t k = 0; k < set.d; ++k) index[k] = set.level[k];
        return visit(static_cast<const std::size_t*>(index), std::int64_t{1});
    }
    return detail::Descend(set, 0, 0, index, visit);
}

}  // namespace grids
}  // namespace veltrane

#endif
