// Hierarchical surpluses over a downward-closed index set (Surplus.h).
//
// The estimate is Q(I) = sum over i in I of D(i), with
//   D(i) = (U_(i_1) - U_(i_1 - 1)) x ... x (U_(i_d) - U_(i_d - 1)),
// U_l dimension k's rule of level l over its pool and U_0 = 0. Per
// dimension the difference U_l - U_(l-1) is one list of (pool node, weight
// difference), the two levels' entries merged by pool node (a node in only
// one of them keeps its weight, with its sign); differences of exactly 0
// are left out. D(i) is the tensor sum over these lists, in tensor order
// (the last dimension fastest), of ((dw_1 dw_2) ... dw_d) f(node).
//
// Blocks. A d-dimensional node is a pool node per dimension; its first
// appearance is the index j with j_k = first level of its k-th pool node,
// and j <= i for every i whose D needs it, so j is in the set (it is
// downward closed). The values are kept per index: index j's block holds
// f on the nodes whose first appearance is exactly j, the pool nodes
// [size[j_k - 1], size[j_k]) of each dimension in tensor order. A block is
// evaluated when its index is taken, so f sees every node once. An index's
// place is found from its levels by a hash table (open addressing, linear
// probing) over the index store.
//
// Steps. Each step takes a set of new indices, evaluates all their blocks
// in one call of f (in the order the indices are taken), then adds their
// surpluses to Q in that order (grouping fixed: the bits depend on it).
// A step whose blocks would pass the budget, or the index store's
// capacity, is undone before anything is evaluated.
//   Isotropic, step l: every index with sum_k g_k (i_k - 1) <= l - 1 (the
//   partial sums formed in dimension order) not yet taken, in
//   lexicographic order; a step that finds none moves on to l + 1.
//   Adaptive: the isotropic steps 1 .. kWarmUp, whose indices of the last
//   step are active, then: the active index of largest |D| (the first
//   taken among equals) becomes old and its forward neighbours whose
//   backward neighbours are all old are taken, in dimension order, as
//   active. The error is the sum of the indicators over the active set (in
//   the order of the heap that holds it) and of the stranded tails (an
//   index at a pool's last level, which is never refined along that
//   dimension), and at least the change of Q over each of the last three
//   steps; once no index is active, the stranded tails alone. A run whose
//   stranded tails alone pass the tolerance ends there (the levels): no
//   refinement brings the error below them.
//
// Workspace, in this order: the pools (one per distinct law and source),
// the values (E doubles), the step's rows (E d doubles, which also serve
// as the pools' build scratch), the difference lists (per dimension twice
// its pool's largest level), and the index store of capacity C = E + 1:
// levels (C d bytes), block starts, surpluses, the heap, the old flags, and
// the hash table (a power of two >= 2 C slots).
#include "Surplus.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace veltrane {
namespace grids {
namespace {

constexpr std::size_t kWarmUp = 3;
// The largest rate of decay an indicator assumes (a tail of at most 9
// times its size), and the checkpoints the adaptive error needs: the
// battery's choices (docs/grids.md, "Expectations").
constexpr double kIndicatorRate = 0.9;
constexpr std::size_t kCheckpoints = 4;
constexpr std::uint32_t kEmpty = UINT32_MAX;

std::size_t RoundUp(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

struct Diff {
    double dw;
    std::uint32_t offset;  // the pool node's place among its level's new nodes
    std::uint32_t radix;   // the number of that level's new nodes
    std::uint8_t level;    // its first level
};

bool SameLaw(const veltrane_law& a, const veltrane_law& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.loc == b.loc && a.scale == b.scale;
}

// Dimension k shares dimension j's pool when the laws are equal and the
// sources the same.
bool SamePool(const veltrane_law* laws, const RuleSource* sources, std::size_t j, std::size_t k) {
    const RuleSource &a = sources[j], &b = sources[k];
    if (a.levels != b.levels || a.count != b.count || a.rule != b.rule || a.work_size != b.work_size) return false;
    if (!SameLaw(laws[j], laws[k])) return false;
    return a.self == b.self || (a.self == &laws[j] && b.self == &laws[k]);
}

struct Layout {
    std::size_t d, budget, capacity, slots;
    bool capped;  // a pool's levels were ended by the budget
    std::size_t owner[VELTRANE_XGRID_MAX_DIMENSION];  // the first dimension with the same pool
    PoolPlan plan[VELTRANE_XGRID_MAX_DIMENSION];
    std::size_t pool_at[VELTRANE_XGRID_MAX_DIMENSION];
    std::size_t values_at, rows_at, diffs_at, diff_base[VELTRANE_XGRID_MAX_DIMENSION], levels_at, start_at,
        surplus_at, tail_at, heap_at, old_at, hash_at, bytes;
};

bool Grow(std::size_t* at, std::size_t bytes) {
    if (bytes > SIZE_MAX / 2 || *at > SIZE_MAX / 2 - bytes) return false;
    *at += RoundUp(bytes);
    return true;
}

int MakeLayout(std::size_t d, const veltrane_law* laws, const RuleSource* sources, std::size_t budget, Layout* lay) {
    lay->d = d;
    lay->budget = budget;
    if (budget > UINT32_MAX / 4 || budget > SIZE_MAX / 64 / (d + 8)) return VELTRANE_ETOOLARGE;
    lay->capacity = budget + 1;
    lay->slots = 1;
    while (lay->slots < 2 * lay->capacity) lay->slots *= 2;
    std::size_t at = 0, scratch = 0;
    lay->capped = false;
    for (std::size_t k = 0; k < d; ++k) {
        std::size_t j = 0;
        while (j < k && !SamePool(laws, sources, lay->owner[j], k)) ++j;
        lay->owner[k] = j < k ? lay->owner[j] : k;
        if (lay->owner[k] != k) {
            lay->plan[k] = lay->plan[lay->owner[k]];
            lay->pool_at[k] = lay->pool_at[lay->owner[k]];
            continue;
        }
        if (!PlanPool(sources[k], budget, &lay->plan[k])) return VELTRANE_EBADLAW;
        lay->capped = lay->capped || lay->plan[k].capped;
        lay->pool_at[k] = at;
        if (!Grow(&at, lay->plan[k].bytes)) return VELTRANE_ETOOLARGE;
        if (lay->plan[k].scratch > scratch) scratch = lay->plan[k].scratch;
    }
    lay->values_at = at;
    if (!Grow(&at, budget * sizeof(double))) return VELTRANE_ETOOLARGE;
    lay->rows_at = at;
    const std::size_t rows = budget * d * sizeof(double);
    if (!Grow(&at, rows > scratch ? rows : scratch)) return VELTRANE_ETOOLARGE;
    lay->diffs_at = at;
    std::size_t diffs = 0;
    for (std::size_t k = 0; k < d; ++k) {
        lay->diff_base[k] = diffs;
        diffs += 2 * lay->plan[k].largest;
    }
    if (diffs > SIZE_MAX / 2 / sizeof(Diff) || !Grow(&at, diffs * sizeof(Diff))) return VELTRANE_ETOOLARGE;
    const std::size_t c = lay->capacity;
    lay->levels_at = at;
    if (!Grow(&at, c * d)) return VELTRANE_ETOOLARGE;
    lay->start_at = at;
    if (!Grow(&at, c * sizeof(std::size_t))) return VELTRANE_ETOOLARGE;
    lay->surplus_at = at;
    if (!Grow(&at, c * sizeof(double))) return VELTRANE_ETOOLARGE;
    lay->tail_at = at;
    if (!Grow(&at, c * sizeof(double))) return VELTRANE_ETOOLARGE;
    lay->heap_at = at;
    if (!Grow(&at, c * sizeof(std::uint32_t))) return VELTRANE_ETOOLARGE;
    lay->old_at = at;
    if (!Grow(&at, c)) return VELTRANE_ETOOLARGE;
    lay->hash_at = at;
    if (!Grow(&at, lay->slots * sizeof(std::uint32_t))) return VELTRANE_ETOOLARGE;
    lay->bytes = at;
    return VELTRANE_OK;
}

class Engine {
   public:
    Engine(Run& run, const Layout& lay, unsigned char* base, const Pool* pools)
        : run_(run), r_(*run.result), d_(lay.d), lay_(lay), pools_(pools) {
        values_ = reinterpret_cast<double*>(base + lay.values_at);
        rows_ = reinterpret_cast<double*>(base + lay.rows_at);
        diffs_ = reinterpret_cast<Diff*>(base + lay.diffs_at);
        levels_ = base + lay.levels_at;
        start_ = reinterpret_cast<std::size_t*>(base + lay.start_at);
        surplus_ = reinterpret_cast<double*>(base + lay.surplus_at);
        tail_ = reinterpret_cast<double*>(base + lay.tail_at);
        heap_ = reinterpret_cast<std::uint32_t*>(base + lay.heap_at);
        old_ = base + lay.old_at;
        hash_ = reinterpret_cast<std::uint32_t*>(base + lay.hash_at);
        for (std::size_t s = 0; s < lay.slots; ++s) hash_[s] = kEmpty;
    }

    int Isotropic();
    int Adaptive();

   private:
    // The index store.
    const std::uint8_t* Levels(std::size_t id) const { return levels_ + id * d_; }
    std::size_t Slot(const std::uint8_t* key) const {
        std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
        for (std::size_t k = 0; k < d_; ++k) h = (h ^ key[k]) * 0x100000001b3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29)) & (lay_.slots - 1);
    }
    std::uint32_t Find(const std::uint8_t* key) const {
        for (std::size_t s = Slot(key);; s = (s + 1) & (lay_.slots - 1)) {
            const std::uint32_t id = hash_[s];
            if (id == kEmpty) return kEmpty;
            if (std::memcmp(Levels(id), key, d_) == 0) return id;
        }
    }
    // Takes key as index n_ (capacity checked by the caller).
    void Insert(const std::uint8_t* key) {
        std::memcpy(levels_ + n_ * d_, key, d_);
        std::size_t s = Slot(key);
        while (hash_[s] != kEmpty) s = (s + 1) & (lay_.slots - 1);
        hash_[s] = static_cast<std::uint32_t>(n_);
        old_[n_] = 0;
        ++n_;
    }
    // Removes the last index taken (the hash chains of earlier ones never
    // passed its slot, which was empty when they were placed).
    void RemoveLast() {
        --n_;
        const std::uint8_t* key = Levels(n_);
        std::size_t s = Slot(key);
        while (hash_[s] != n_) s = (s + 1) & (lay_.slots - 1);
        hash_[s] = kEmpty;
    }
    std::size_t BlockSize(const std::uint8_t* key) const {
        std::size_t n = 1;
        for (std::size_t k = 0; k < d_; ++k) {
            const std::size_t* size = pools_[k].size;
            n *= size[key[k]] - size[key[k] - 1];  // within the budget: checked as the step grows
            if (n > lay_.budget) return lay_.budget + 1;
        }
        return n;
    }

    // The surpluses expected beyond index id along direction k (i_k > 1):
    // with p = i - e_k and pp = i - 2 e_k, the rate rho = max(|D(i)|/|D(p)|,
    // |D(p)|/|D(pp)|) (at most kIndicatorRate) and the size max(|D(i)|,
    // min(|D(p)|/|D(pp)|, kIndicatorRate) |D(p)|) (what p's decay predicts,
    // so that a surplus small by chance is not believed); the surpluses that
    // follow i in that direction sum to size rho / (1 - rho).
    double DirectionTail(std::size_t id, std::size_t k) const;
    // What the pools' last levels leave out for good, the sum over the
    // dimensions whose last level some index has reached: with P(l) the
    // signed sum of the surpluses of the indices taken at level l of that
    // dimension (the one-dimensional surplus of level l applied to the rest
    // of the estimate, where the other dimensions' parts cancel as in Q),
    // the tail of P beyond the last level L read as DirectionTail reads
    // |D|: rate max(|P(L)|/|P(L-1)|, |P(L-1)|/|P(L-2)|), size
    // max(|P(L)|, min(|P(L-1)|/|P(L-2)|, kIndicatorRate) |P(L-1)|). A pool
    // of one level has no decay to read: |P(1)| itself; a pool whose levels
    // the budget ended leaves out what is unknown (HUGE_VAL).
    double Stranded() const;
    // The reason a run that cannot go on ends with: the levels where the
    // stranded tails alone pass the tolerance (no budget would bring the
    // error below them) and no pool was ended by the budget, else the
    // budget.
    int Shortfall() const {
        const double tolerance = std::fmax(run_.options.atol, run_.options.rtol * std::fabs(q_));
        return !lay_.capped && Stranded() > tolerance ? VELTRANE_EXPECT_LEVELS : VELTRANE_EXPECT_BUDGET;
    }

    // A step: the indices [first, n_) are taken; evaluates their blocks and
    // adds their surpluses, or undoes them (false, reason set) when the
    // budget does not hold them.
    int Step(std::size_t first, bool* fits);
    void WriteBlock(const std::uint8_t* key, double* rows) const;
    double SurplusOf(std::size_t id, double* absolute);
    bool Admissible(const std::uint8_t* key) const;

    // Takes every index not yet taken with sum_k g_k (i_k - 1) <= threshold,
    // in lexicographic order; overflow when the store is full.
    void TakeLayer(double threshold, const double* g, std::size_t k, double partial, std::uint8_t* key,
                   bool* overflow);

    // The heap of active indices, by indicator descending, the earlier first.
    bool Before(std::uint32_t a, std::uint32_t b) const {
        const double x = tail_[a], y = tail_[b];
        return x > y || (x == y && a < b);
    }
    void Push(std::uint32_t id);
    std::uint32_t Pop();

    bool Finish(double error, int fallback) { return Judge(run_, q_, error, RoundingFloor(absolute_), fallback); }

    // No index is left to take: the levels ran out, or the budget ended
    // them.
    int OutOfLevels() {
        if (r_.reason != VELTRANE_EXPECT_OUTSIDE)
            r_.reason = lay_.capped ? VELTRANE_EXPECT_BUDGET : VELTRANE_EXPECT_LEVELS;
        r_.converged = 0;
        return Ending(run_);
    }

    Run& run_;
    veltrane_expect_result& r_;
    std::size_t d_;
    const Layout& lay_;
    const Pool* pools_;
    double* values_;
    double* rows_;
    Diff* diffs_;
    std::uint8_t* levels_;
    std::size_t* start_;
    double* surplus_;
    double* tail_;  // the indicators: the surpluses expected beyond each index
    std::uint32_t* heap_;
    std::uint8_t* old_;
    std::uint32_t* hash_;
    std::size_t n_ = 0;      // indices taken
    std::size_t heap_n_ = 0;
    double q_ = 0.0;         // the estimate
    double absolute_ = 0.0;  // sum of |dw f| over every surplus
    // Per dimension, P(L), P(L-1), P(L-2) of Stranded (in the order the
    // indices were taken), and whether an index has reached level L.
    double last_[VELTRANE_XGRID_MAX_DIMENSION][3] = {};
    bool reached_[VELTRANE_XGRID_MAX_DIMENSION] = {};
    std::size_t top_ = 0;    // the largest sum_k (i_k - 1)
};

void Engine::WriteBlock(const std::uint8_t* key, double* rows) const {
    std::size_t lo[VELTRANE_XGRID_MAX_DIMENSION], hi[VELTRANE_XGRID_MAX_DIMENSION], p[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t k = 0; k < d_; ++k) {
        lo[k] = pools_[k].size[key[k] - 1];
        hi[k] = pools_[k].size[key[k]];
        p[k] = lo[k];
    }
    for (;;) {
        for (std::size_t k = 0; k < d_; ++k) *rows++ = pools_[k].x[p[k]];
        std::size_t k = d_;
        while (k-- > 0) {
            if (++p[k] < hi[k]) break;
            p[k] = lo[k];
        }
        if (k == SIZE_MAX) return;
    }
}

double Engine::SurplusOf(std::size_t id, double* absolute) {
    const std::uint8_t* key = Levels(id);
    Diff* list[VELTRANE_XGRID_MAX_DIMENSION];
    std::size_t length[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t k = 0; k < d_; ++k) {
        const Pool& pool = pools_[k];
        const std::size_t l = key[k];
        Diff* out = diffs_ + lay_.diff_base[k];
        list[k] = out;
        // Merge level l's entries (a) with level l - 1's (b) by pool node.
        std::size_t a = pool.entry[l], a_end = pool.entry[l + 1];
        std::size_t b = pool.entry[l - 1], b_end = pool.entry[l];
        if (l == 1) b = b_end;
        std::size_t n = 0;
        while (a < a_end || b < b_end) {
            std::uint32_t node;
            double dw;
            if (b == b_end || (a < a_end && pool.node[a] < pool.node[b])) {
                node = pool.node[a];
                dw = pool.weight[a++];
            } else if (a == a_end || pool.node[b] < pool.node[a]) {
                node = pool.node[b];
                dw = -pool.weight[b++];
            } else {
                node = pool.node[a];
                dw = pool.weight[a++] - pool.weight[b++];
            }
            if (dw == 0.0) continue;
            const std::uint8_t fl = pool.first[node];
            out[n].dw = dw;
            out[n].level = fl;
            out[n].offset = static_cast<std::uint32_t>(node - pool.size[fl - 1]);
            out[n].radix = static_cast<std::uint32_t>(pool.size[fl] - pool.size[fl - 1]);
            ++n;
        }
        length[k] = n;
        if (n == 0) {
            *absolute = 0.0;
            return 0.0;
        }
    }
    // The tensor sum, last dimension fastest. Prefix products of the
    // weights are kept per dimension (grouping fixed: ((dw_1 dw_2) dw_3)
    // ..., left to right), and the block is looked up again only when a
    // first level changes.
    std::size_t c[VELTRANE_XGRID_MAX_DIMENSION] = {};
    double prefix[VELTRANE_XGRID_MAX_DIMENSION];
    std::uint8_t fl[VELTRANE_XGRID_MAX_DIMENSION] = {};
    std::size_t from = 0;  // the first dimension whose entry changed
    std::size_t block = 0;
    bool lookup = true;
    double sum = 0.0, abs_sum = 0.0;
    for (;;) {
        for (std::size_t k = from; k < d_; ++k) {
            const Diff& e = list[k][c[k]];
            prefix[k] = k == 0 ? e.dw : prefix[k - 1] * e.dw;
            if (fl[k] != e.level) lookup = true;
            fl[k] = e.level;
        }
        if (lookup) {
            const std::uint32_t j = Find(fl);
            block = start_[j];  // j is in the set: it is downward closed
            lookup = false;
        }
        std::size_t offset = 0;
        for (std::size_t k = 0; k < d_; ++k) {
            const Diff& e = list[k][c[k]];
            offset = offset * e.radix + e.offset;
        }
        const double term = prefix[d_ - 1] * values_[block + offset];
        sum = sum + term;  // in tensor order
        abs_sum = abs_sum + std::fabs(term);
        std::size_t k = d_;
        while (k-- > 0) {
            if (++c[k] < length[k]) break;
            c[k] = 0;
        }
        if (k == SIZE_MAX) break;
        from = k;
    }
    *absolute = abs_sum;
    return sum;
}

double Engine::DirectionTail(std::size_t id, std::size_t k) const {
    std::uint8_t back[VELTRANE_XGRID_MAX_DIMENSION];
    std::memcpy(back, Levels(id), d_);
    const double magnitude = std::fabs(surplus_[id]);
    --back[k];
    const double parent = std::fabs(surplus_[Find(back)]);
    double rate = Ratio(magnitude, parent), size = magnitude;
    if (back[k] > 1) {
        --back[k];
        const double parent_rate = Ratio(parent, std::fabs(surplus_[Find(back)]));
        rate = std::fmax(rate, parent_rate);
        size = std::fmax(size, std::fmin(parent_rate, kIndicatorRate) * parent);
    }
    rate = std::fmin(rate, kIndicatorRate);
    return size * rate / (1.0 - rate);
}

double Engine::Stranded() const {
    double sum = 0.0;
    for (std::size_t k = 0; k < d_; ++k) {
        if (!reached_[k]) continue;
        if (lay_.plan[k].capped) return HUGE_VAL;  // levels beyond exist: their tail is unknown
        const double* p = last_[k];  // P(L), P(L-1), P(L-2)
        const double a = std::fabs(p[0]);
        if (pools_[k].levels == 1) {
            sum = sum + a;
            continue;
        }
        const double b = std::fabs(p[1]);
        double rate = Ratio(a, b), size = a;
        if (pools_[k].levels > 2) {
            const double parent_rate = Ratio(b, std::fabs(p[2]));
            rate = std::fmax(rate, parent_rate);
            size = std::fmax(size, std::fmin(parent_rate, kIndicatorRate) * b);
        }
        rate = std::fmin(rate, kIndicatorRate);
        sum = sum + size * rate / (1.0 - rate);  // in dimension order
    }
    return sum;
}

int Engine::Step(std::size_t first, bool* fits) {
    // The blocks' sizes, within the budget.
    std::size_t total = 0;
    *fits = true;
    for (std::size_t id = first; id < n_; ++id) {
        const std::size_t n = BlockSize(Levels(id));
        if (n > lay_.budget - total) {
            *fits = false;
            break;
        }
        total += n;
    }
    if (!*fits || !WithinBudget(run_, total)) {
        *fits = false;
        while (n_ > first) RemoveLast();
        if (r_.reason != VELTRANE_EXPECT_OUTSIDE) r_.reason = Shortfall();
        r_.converged = 0;
        return VELTRANE_OK;
    }
    const std::size_t base = r_.evaluations;
    std::size_t at = 0;
    for (std::size_t id = first; id < n_; ++id) {
        const std::uint8_t* key = Levels(id);
        start_[id] = base + at;
        WriteBlock(key, rows_ + at * d_);
        at += BlockSize(key);
        std::size_t s = 0;
        for (std::size_t k = 0; k < d_; ++k) s += key[k] - 1u;
        if (s > top_) top_ = s;
    }
    if (total > 0)
        if (const int s = Evaluate(run_, total, rows_, values_ + base)) return s;
    for (std::size_t id = first; id < n_; ++id) {
        double absolute = 0.0;
        surplus_[id] = SurplusOf(id, &absolute);
        q_ = q_ + surplus_[id];  // in the order the indices were taken
        absolute_ = absolute_ + absolute;
        const std::uint8_t* key = Levels(id);
        for (std::size_t k = 0; k < d_; ++k) {
            const std::size_t below = pools_[k].levels - key[k];
            if (below > 2) continue;
            last_[k][below] = last_[k][below] + surplus_[id];
            if (below == 0) reached_[k] = true;
        }
    }
    // The indicators: the error left beyond each index, the largest of
    // its directions' tails (DirectionTail); the first index, which has no
    // direction, keeps |D|.
    for (std::size_t id = first; id < n_; ++id) {
        double indicator = id == 0 ? std::fabs(surplus_[id]) : 0.0;
        for (std::size_t k = 0; k < d_; ++k)
            if (Levels(id)[k] > 1) indicator = std::fmax(indicator, DirectionTail(id, k));
        tail_[id] = indicator;
    }
    r_.indices = n_;
    r_.level = top_ + 1;
    return VELTRANE_OK;
}

void Engine::TakeLayer(double threshold, const double* g, std::size_t k, double partial, std::uint8_t* key,
                       bool* overflow) {
    if (*overflow) return;
    if (k == d_) {
        if (Find(key) != kEmpty) return;
        if (n_ == lay_.capacity) {
            *overflow = true;
            return;
        }
        Insert(key);
        return;
    }
    const std::size_t top = pools_[k].levels;
    for (std::size_t l = 1; l <= top; ++l) {
        const double s = l == 1 ? partial : partial + g[k] * static_cast<double>(l - 1);
        if (s > threshold) break;
        key[k] = static_cast<std::uint8_t>(l);
        TakeLayer(threshold, g, k + 1, s, key, overflow);
    }
}

// Isotropic steps until the tolerance, the budget or the levels end them.
int Engine::Isotropic() {
    double g[VELTRANE_XGRID_MAX_DIMENSION];
    const double* w = run_.options.weights;
    double least = 1.0;
    if (w != nullptr) {
        least = w[0];
        for (std::size_t k = 1; k < d_; ++k) least = std::fmin(least, w[k]);
    }
    double last = 0.0;  // sum_k g_k (L_k - 1): every index is taken once l - 1 reaches it
    for (std::size_t k = 0; k < d_; ++k) {
        g[k] = w == nullptr ? 1.0 : w[k] / least;
        last = last + g[k] * static_cast<double>(pools_[k].levels - 1);
    }
    double e[3] = {0.0, 0.0, 0.0};  // the last steps' changes, newest first
    std::size_t estimates = 0;
    std::uint8_t key[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t l = 1;; ++l) {
        const double threshold = static_cast<double>(l - 1);
        const std::size_t first = n_;
        bool overflow = false;
        TakeLayer(threshold, g, 0, 0.0, key, &overflow);
        if (overflow) {
            while (n_ > first) RemoveLast();
            if (r_.reason != VELTRANE_EXPECT_OUTSIDE) r_.reason = Shortfall();
            return Ending(run_);
        }
        if (n_ == first) {
            if (threshold >= last) break;  // every index is taken
            continue;
        }
        bool fits = true;
        if (const int s = Step(first, &fits)) return s;
        if (!fits) return Ending(run_);
        // The change a step brings is the sum of its surpluses, which may
        // cancel (either side of a kink): its size is taken as the sum of
        // their magnitudes.
        // An index at a dimension's last level is never refined there: its
        // tail along that dimension stays in the error (as in the adaptive
        // runs).
        double change = 0.0;
        for (std::size_t id = first; id < n_; ++id) change = change + std::fabs(surplus_[id]);
        e[2] = e[1];
        e[1] = e[0];
        e[0] = change;
        ++estimates;
        // The first step's change is the first estimate itself: two more
        // are needed. Once every index is taken, nothing but the stranded
        // tails is left out.
        const bool complete = threshold >= last;
        const double error =
            complete ? Stranded()
                     : estimates < 3
                           ? HUGE_VAL
                           : std::fmax(DifferencesError(e, estimates - 1 < 3 ? estimates - 1 : 3), Stranded());
        Finish(error, Shortfall());
        r_.level = l;
        const bool done = r_.converged != 0;
        if (r_.calls > 0 && r_.evaluations > 0)
            if (const int s = Progress(run_)) return s;
        if (done) return VELTRANE_OK;
        if (complete) break;
    }
    return OutOfLevels();
}

void Engine::Push(std::uint32_t id) {
    std::size_t i = heap_n_++;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Before(id, heap_[parent])) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = id;
}

std::uint32_t Engine::Pop() {
    const std::uint32_t top = heap_[0];
    const std::uint32_t last = heap_[--heap_n_];
    std::size_t i = 0;
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= heap_n_) break;
        if (child + 1 < heap_n_ && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], last)) break;
        heap_[i] = heap_[child];
        i = child;
    }
    if (heap_n_ > 0) heap_[i] = last;
    return top;
}

bool Engine::Admissible(const std::uint8_t* key) const {
    std::uint8_t back[VELTRANE_XGRID_MAX_DIMENSION];
    std::memcpy(back, key, d_);
    for (std::size_t m = 0; m < d_; ++m) {
        if (key[m] == 1) continue;
        back[m] = static_cast<std::uint8_t>(key[m] - 1);
        const std::uint32_t id = Find(back);
        back[m] = key[m];
        if (id == kEmpty || !old_[id]) return false;
    }
    return true;
}

int Engine::Adaptive() {
    // The warm-up: the isotropic steps 1 .. kWarmUp.
    std::uint8_t key[VELTRANE_XGRID_MAX_DIMENSION];
    double ones[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t k = 0; k < d_; ++k) ones[k] = 1.0;
    // The history the error reads: the change of the estimate over each
    // of the last three steps, and the estimates at every doubling of the
    // evaluations (the checkpoints, newest first).
    double increments[3] = {0.0, 0.0, 0.0};
    double checkpoints[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t checkpointed = 0, next_checkpoint = 0;
    const auto stepped = [&](double before) {
        increments[2] = increments[1];
        increments[1] = increments[0];
        increments[0] = std::fabs(q_ - before);
        if (r_.evaluations >= next_checkpoint) {
            for (std::size_t j = 3; j > 0; --j) checkpoints[j] = checkpoints[j - 1];
            checkpoints[0] = q_;
            ++checkpointed;
            next_checkpoint = 2 * r_.evaluations;
        }
    };
    const auto error = [&]() {
        // Once no index is active, every index the pools allow is taken:
        // nothing but the stranded tails is left out.
        if (heap_n_ == 0) return Stranded();
        if (checkpointed < kCheckpoints) return HUGE_VAL;  // nothing yet to judge by
        double e = Stranded();
        for (std::size_t i = 0; i < heap_n_; ++i) e = e + tail_[heap_[i]];  // in heap order
        e = std::fmax(e, std::fmax(increments[0], std::fmax(increments[1], increments[2])));
        return std::fmax(e, ExtrapolatedError(checkpoints, checkpointed < 4 ? checkpointed : 4));
    };
    std::size_t layer_first = 0;
    for (std::size_t l = 1; l <= kWarmUp; ++l) {
        const double before = q_;
        const std::size_t first = n_;
        bool overflow = false;
        TakeLayer(static_cast<double>(l - 1), ones, 0, 0.0, key, &overflow);
        if (overflow) {
            while (n_ > first) RemoveLast();
            if (r_.reason != VELTRANE_EXPECT_OUTSIDE) r_.reason = Shortfall();
            return Ending(run_);
        }
        if (n_ == first) break;  // no level l in any dimension
        bool fits = true;
        if (const int s = Step(first, &fits)) return s;
        if (!fits) return Ending(run_);
        layer_first = first;
        if (l == kWarmUp) stepped(before);  // the first checkpoint
        r_.value = q_;
        r_.error = HUGE_VAL;
        r_.reason = VELTRANE_EXPECT_BUDGET;
        if (const int s = Progress(run_)) return s;
    }
    // The last warm-up layer is active, the rest old.
    for (std::size_t id = 0; id < n_; ++id) {
        if (id >= layer_first) Push(static_cast<std::uint32_t>(id));
        else old_[id] = 1;
    }
    for (;;) {
        if (Finish(error(), Shortfall())) return VELTRANE_OK;
        if (heap_n_ == 0) break;
        // The next step: the forward neighbours of the first active index.
        const std::uint32_t id = heap_[0];
        old_[id] = 1;
        // An index at the last level of a dimension cannot be refined
        // there: its tail along that dimension stays in the error for good.
        const std::size_t first = n_;
        bool overflow = false;
        for (std::size_t k = 0; k < d_ && !overflow; ++k) {
            std::memcpy(key, Levels(id), d_);
            if (key[k] >= pools_[k].levels) continue;
            ++key[k];
            if (Find(key) != kEmpty || !Admissible(key)) continue;
            if (n_ == lay_.capacity) {
                overflow = true;
                break;
            }
            Insert(key);
        }
        if (overflow) {
            while (n_ > first) RemoveLast();
            old_[id] = 0;
            if (r_.reason != VELTRANE_EXPECT_OUTSIDE) r_.reason = Shortfall();
            return Ending(run_);
        }
        const double before = q_;
        const std::size_t evaluated = r_.evaluations;
        if (n_ > first) {
            bool fits = true;
            if (const int s = Step(first, &fits)) return s;
            if (!fits) {
                old_[id] = 0;
                return Ending(run_);
            }
        }
        Pop();
        for (std::size_t j = first; j < n_; ++j) Push(static_cast<std::uint32_t>(j));
        if (n_ > first) stepped(before);
        if (r_.evaluations > evaluated) {
            Finish(error(), Shortfall());
            if (const int s = Progress(run_)) return s;
        }
    }
    return OutOfLevels();
}

}  // namespace

int SurplusSize(std::size_t d, const veltrane_law* laws, const RuleSource* sources, std::size_t budget,
                std::size_t* bytes) {
    Layout lay;
    if (const int s = MakeLayout(d, laws, sources, budget, &lay)) return s;
    *bytes = lay.bytes;
    return VELTRANE_OK;
}

int Surplus(Run& run, const veltrane_law* laws, const RuleSource* sources, void* work) {
    Layout lay;
    if (const int s = MakeLayout(run.d, laws, sources, run.options.max_evaluations, &lay)) return s;
    unsigned char* base = static_cast<unsigned char*>(work);
    Pool pools[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t k = 0; k < run.d; ++k) {
        if (lay.owner[k] != k) {
            pools[k] = pools[lay.owner[k]];
            continue;
        }
        if (const int s = BuildPool(sources[k], laws[k], lay.plan[k], base + lay.pool_at[k], base + lay.rows_at,
                                    &pools[k]))
            return s;
    }
    Engine engine(run, lay, base, pools);
    return run.options.refinement == VELTRANE_REFINE_ADAPTIVE ? engine.Adaptive() : engine.Isotropic();
}

}  // namespace grids
}  // namespace veltrane
