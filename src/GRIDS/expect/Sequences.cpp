// A dimension's rules for an expectation, and their pool (Sequences.h).
//
// The pool is built level by level. Each node of level l is mapped to X
// and looked up among the pool's nodes by binary search in a sorted copy
// of their X (scratch): an equal X is that pool node, a new X a new pool
// node, appended in the order the rule gives it (so a nested source's new
// nodes keep their order of first appearance). A node of weight exactly 0
// adds nothing to any sum: it makes no pool node and no entry, so f is
// never asked for it. The entries of a level are then sorted by pool
// node, entries of one node (two nodes of the rule that round to one X)
// merged by adding their weights in the rule's order.
#include "Sequences.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GRIDS/GridLaws.h"
#include "GRIDS/nested/NestedRules.h"

namespace veltrane {
namespace grids {
namespace {

std::size_t RoundUp(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

// A law's own sources: its nested sequence, or its Gauss rules.
std::size_t NestedCountOf(const void* self, std::size_t level) {
    return NestedCount(*static_cast<const veltrane_law*>(self), level);
}
std::size_t NestedWorkOf(const void* self, std::size_t level) {
    return NestedWorkSize(*static_cast<const veltrane_law*>(self), level);
}
int NestedRuleOf(const void* self, std::size_t level, double* t, double* w, void* work, std::size_t work_size) {
    return NestedRule(*static_cast<const veltrane_law*>(self), level, t, w, work, work_size);
}
std::size_t GaussCount(const void*, std::size_t level) { return level; }
std::size_t GaussWork(const void*, std::size_t) { return 0; }
int GaussRule(const void* self, std::size_t level, double* t, double* w, void*, std::size_t) {
    return LawRule(*static_cast<const veltrane_law*>(self), level, t, w);
}

}  // namespace

RuleSource LawSource(const veltrane_law* law, int rule) {
    if (rule == VELTRANE_XGRID_NESTED) {
        const std::size_t levels = NestedLevels(*law);
        if (levels > 0) return RuleSource{law, levels, NestedCountOf, NestedWorkOf, NestedRuleOf};
    }
    return RuleSource{law, kMaxExpectLevel, GaussCount, GaussWork, GaussRule};
}

bool PlanPool(const RuleSource& source, std::size_t max_nodes, PoolPlan* plan) {
    std::size_t levels = 0, entries = 0, largest = 0, previous = 0;
    const std::size_t top = std::min(source.levels, kMaxExpectLevel);
    plan->capped = false;
    for (std::size_t l = 1; l <= top; ++l) {
        const std::size_t n = source.count(source.self, l);
        if (n > max_nodes && n > previous) plan->capped = true;
        if (n == 0 || n > max_nodes || n <= previous || n > UINT32_MAX) break;
        if (entries > SIZE_MAX / 64 - n) return false;
        levels = l;
        entries += n;
        largest = n;
        previous = n;
    }
    if (levels == 0) return false;
    plan->levels = levels;
    plan->entries = entries;
    plan->largest = largest;
    // x and weight (entries doubles each), size and entry (levels + 2
    // words each), node (entries 32-bit), first (entries bytes).
    plan->bytes = entries * 2 * sizeof(double) + (levels + 2) * 2 * sizeof(std::size_t) +
                  RoundUp(entries * sizeof(std::uint32_t)) + RoundUp(entries);
    // The rule's t and w (largest each), the sorted X and their pool
    // nodes (entries each), the source's workspace.
    const std::size_t work = source.work_size(source.self, levels);
    if (work > SIZE_MAX / 2) return false;
    plan->scratch = largest * 2 * sizeof(double) + entries * sizeof(double) +
                    RoundUp(entries * sizeof(std::uint32_t)) + RoundUp(work);
    return true;
}

int BuildPool(const RuleSource& source, const veltrane_law& law, const PoolPlan& plan, void* storage, void* scratch,
              Pool* pool) {
    const std::size_t levels = plan.levels, entries = plan.entries;
    double* x = static_cast<double*>(storage);
    double* weight = x + entries;
    std::size_t* size = reinterpret_cast<std::size_t*>(weight + entries);
    std::size_t* entry = size + (levels + 2);
    std::uint32_t* node = reinterpret_cast<std::uint32_t*>(entry + (levels + 2));
    std::uint8_t* first = reinterpret_cast<std::uint8_t*>(node) + RoundUp(entries * sizeof(std::uint32_t));

    double* t = static_cast<double*>(scratch);
    double* w = t + plan.largest;
    double* sorted_x = w + plan.largest;
    std::uint32_t* sorted_node = reinterpret_cast<std::uint32_t*>(sorted_x + entries);
    void* work = reinterpret_cast<unsigned char*>(sorted_node) + RoundUp(entries * sizeof(std::uint32_t));
    const std::size_t work_size = source.work_size(source.self, levels);

    std::size_t pooled = 0, at = 0;
    size[0] = 0;
    entry[0] = entry[1] = 0;
    for (std::size_t l = 1; l <= levels; ++l) {
        const std::size_t n = source.count(source.self, l);
        if (const int s = source.rule(source.self, l, t, w, work, work_size)) return s;
        const std::size_t begin = at;
        for (std::size_t i = 0; i < n; ++i) {
            if (w[i] == 0.0) continue;
            const double xi = LawNode(law, t[i]);
            if (!std::isfinite(xi)) return VELTRANE_EBADLAW;
            double* end = sorted_x + pooled;
            double* hit = std::lower_bound(sorted_x, end, xi);
            std::uint32_t p;
            if (hit != end && *hit == xi) {
                p = sorted_node[hit - sorted_x];
            } else {
                // A new pool node, kept in the sorted copy by insertion.
                p = static_cast<std::uint32_t>(pooled);
                const std::size_t k = static_cast<std::size_t>(hit - sorted_x);
                std::memmove(sorted_x + k + 1, sorted_x + k, (pooled - k) * sizeof(double));
                std::memmove(sorted_node + k + 1, sorted_node + k, (pooled - k) * sizeof(std::uint32_t));
                sorted_x[k] = xi;
                sorted_node[k] = p;
                x[pooled] = xi;
                first[pooled] = static_cast<std::uint8_t>(l);
                ++pooled;
            }
            node[at] = p;
            weight[at] = w[i];
            ++at;
        }
        // Sort the level's entries by pool node (insertion: stable, so
        // entries of one node stay in the rule's order), then merge them.
        for (std::size_t i = begin + 1; i < at; ++i) {
            const std::uint32_t pn = node[i];
            const double pw = weight[i];
            std::size_t j = i;
            for (; j > begin && node[j - 1] > pn; --j) {
                node[j] = node[j - 1];
                weight[j] = weight[j - 1];
            }
            node[j] = pn;
            weight[j] = pw;
        }
        std::size_t kept = begin;
        for (std::size_t i = begin; i < at; ++i) {
            if (kept > begin && node[kept - 1] == node[i]) {
                weight[kept - 1] = weight[kept - 1] + weight[i];  // in the rule's order
            } else {
                node[kept] = node[i];
                weight[kept++] = weight[i];
            }
        }
        at = kept;
        size[l] = pooled;
        entry[l + 1] = at;
    }
    pool->levels = levels;
    pool->x = x;
    pool->first = first;
    pool->size = size;
    pool->entry = entry;
    pool->node = node;
    pool->weight = weight;
    pool->largest = plan.largest;
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
