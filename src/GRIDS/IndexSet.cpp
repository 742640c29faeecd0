// The index set's setup and the combination coefficients (IndexSet.h).
#include "IndexSet.h"

namespace veltrane {
namespace grids {
namespace {

// The limit of P: with d <= 64 every sum of steps stays below 2^47, far
// from overflow.
constexpr std::uint64_t kMaxBudget = std::uint64_t{1} << 40;

std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
    while (b != 0) {
        const std::uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// C(n, k) for n <= 64, every one below 2^64 (the largest, C(64, 32), is
// about 1.8e18), built by Pascal's rule.
struct Binomials {
    std::uint64_t c[VELTRANE_XGRID_MAX_DIMENSION + 1][VELTRANE_XGRID_MAX_DIMENSION + 1];
};
constexpr Binomials MakeBinomials() {
    Binomials b{};
    for (std::size_t n = 0; n <= VELTRANE_XGRID_MAX_DIMENSION; ++n) {
        b.c[n][0] = 1;
        for (std::size_t k = 1; k <= n; ++k) b.c[n][k] = b.c[n - 1][k - 1] + (k < n ? b.c[n - 1][k] : 0);
    }
    return b;
}
constexpr Binomials kBinomials = MakeBinomials();

// The alternating count over the groups j.. (IndexSet.h) of the subsets
// that fit in s, modulo 2^64: the true count is below 2^63 in magnitude
// for every grid the size query admits, so the wrapped sum of its terms is
// exact once read as signed, whatever the partial sums did.
std::uint64_t Alternating(const IndexSet& set, std::size_t j, std::uint64_t s) {
    const std::uint64_t v = set.group_step[j];
    const std::size_t m = set.group_size[j];
    if (j + 1 == set.groups) {
        // sum_{a <= t} (-1)^a C(m, a) = (-1)^t C(m - 1, t), 0 once t >= m.
        const std::uint64_t t = s / v;
        if (t >= m) return 0;
        const std::uint64_t c = kBinomials.c[m - 1][t];
        return t % 2 == 0 ? c : 0 - c;
    }
    if (set.group_suffix[j] <= s) return 0;  // every subset fits: (1 - 1)^r = 0
    if (s < set.group_step[set.groups - 1]) return 1;  // only the empty subset fits
    std::uint64_t c = 0;
    for (std::size_t a = 0; a <= m && a * v <= s; ++a) {
        const std::uint64_t term = kBinomials.c[m][a] * Alternating(set, j + 1, s - a * v);
        c = a % 2 == 0 ? c + term : c - term;
    }
    return c;
}

// min(C(n + r, r), limit + 1), built as C(n + i, i) = C(n + i - 1, i - 1) (n + i) / i,
// each quotient exact; the products stay below (limit + 1) (n + r) < 2^64
// for limit < 2^32, n <= 2^17 and r < 2^7.
std::uint64_t CappedBinomial(std::uint64_t n, std::uint64_t r, std::uint64_t limit) {
    std::uint64_t c = 1;
    for (std::uint64_t i = 1; i <= r; ++i) {
        c = c * (n + i) / i;
        if (c > limit) return limit + 1;
    }
    return c;
}

// The term nodes of the groups j.. with b of the budget left and the
// weight w (at most limit) of the groups before, added to *count; false
// once *count passes limit. Every vector visited whose coefficient is 0 has
// a slack below G, as in the walk of the terms (IndexSet.h).
bool CountGroups(const IndexSet& set, std::size_t j, std::uint64_t b, std::uint64_t w, std::uint64_t limit,
                 std::uint64_t* count) {
    if (j == set.groups) {
        if (Coefficient(set, b) == 0) return true;
        *count += w;  // both at most limit < 2^32
        return *count <= limit;
    }
    const std::uint64_t v = set.group_step[j];
    const std::uint64_t r = 2 * set.group_size[j] - 1;
    std::uint64_t n = 0;
    if (j + 1 == set.groups && b >= set.step_sum) n = (b - set.step_sum) / v + 1;  // slack >= G: c = 0
    for (; n * v <= b; ++n) {
        const std::uint64_t h = CappedBinomial(n, r, limit);
        const std::uint64_t wh = (h > limit || w > limit / h) ? limit + 1 : w * h;
        // Beyond the limit whatever follows: the weights grow with n, the
        // groups after multiply by at least 1, and every choice of them can
        // be completed by the last group to a slack below its step, where
        // the coefficient is 1 (only the empty subset fits).
        if (wh > limit) return false;
        if (!CountGroups(set, j + 1, b - n * v, wh, limit, count)) return false;
    }
    return true;
}

}  // namespace

int MakeIndexSet(std::size_t d, const std::size_t* levels, int kind, IndexSet* set) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (kind != VELTRANE_XGRID_PRODUCT && kind != VELTRANE_XGRID_SMOLYAK && kind != VELTRANE_XGRID_SMOLYAK_NESTED)
        return VELTRANE_EBADKIND;
    if (levels == nullptr) return VELTRANE_ENULL;
    set->d = d;
    set->kind = kind;
    std::uint64_t p = 1;
    for (std::size_t k = 0; k < d; ++k) {
        const std::size_t l = levels[k];
        if (l == 0 || l > VELTRANE_MAX_COUNT) return VELTRANE_EBADLEVEL;
        set->level[k] = l;
        if (l >= 2) {
            const std::uint64_t m = l - 1;
            p = p / Gcd(p, m) * m;  // p <= 2^40 and m < 2^17: no overflow
            if (p > kMaxBudget) return VELTRANE_EBADLEVEL;
        }
    }
    set->budget = p;
    set->equal_steps = true;
    set->step_sum = 0;
    set->last_movable = d;
    set->groups = 0;
    std::uint64_t first = 0;
    for (std::size_t k = 0; k < d; ++k) {
        const std::size_t l = set->level[k];
        set->step[k] = (kind != VELTRANE_XGRID_PRODUCT && l >= 2) ? p / (l - 1) : 0;
        const std::uint64_t g = set->step[k];
        if (g == 0) continue;
        set->step_sum += g;  // at most 64 steps of at most 2^40
        set->last_movable = k;
        if (first == 0) first = g;
        if (g != first) set->equal_steps = false;
        // The groups by descending step (insertion into at most 64).
        std::size_t j = 0;
        while (j < set->groups && set->group_step[j] > g) ++j;
        if (j < set->groups && set->group_step[j] == g) {
            ++set->group_size[j];
            continue;
        }
        for (std::size_t i = set->groups; i > j; --i) {
            set->group_step[i] = set->group_step[i - 1];
            set->group_size[i] = set->group_size[i - 1];
        }
        set->group_step[j] = g;
        set->group_size[j] = 1;
        ++set->groups;
    }
    set->group_suffix[set->groups] = 0;
    for (std::size_t j = set->groups; j-- > 0;)
        set->group_suffix[j] = set->group_suffix[j + 1] + set->group_size[j] * set->group_step[j];
    return VELTRANE_OK;
}

std::int64_t Coefficient(const IndexSet& set, std::uint64_t slack) {
    if (set.groups == 0) return 1;
    return static_cast<std::int64_t>(Alternating(set, 0, slack));
}

namespace {

// A lower bound on the term nodes, so that a grid far beyond the limit is
// refused without a walk. Let q be a dimension of the smallest step. The
// indices whose i_q is as large as the budget allows have slack below g_q,
// so coefficient 1, and they correspond one to one to the index set of the
// other dimensions (with i_q = 1): the term nodes number at least
// sum over that set of prod_{k != q} i_k. For every lambda = L_j - 1 the set
// holds the isotropic one sum (i_k - 1) <= lambda over the d' dimensions
// other than q with L_k - 1 >= lambda, whose sum is
// sum_{n <= lambda} C(n + 2d' - 1, 2d' - 1) = C(lambda + 2d', 2d').
// Where the levels are many and distinct no such isotropic set is large,
// and the whole set is summed instead, over a coarser budget: with B units
// of P/B each and every step rounded up to whole units,
// sum_j n_j ceil(v_j B / P) <= B implies sum_j n_j v_j <= P, so the coarse
// set lies inside the exact one. Its sum is a table over the units left,
// group after group: S_j(b) = sum_{n v'_j <= b} C(n + 2m_j - 1, 2m_j - 1) S_{j+1}(b - n v'_j),
// with q's group one dimension short, and the bound S_0(B). S_J(b) is the
// factor i_q of the nodes: with b units left the exact budget left is at
// least b P / B, so i_q - 1 >= floor(b (L_q - 1) / B).
constexpr std::uint64_t kCoarseUnits = 256;

bool CoarseBeyondLimit(const IndexSet& set, std::uint64_t limit) {
    std::uint64_t sum[kCoarseUnits + 1];
    const std::uint64_t top = set.budget / set.group_step[set.groups - 1];  // L_q - 1 <= 10^5
    for (std::uint64_t b = 0; b <= kCoarseUnits; ++b) sum[b] = 1 + b * top / kCoarseUnits;
    for (std::size_t j = set.groups; j-- > 0;) {
        const std::size_t m = set.group_size[j] - (j + 1 == set.groups ? 1 : 0);  // q is in the last group
        if (m == 0) continue;
        // v_j B / P rounded up; v_j <= P, so at most B, and the product v_j B < 2^49.
        const std::uint64_t unit = (set.group_step[j] * kCoarseUnits + set.budget - 1) / set.budget;
        for (std::uint64_t b = kCoarseUnits + 1; b-- > 0;) {  // downwards: sum[b - n unit] is still S_{j+1}
            std::uint64_t t = sum[b];                          // n = 0
            for (std::uint64_t n = 1; n * unit <= b && t <= limit; ++n) {
                const std::uint64_t h = CappedBinomial(n, 2 * m - 1, limit);
                const std::uint64_t rest = sum[b - n * unit];
                t = (h > limit || rest > limit / h) ? limit + 1 : t + h * rest;
            }
            sum[b] = t > limit ? limit + 1 : t;
        }
    }
    return sum[kCoarseUnits] > limit;
}

bool BeyondLimit(const IndexSet& set, std::uint64_t limit) {
    std::size_t wide = 0;  // dimensions with L_k - 1 >= lambda, q among them
    for (std::size_t j = 0; j < set.groups; ++j) wide += set.group_size[j];
    for (std::size_t j = 0; j < set.groups; ++j) {  // ascending lambda, fewer dimensions
        const std::uint64_t lambda = set.budget / set.group_step[j];
        if (CappedBinomial(lambda, 2 * (wide - 1), limit) > limit) return true;
        wide -= set.group_size[j];
    }
    return CoarseBeyondLimit(set, limit);
}

}  // namespace

bool CountTermNodes(const IndexSet& set, std::uint64_t limit, std::uint64_t* count) {
    if (set.kind == VELTRANE_XGRID_PRODUCT) {
        std::uint64_t c = 1;
        for (std::size_t k = 0; k < set.d; ++k) {
            if (set.level[k] > limit / c) return false;
            c *= set.level[k];
        }
        *count = c;
        return true;
    }
    if (set.groups != 0 && BeyondLimit(set, limit)) return false;
    std::uint64_t c = 0;
    if (!CountGroups(set, 0, set.budget, 1, limit, &c)) return false;
    *count = c;
    return true;
}

}  // namespace grids
}  // namespace veltrane
