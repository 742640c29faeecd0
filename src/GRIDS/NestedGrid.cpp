// The nested sparse grid (VELTRANE_XGRID_SMOLYAK_NESTED), written node by
// node into its place without a list of term nodes.
//
// Dimension k holds the nodes of its top level L_k only, in order of first
// appearance (NestedRules.h): position p first appears at level lev_k(p),
// and a term's rule of level l is the first n_k(l) = NestedCount(l)
// positions with level l's weights. A tensor node of positions p is a node
// of some term exactly when (lev_1(p_1), ..., lev_d(p_d)) lies in the index
// set I = { i : sum_k (i_k - 1) g_k <= P } (IndexSet.h), which is closed
// downward; so the grid's distinct nodes in T number
//   D = sum over j in I of prod_k (n_k(j_k) - n_k(j_k - 1)),
// counted by the budget u = sum_k (j_k - 1) g_k they use (P <= 420: every
// sequence has at most 8 levels) without walking I.
//
// The method:
//   1. every level's rule into the workspace, the nodes mapped to X, and
//      per dimension the positions ranked by (X, position): id_k(p);
//   2. S[k][b], the nodes of dimensions k .. d-1 within budget b, and
//      below_k(p, l), the positions of level l whose id is below id_k(p);
//      the rank of a node among the grid's nodes in lexicographic order of
//      ids (the first dimension most significant),
//        rank(p) = sum_k sum_l below_k(p_k, l) S[k+1][b_k - (l - 1) g_k],
//      b_k the budget left by dimensions before k, is its slot; each
//      position's inner sum is tabulated for every b_k (P <= 420);
//   3. the terms in the order of IndexSet.h (lexicographic), the nodes of a
//      term in tensor order (last dimension fastest), each term node's
//      weight (((w_1 w_2) w_3) ... w_d) c(i) added to its slot's weight,
//      the slot's row written with its X: a node's weight is the sum of its
//      term weights one by one in that order, as in the Gauss grid;
//   4. the slots in order, those whose weight is exactly 0 dropped.
// Where no two positions of a dimension share an X (the rule: the maps
// T -> X are increasing until a loc swamps scale * Y or T rounds next to
// -1), the slot order is the ascending lexicographic order of the rows and
// step 4 is all. Otherwise rows equal in X are merged: the slots are sorted
// by (row, slot), each run of equal rows is one node whose weight is its
// slots' weights added in slot order, and its row is written again from
// its positions (the slot unranked).
//
// Storage: the caller's arrays hold D rows (the count bound). Workspace, in
// this order: nodes R and weights R_w (doubles), S ((d + 1)(P + 1) 64-bit
// integers) and each position's rank share ((P + 1) R 64-bit integers), the
// sequences' own workspace, the merged weights (D doubles), then 32-bit
// integers: order, id and level of each position (R each) and the merge
// permutation (D).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "GridLaws.h"
#include "IndexSet.h"
#include "NestedGrid.h"
#include "nested/NestedRules.h"

namespace veltrane {
namespace grids {
namespace {

constexpr std::uint64_t kMaxCount = UINT32_MAX;
constexpr std::size_t kMaxLevels = 8;    // of any nested sequence
constexpr std::uint64_t kMaxBudget = 420;  // lcm(1, ..., kMaxLevels - 1)
constexpr std::size_t kMaxD = VELTRANE_XGRID_MAX_DIMENSION;

// *acc + a b when it stays within kMaxCount + 1, else kMaxCount + 1.
std::uint64_t CappedMulAdd(std::uint64_t acc, std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t cap = kMaxCount + 1;
    if (a != 0 && b > cap / a) return cap;
    const std::uint64_t p = a * b;
    return p > cap - acc ? cap : acc + p;
}

struct Layout {
    IndexSet set;
    std::size_t top[kMaxD];                    // L_k
    std::size_t base[kMaxD];                   // first position of dimension k
    std::size_t size[kMaxD];                   // N_k
    std::size_t wbase[kMaxD];                  // first weight of dimension k
    std::size_t woff[kMaxD][kMaxLevels + 1];   // level l's weights from wbase + woff
    std::size_t r, rw, nested_work, distinct;
    std::size_t off_s, off_rank, off_nested, off_merged, off_order, off_id, off_level, off_perm, bytes;
};

// New positions at level l of dimension k.
std::uint64_t NewAt(const veltrane_law& law, std::size_t l) {
    return NestedCount(law, l) - (l > 1 ? NestedCount(law, l - 1) : 0);
}

int MakeLayout(std::size_t d, const veltrane_law* laws, const std::size_t* levels, Layout* p) {
    if (const int s = MakeIndexSet(d, levels, VELTRANE_XGRID_SMOLYAK_NESTED, &p->set)) return s;
    if (laws == nullptr) return VELTRANE_ENULL;
    for (std::size_t k = 0; k < d; ++k)
        if (const int s = CheckLaw(laws[k])) return s;
    const IndexSet& set = p->set;
    std::size_t r = 0, rw = 0, nested_work = 0;
    for (std::size_t k = 0; k < d; ++k) {
        const std::size_t top = set.level[k];
        if (top > NestedLevels(laws[k]) || top > kMaxLevels) return VELTRANE_EBADLEVEL;
        p->top[k] = top;
        p->base[k] = r;
        p->size[k] = NestedCount(laws[k], top);
        r += p->size[k];  // at most 64 sequences of at most 255 nodes
        p->wbase[k] = rw;
        std::size_t off = 0;
        for (std::size_t l = FirstLevel(set, k); l <= top; ++l) {
            p->woff[k][l] = off;
            off += NestedCount(laws[k], l);
        }
        rw += off;
        nested_work = std::max(nested_work, NestedWorkSize(laws[k], top));
    }
    // D, by the budget used: F[u] over the dimensions so far.
    const std::uint64_t budget = set.budget;  // <= kMaxBudget, levels <= kMaxLevels
    std::uint64_t f[kMaxBudget + 1] = {1}, next[kMaxBudget + 1];
    for (std::size_t k = 0; k < d; ++k) {
        std::fill(next, next + budget + 1, std::uint64_t{0});
        const std::uint64_t g = set.step[k];
        for (std::uint64_t u = 0; u <= budget; ++u)
            for (std::size_t l = 1; l <= (g == 0 ? 1 : p->top[k]) && u + (l - 1) * g <= budget; ++l)
                next[u + (l - 1) * g] = CappedMulAdd(next[u + (l - 1) * g], f[u], NewAt(laws[k], l));
        std::copy(next, next + budget + 1, f);
    }
    std::uint64_t distinct = 0;
    for (std::uint64_t u = 0; u <= budget; ++u) distinct = CappedMulAdd(distinct, f[u], 1);
    if (distinct > kMaxCount) return VELTRANE_ETOOLARGE;
    // Bytes, in 64-bit arithmetic (each term below 2^40) against SIZE_MAX.
    const std::uint64_t m = distinct;
    std::uint64_t at = 8 * (static_cast<std::uint64_t>(r) + rw);
    p->off_s = static_cast<std::size_t>(at);
    at += 8 * (d + 1) * (budget + 1);
    p->off_rank = static_cast<std::size_t>(at);
    at += 8 * static_cast<std::uint64_t>(r) * (budget + 1);
    p->off_nested = static_cast<std::size_t>(at);
    at += nested_work;  // a multiple of 8
    p->off_merged = static_cast<std::size_t>(at);
    at += 8 * m;
    const std::uint64_t ints[] = {r, r, r, m};
    std::size_t* offs[] = {&p->off_order, &p->off_id, &p->off_level, &p->off_perm};
    for (std::size_t i = 0; i < 4; ++i) {
        *offs[i] = static_cast<std::size_t>(at);
        at += 4 * ints[i];
    }
    if (at > SIZE_MAX || m * d > SIZE_MAX / sizeof(double)) return VELTRANE_ETOOLARGE;
    p->r = r;
    p->rw = rw;
    p->nested_work = nested_work;
    p->distinct = static_cast<std::size_t>(distinct);
    p->bytes = static_cast<std::size_t>(at);
    return VELTRANE_OK;
}

template <class T>
T* At(void* work, std::size_t offset) {
    return reinterpret_cast<T*>(static_cast<unsigned char*>(work) + offset);
}

}  // namespace

int NestedGridSize(std::size_t d, const veltrane_law* laws, const std::size_t* levels, std::size_t* count_bound,
                   std::size_t* work_size) {
    Layout p;
    if (const int s = MakeLayout(d, laws, levels, &p)) return s;
    if (count_bound == nullptr || work_size == nullptr) return VELTRANE_ENULL;
    *count_bound = p.distinct;
    *work_size = p.bytes;
    return VELTRANE_OK;
}

int NestedGridBuild(std::size_t d, const veltrane_law* laws, const std::size_t* levels, double* nodes,
                    double* weights, std::size_t capacity, void* work, std::size_t work_size, std::size_t* count) {
    Layout p;
    if (const int s = MakeLayout(d, laws, levels, &p)) return s;
    if (nodes == nullptr || weights == nullptr || work == nullptr || count == nullptr) return VELTRANE_ENULL;
    if (capacity < p.distinct || work_size < p.bytes || reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0)
        return VELTRANE_ESTORAGE;
    *count = 0;
    const IndexSet& set = p.set;
    const std::uint64_t budget = set.budget, stride = budget + 1;
    double* rx = static_cast<double*>(work);
    double* rw = rx + p.r;
    std::uint64_t* s_table = At<std::uint64_t>(work, p.off_s);
    double* merged = At<double>(work, p.off_merged);
    std::uint32_t* order = At<std::uint32_t>(work, p.off_order);
    std::uint32_t* id = At<std::uint32_t>(work, p.off_id);
    std::uint32_t* level = At<std::uint32_t>(work, p.off_level);
    std::uint64_t* rank_of = At<std::uint64_t>(work, p.off_rank);
    std::uint32_t* perm = At<std::uint32_t>(work, p.off_perm);

    // Step 1: the rules (levels ascending write the same node bits again),
    // X, the first level of each position and the ranks by (X, position).
    bool shared_x = false;
    for (std::size_t k = 0; k < d; ++k) {
        double* x = rx + p.base[k];
        double* wl[kMaxLevels + 1] = {};
        for (std::size_t l = FirstLevel(set, k); l <= p.top[k]; ++l) wl[l] = rw + p.wbase[k] + p.woff[k][l];
        if (const int s = NestedRuleLevels(laws[k], FirstLevel(set, k), p.top[k], x, wl, At<void>(work, p.off_nested),
                                           p.nested_work))
            return s;
        std::size_t l = 1;
        for (std::size_t q = 0; q < p.size[k]; ++q) {
            while (q >= NestedCount(laws[k], l)) ++l;
            level[p.base[k] + q] = static_cast<std::uint32_t>(l);
            x[q] = LawNode(laws[k], x[q]);
            if (!std::isfinite(x[q])) return VELTRANE_EBADLAW;
        }
        std::uint32_t* o = order + p.base[k];
        for (std::size_t q = 0; q < p.size[k]; ++q) o[q] = static_cast<std::uint32_t>(q);
        std::sort(o, o + p.size[k], [x](std::uint32_t a, std::uint32_t b) { return x[a] != x[b] ? x[a] < x[b] : a < b; });
        for (std::size_t i = 0; i < p.size[k]; ++i) {
            id[p.base[k] + o[i]] = static_cast<std::uint32_t>(i);
            shared_x = shared_x || (i > 0 && x[o[i]] == x[o[i - 1]]);
        }
    }
    // Step 2, S[k][b] from the last dimension back.
    for (std::uint64_t b = 0; b <= budget; ++b) s_table[d * stride + b] = 1;
    for (std::size_t k = d; k-- > 0;) {
        const std::uint64_t g = set.step[k];
        for (std::uint64_t b = 0; b <= budget; ++b) {
            std::uint64_t sum = 0;  // at most D < 2^32
            for (std::size_t l = 1; l <= (g == 0 ? 1 : p.top[k]) && (l - 1) * g <= b; ++l)
                sum += NewAt(laws[k], l) * s_table[(k + 1) * stride + b - (l - 1) * g];
            s_table[k * stride + b] = sum;
        }
    }
    // Step 2, a position's share of the rank for every budget b left before
    // its dimension: sum_l below_k(q, l) S[k+1][b - (l - 1) g_k], the counts
    // below_k(q, l) of the positions of each level met before q in id order.
    for (std::size_t k = 0; k < d; ++k) {
        const std::uint32_t* o = order + p.base[k];
        const std::uint64_t g = set.step[k];
        std::uint64_t met[kMaxLevels + 1] = {};
        for (std::size_t i = 0; i < p.size[k]; ++i) {
            const std::uint32_t q = o[i];
            std::uint64_t* share = rank_of + (p.base[k] + q) * stride;
            for (std::uint64_t b = 0; b <= budget; ++b) {
                std::uint64_t sum = 0;  // below D
                for (std::size_t l = 1; l <= (g == 0 ? 1 : p.top[k]) && (l - 1) * g <= b; ++l)
                    sum += met[l] * s_table[(k + 1) * stride + b - (l - 1) * g];
                share[b] = sum;
            }
            ++met[level[p.base[k] + q]];
        }
    }
    const std::size_t m = p.distinct;
    for (std::size_t i = 0; i < m; ++i) weights[i] = 0.0;

    // Step 3: the terms. State after dimension k of the current tensor node:
    // its rank so far, the budget left and the weight product so far.
    std::uint64_t rank[kMaxD + 1], left[kMaxD + 1];
    double product[kMaxD + 1];
    rank[0] = 0;
    left[0] = budget;
    ForEachTerm(set, [&](const std::size_t* index, std::int64_t c) {
        std::size_t n[kMaxD], j[kMaxD] = {};
        const double* w[kMaxD] = {};
        for (std::size_t k = 0; k < d; ++k) {
            n[k] = NestedCount(laws[k], index[k]);
            w[k] = rw + p.wbase[k] + p.woff[k][index[k]];
        }
        const auto enter = [&](std::size_t k) {
            const std::size_t q = j[k], at = p.base[k] + q;
            const std::uint64_t b = left[k];
            rank[k + 1] = rank[k] + rank_of[at * stride + b];
            left[k + 1] = b - (level[at] - 1) * set.step[k];
            product[k + 1] = k == 0 ? w[0][q] : product[k] * w[k][q];  // grouping fixed: left to right
        };
        const std::size_t last = d - 1;
        for (std::size_t k = 0; k < last; ++k) enter(k);
        const double factor = static_cast<double>(c);  // |c| < 2^53 for any grid within the count bound
        const double* x_last = rx + p.base[last];
        const std::uint64_t* share_last = rank_of + p.base[last] * stride;
        for (;;) {
            const std::uint64_t b = left[last];
            for (std::size_t q = 0; q < n[last]; ++q) {
                const std::size_t slot = static_cast<std::size_t>(rank[last] + share_last[q * stride + b]);
                const double wq = last == 0 ? w[0][q] : product[last] * w[last][q];  // grouping fixed: left to right
                // The row at a slot's first term node (or again after a sum of 0).
                if (weights[slot] == 0.0) {
                    for (std::size_t k = 0; k < last; ++k) nodes[slot * d + k] = rx[p.base[k] + j[k]];
                    nodes[slot * d + last] = x_last[q];
                }
                weights[slot] = weights[slot] + wq * factor;  // one by one, in term order
            }
            std::size_t k = last;
            while (k-- > 0) {
                if (++j[k] < n[k]) break;
                j[k] = 0;
            }
            if (k == SIZE_MAX) break;
            for (std::size_t e = k; e < last; ++e) enter(e);
        }
        return true;
    });

    // Step 4.
    std::size_t out = 0;
    if (!shared_x) {
        for (std::size_t i = 0; i < m; ++i) {
            if (weights[i] == 0.0) continue;
            if (out != i) std::memmove(nodes + out * d, nodes + i * d, d * sizeof(double));
            weights[out++] = weights[i];
        }
        *count = out;
        return VELTRANE_OK;
    }
    for (std::size_t i = 0; i < m; ++i) perm[i] = static_cast<std::uint32_t>(i);
    const auto row_less = [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < d; ++k)
            if (nodes[a * d + k] != nodes[b * d + k]) return nodes[a * d + k] < nodes[b * d + k];
        return a < b;
    };
    const auto same = [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < d; ++k)
            if (nodes[a * d + k] != nodes[b * d + k]) return false;
        return true;
    };
    std::sort(perm, perm + m, row_less);
    for (std::size_t a = 0; a < m;) {
        double sum = weights[perm[a]];
        std::size_t b = a + 1;
        for (; b < m && same(perm[a], perm[b]); ++b) sum = sum + weights[perm[b]];  // one by one, in slot order
        if (sum != 0.0) {
            merged[out] = sum;
            perm[out++] = perm[a];  // out <= a: the entries still to be read lie beyond
        }
        a = b;
    }
    // The rows are free: each kept slot's row again from its positions.
    for (std::size_t i = 0; i < out; ++i) {
        std::uint64_t r = perm[i], b = budget;
        for (std::size_t k = 0; k < d; ++k) {
            const std::uint32_t* o = order + p.base[k];
            const std::uint64_t g = set.step[k];
            for (std::size_t t = 0;; ++t) {
                const std::uint32_t q = o[t];
                const std::uint64_t used = (level[p.base[k] + q] - 1) * g;
                const std::uint64_t span = used <= b ? s_table[(k + 1) * stride + b - used] : 0;
                if (r < span) {
                    nodes[i * d + k] = rx[p.base[k] + q];
                    b -= used;
                    break;
                }
                r -= span;
            }
        }
        weights[i] = merged[i];
    }
    *count = out;
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
