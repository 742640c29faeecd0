// Product rules and Smolyak sparse grids in caller storage
// (veltrane_xgrid_size, veltrane_xgrid).
//
// The method, in four steps:
//   1. the Gauss rule of every level a dimension needs, in its standardised
//      variable T (GridLaws.h), into the workspace;
//   2. every rule node mapped to X, and per dimension the distinct values
//      of X over those rules, ascending, and for every rule node its
//      position among them (its id): two nodes are one node exactly when
//      their ids agree in every dimension, that is when the grid would
//      return the same row for both;
//   3. the terms of the combination technique (IndexSet.h) in their fixed
//      order, each term node written as d ids and a weight, the weight
//      (((w_1 w_2) w_3) ... w_d) c(i);
//   4. the term nodes sorted by (ids, position in step 3), so that equal
//      nodes are adjacent and in step-3 order; their weights are added one
//      by one in that order, a sum of exactly 0 dropped, and each kept
//      node mapped to X.
// A product has one term and no two equal nodes (each rule's nodes are
// strictly ascending), so it is written directly, in the order of step 4.
// A nested sparse grid is built by NestedGrid.cpp.
//
// Where the numbers of distinct values u_k multiply to less than 2^64, the
// ids of a term node are also packed into one key, sum_k id_k prod_{j>k} u_j
// (a mixed radix, the first dimension most significant), whose order is the
// lexicographic order of the ids: the sort then compares one integer
// instead of up to d. Both orders are the same, so are the bits.
//
// Workspace, in this order: rule nodes and weights (R doubles each, R the
// total size of the rules of step 1), distinct values (R doubles); for a
// sparse grid the keys (M 64-bit integers), then the ids of the rule nodes
// (R), the term ids (M d) and the permutation (M), as 32-bit integers, M
// the count bound. The term weights of step 3 live in the caller's node
// array, which holds M d >= M doubles and is overwritten only after the
// weights are summed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "GridLaws.h"
#include "IndexSet.h"
#include "NestedGrid.h"
#include "veltrane_grids.h"

namespace veltrane {
namespace grids {
namespace {

constexpr std::uint64_t kMaxCount = UINT32_MAX;

// a + b and a * b, or false when the result passes the limit.
bool Add(std::uint64_t a, std::uint64_t b, std::uint64_t limit, std::uint64_t* r) {
    if (a > limit || b > limit - a) return false;
    *r = a + b;
    return true;
}
bool Mul(std::uint64_t a, std::uint64_t b, std::uint64_t limit, std::uint64_t* r) {
    if (a != 0 && b > limit / a) return false;
    *r = a * b;
    return true;
}

// Everything a build needs to know about its sizes.
struct Plan {
    IndexSet set;
    std::size_t rule_base[VELTRANE_XGRID_MAX_DIMENSION];  // first rule double of dimension k
    std::size_t rule_total;                               // R
    std::size_t count_bound;                              // M
    std::size_t work_bytes;
};

// The offset of level l's rule within its dimension's rules, which hold the
// levels FirstLevel .. L_k one after the other (l nodes at level l).
std::size_t LevelOffset(const IndexSet& set, std::size_t k, std::size_t l) {
    const std::size_t f = FirstLevel(set, k);
    return (l * (l - 1) - f * (f - 1)) / 2;
}

int MakePlan(std::size_t d, const veltrane_law* laws, const std::size_t* levels, int kind, Plan* plan) {
    if (const int s = MakeIndexSet(d, levels, kind, &plan->set)) return s;
    if (laws == nullptr) return VELTRANE_ENULL;
    for (std::size_t k = 0; k < d; ++k)
        if (const int s = CheckLaw(laws[k])) return s;
    const IndexSet& set = plan->set;
    const std::uint64_t size_limit = SIZE_MAX;
    std::uint64_t r = 0;
    for (std::size_t k = 0; k < d; ++k) {
        plan->rule_base[k] = static_cast<std::size_t>(r);  // r <= SIZE_MAX, checked below
        const std::uint64_t f = FirstLevel(set, k), l = set.level[k];
        // levels f .. l: (l (l + 1) - f (f - 1)) / 2 nodes; l <= 10^5, exact.
        if (!Add(r, (l * (l + 1) - f * (f - 1)) / 2, size_limit, &r)) return VELTRANE_ETOOLARGE;
    }
    // The term nodes, counted by groups of equal steps without walking the
    // terms (IndexSet.h), so a refusal costs no more than an admission.
    std::uint64_t m = 0;
    if (!CountTermNodes(set, kMaxCount, &m)) return VELTRANE_ETOOLARGE;
    // Bytes: 3 R doubles; a sparse grid also M 64-bit keys and R + M d + M
    // 32-bit integers.
    std::uint64_t bytes = 0, t = 0;
    if (!Mul(r, 3 * sizeof(double), size_limit, &bytes)) return VELTRANE_ETOOLARGE;
    if (kind == VELTRANE_XGRID_SMOLYAK) {
        std::uint64_t ints = 0;
        if (!Mul(m, d + 1, size_limit, &t) || !Add(t, r, size_limit, &ints) ||
            !Mul(ints, sizeof(std::uint32_t), size_limit, &t) || !Add(bytes, t, size_limit, &bytes) ||
            !Mul(m, sizeof(std::uint64_t), size_limit, &t) || !Add(bytes, t, size_limit, &bytes))
            return VELTRANE_ETOOLARGE;
    }
    // The caller's node array holds M d doubles.
    if (!Mul(m, d * sizeof(double), size_limit, &t)) return VELTRANE_ETOOLARGE;
    plan->rule_total = static_cast<std::size_t>(r);
    plan->count_bound = static_cast<std::size_t>(m);
    plan->work_bytes = static_cast<std::size_t>(bytes);
    return VELTRANE_OK;
}

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(double) == 0; }

// Step 1: every rule of every dimension, in T.
int BuildRules(const Plan& plan, const veltrane_law* laws, double* rx, double* rw) {
    const IndexSet& set = plan.set;
    for (std::size_t k = 0; k < set.d; ++k)
        for (std::size_t l = FirstLevel(set, k); l <= set.level[k]; ++l) {
            const std::size_t at = plan.rule_base[k] + LevelOffset(set, k, l);
            if (const int s = LawRule(laws[k], l, rx + at, rw + at)) return s;
        }
    return VELTRANE_OK;
}

// Every rule node of dimension k (levels FirstLevel .. L_k) mapped to X in
// place: equality and order are decided on the values the grid returns.
// The map is nondecreasing, so each rule stays ascending, but two nodes
// distinct in T may round to one X (T near -1 in 0.5 + 0.5 T, a shift loc
// that swamps scale * Y).
// A node that overflows (an unbounded law whose scale times its farthest
// node passes the double range) refuses the law: VELTRANE_EBADLAW.
int MapRules(const Plan& plan, const veltrane_law* laws, double* rx) {
    const IndexSet& set = plan.set;
    for (std::size_t k = 0; k < set.d; ++k) {
        const std::size_t base = plan.rule_base[k];
        const std::size_t size = LevelOffset(set, k, set.level[k] + 1);
        for (std::size_t i = 0; i < size; ++i) {
            rx[base + i] = LawNode(laws[k], rx[base + i]);
            if (!std::isfinite(rx[base + i])) return VELTRANE_EBADLAW;
        }
    }
    return VELTRANE_OK;
}

// A product: one term, in tensor order, which is ascending in X. Nodes of a
// rule that map to one X make runs of equal rows; each distinct row is one
// node whose weight is the sum of its term weights in tensor order.
void WriteProduct(const Plan& plan, const double* rx, const double* rw, double* nodes, double* weights,
                  std::size_t* count) {
    const IndexSet& set = plan.set;
    const std::size_t d = set.d;
    const std::size_t* n = set.level;
    std::size_t j[VELTRANE_XGRID_MAX_DIMENSION] = {};    // first node of the run in each dimension
    std::size_t end[VELTRANE_XGRID_MAX_DIMENSION];       // one past its last
    std::size_t at[VELTRANE_XGRID_MAX_DIMENSION];        // the node within the run
    const auto run_end = [&](std::size_t k, std::size_t first) {
        const double* x = rx + plan.rule_base[k];
        std::size_t e = first + 1;
        while (e < n[k] && x[e] == x[first]) ++e;
        return e;
    };
    for (std::size_t k = 0; k < d; ++k) end[k] = run_end(k, 0);
    std::size_t out = 0;
    for (;;) {
        // The term weights of the run's rows, in tensor order (last
        // dimension fastest), added one by one.
        for (std::size_t k = 0; k < d; ++k) at[k] = j[k];
        double sum = 0.0;
        for (bool first = true;; first = false) {
            double w = rw[plan.rule_base[0] + at[0]];
            for (std::size_t k = 1; k < d; ++k) w = w * rw[plan.rule_base[k] + at[k]];  // grouping fixed: left to right
            sum = first ? w : sum + w;
            std::size_t k = d;
            while (k-- > 0) {
                if (++at[k] < end[k]) break;
                at[k] = j[k];
            }
            if (k == SIZE_MAX) break;  // every combination of the runs added
        }
        if (sum != 0.0) {
            for (std::size_t k = 0; k < d; ++k) nodes[out * d + k] = rx[plan.rule_base[k] + j[k]];
            weights[out++] = sum;
        }
        std::size_t k = d;
        while (k-- > 0) {  // odometer over the runs, last dimension fastest
            if (end[k] < n[k]) {
                j[k] = end[k];
                end[k] = run_end(k, j[k]);
                break;
            }
            j[k] = 0;
            end[k] = run_end(k, 0);
        }
        if (k == SIZE_MAX) break;
    }
    *count = out;
}

}  // namespace
}  // namespace grids
}  // namespace veltrane

using veltrane::grids::Plan;

extern "C" int veltrane_xgrid_size(size_t d, const veltrane_law* laws, const size_t* levels, int kind,
                                   size_t* count_bound, size_t* work_size) {
    if (kind == VELTRANE_XGRID_SMOLYAK_NESTED)
        return veltrane::grids::NestedGridSize(d, laws, levels, count_bound, work_size);
    Plan plan;
    if (const int s = veltrane::grids::MakePlan(d, laws, levels, kind, &plan)) return s;
    if (count_bound == nullptr || work_size == nullptr) return VELTRANE_ENULL;
    *count_bound = plan.count_bound;
    *work_size = plan.work_bytes;
    return VELTRANE_OK;
}

extern "C" int veltrane_xgrid(size_t d, const veltrane_law* laws, const size_t* levels, int kind, double* nodes,
                              double* weights, size_t capacity, void* work, size_t work_size, size_t* count) {
    using namespace veltrane::grids;
    if (kind == VELTRANE_XGRID_SMOLYAK_NESTED)
        return NestedGridBuild(d, laws, levels, nodes, weights, capacity, work, work_size, count);
    Plan plan;
    if (const int s = MakePlan(d, laws, levels, kind, &plan)) return s;
    // Every grid has a node, and its workspace at least its rules.
    if (nodes == nullptr || weights == nullptr || work == nullptr || count == nullptr) return VELTRANE_ENULL;
    if (capacity < plan.count_bound || work_size < plan.work_bytes || !Aligned(work)) return VELTRANE_ESTORAGE;
    *count = 0;
    const std::size_t r = plan.rule_total, m = plan.count_bound;
    double* rx = static_cast<double*>(work);
    double* rw = rx + r;
    double* distinct = rw + r;
    if (const int s = BuildRules(plan, laws, rx, rw)) return s;
    if (const int s = MapRules(plan, laws, rx)) return s;
    if (kind == VELTRANE_XGRID_PRODUCT) {
        WriteProduct(plan, rx, rw, nodes, weights, count);
        return VELTRANE_OK;
    }
    std::uint64_t* key = reinterpret_cast<std::uint64_t*>(distinct + r);
    std::uint32_t* rule_id = reinterpret_cast<std::uint32_t*>(key + m);
    std::uint32_t* term_id = rule_id + r;
    std::uint32_t* perm = term_id + m * d;
    const IndexSet& set = plan.set;

    // Step 2: distinct values of X per dimension and the ids of the rule
    // nodes. Values are compared with ==, so equal nodes are one node.
    std::uint64_t radix[VELTRANE_XGRID_MAX_DIMENSION];
    std::uint64_t span = 1;
    bool packed = true;
    for (std::size_t k = 0; k < d; ++k) {
        const std::size_t base = plan.rule_base[k];
        const std::size_t size = LevelOffset(set, k, set.level[k] + 1);
        double* u = distinct + base;
        std::memcpy(u, rx + base, size * sizeof(double));
        std::sort(u, u + size);
        double* end = std::unique(u, u + size);
        for (std::size_t i = 0; i < size; ++i)
            rule_id[base + i] = static_cast<std::uint32_t>(std::lower_bound(u, end, rx[base + i]) - u);
        radix[k] = static_cast<std::uint64_t>(end - u);
        packed = packed && Mul(span, radix[k], UINT64_MAX, &span);
    }

    // Step 3: the term nodes; their weights go into the node array.
    double* term_w = nodes;
    std::size_t at = 0;
    ForEachTerm(set, [&](const std::size_t* index, std::int64_t c) {
        std::size_t start[VELTRANE_XGRID_MAX_DIMENSION];
        std::size_t j[VELTRANE_XGRID_MAX_DIMENSION] = {};
        std::size_t size = 1;
        for (std::size_t k = 0; k < d; ++k) {
            start[k] = plan.rule_base[k] + LevelOffset(set, k, index[k]);
            size *= index[k];
        }
        const double factor = static_cast<double>(c);  // |c| < 2^53 for any grid within the count bound
        for (std::size_t t = 0; t < size; ++t, ++at) {
            double w = rw[start[0] + j[0]];
            for (std::size_t k = 1; k < d; ++k) w = w * rw[start[k] + j[k]];  // grouping fixed: left to right
            term_w[at] = w * factor;
            std::uint64_t packed_key = 0;  // below span <= 2^64 - 1 when packed
            for (std::size_t k = 0; k < d; ++k) {
                const std::uint32_t id = rule_id[start[k] + j[k]];
                term_id[at * d + k] = id;
                packed_key = packed_key * radix[k] + id;
            }
            key[at] = packed_key;
            perm[at] = static_cast<std::uint32_t>(at);
            for (std::size_t k = d; k-- > 0;) {
                if (++j[k] < index[k]) break;
                j[k] = 0;
            }
        }
        return true;
    });

    // Step 4: sort by (ids, position); the key is total, so the order is
    // that of any correct sort.
    const auto same = [&](std::uint32_t a, std::uint32_t b) {
        if (packed) return key[a] == key[b];
        return std::memcmp(term_id + static_cast<std::size_t>(a) * d, term_id + static_cast<std::size_t>(b) * d,
                           d * sizeof(std::uint32_t)) == 0;
    };
    if (packed) {
        std::sort(perm, perm + m,
                  [&](std::uint32_t a, std::uint32_t b) { return key[a] != key[b] ? key[a] < key[b] : a < b; });
    } else {
        std::sort(perm, perm + m, [&](std::uint32_t a, std::uint32_t b) {
            const std::uint32_t* ia = term_id + static_cast<std::size_t>(a) * d;
            const std::uint32_t* ib = term_id + static_cast<std::size_t>(b) * d;
            for (std::size_t k = 0; k < d; ++k)
                if (ia[k] != ib[k]) return ia[k] < ib[k];
            return a < b;
        });
    }
    std::size_t out = 0;
    for (std::size_t a = 0; a < m;) {
        const std::uint32_t first = perm[a];
        double sum = term_w[first];
        std::size_t b = a + 1;
        for (; b < m && same(perm[b], first); ++b) sum = sum + term_w[perm[b]];  // one by one, in step-3 order
        if (sum != 0.0) {
            weights[out] = sum;
            perm[out++] = first;  // out <= a: the entries still to be read lie beyond
        }
        a = b;
    }
    // The term weights are summed: the node array is free for the nodes.
    for (std::size_t i = 0; i < out; ++i) {
        const std::uint32_t* id = term_id + static_cast<std::size_t>(perm[i]) * d;
        for (std::size_t k = 0; k < d; ++k) nodes[i * d + k] = distinct[plan.rule_base[k] + id[k]];
    }
    *count = out;
    return VELTRANE_OK;
}
