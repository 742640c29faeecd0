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

// The alternating count over subsets of the movable steps from position j
// on (steps[j..m-1], suffix[j] their sum) that fit in s.
std::int64_t Alternating(const std::uint64_t* steps, const std::uint64_t* suffix, std::size_t j, std::size_t m,
                         std::uint64_t s) {
    if (j == m) return 1;
    if (suffix[j] <= s) return 0;  // every subset fits: (1 - 1)^(m - j) = 0
    std::int64_t c = Alternating(steps, suffix, j + 1, m, s);
    if (steps[j] <= s) c -= Alternating(steps, suffix, j + 1, m, s - steps[j]);
    return c;
}

}  // namespace

int MakeIndexSet(std::size_t d, const std::size_t* levels, int kind, IndexSet* set) {
    if (d == 0 || d > VELTRANE_XGRID_MAX_DIMENSION) return VELTRANE_EBADDIMENSION;
    if (kind != VELTRANE_XGRID_PRODUCT && kind != VELTRANE_XGRID_SMOLYAK) return VELTRANE_EBADKIND;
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
    std::uint64_t first = 0;
    for (std::size_t k = 0; k < d; ++k) {
        const std::size_t l = set->level[k];
        set->step[k] = (kind == VELTRANE_XGRID_SMOLYAK && l >= 2) ? p / (l - 1) : 0;
        if (set->step[k] != 0) {
            set->step_sum += set->step[k];  // at most 64 steps of at most 2^40
            set->last_movable = k;
            if (first == 0) first = set->step[k];
            if (set->step[k] != first) set->equal_steps = false;
        }
    }
    return VELTRANE_OK;
}

std::int64_t Coefficient(const IndexSet& set, std::uint64_t slack) {
    std::uint64_t steps[VELTRANE_XGRID_MAX_DIMENSION];
    std::size_t m = 0;
    for (std::size_t k = 0; k < set.d; ++k)
        if (set.step[k] != 0) steps[m++] = set.step[k];
    if (m == 0) return 1;
    if (set.equal_steps) {
        // sum_{u <= t} (-1)^u C(m, u) = (-1)^t C(m - 1, t).
        const std::uint64_t t = slack / steps[0];
        if (t >= m) return 0;
        // C(m - 1, u) built exactly: c (m - 1 - u) is divisible by u + 1. A
        // product beyond 2^63 saturates; such a coefficient belongs to a grid
        // of more than 2^32 nodes, which the size query refuses.
        std::uint64_t c = 1;
        for (std::uint64_t u = 0; u < t; ++u) {
            const std::uint64_t f = m - 1 - u;
            if (c > (UINT64_MAX / 2) / f) return INT64_MAX;
            c = c * f / (u + 1);
        }
        const std::int64_t signed_c = static_cast<std::int64_t>(c);
        return (t % 2 == 0) ? signed_c : -signed_c;
    }
    std::uint64_t suffix[VELTRANE_XGRID_MAX_DIMENSION + 1];
    suffix[m] = 0;
    for (std::size_t j = m; j-- > 0;) suffix[j] = suffix[j + 1] + steps[j];
    return Alternating(steps, suffix, 0, m, slack);
}

}  // namespace grids
}  // namespace veltrane
