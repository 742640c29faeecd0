// The one-dimensional side of an expectation: where a dimension's rules of
// levels 1, 2, ... come from, and the pool they are read from once built.
//
// A source gives the rules of a law's T, level by level (NestedRules.h for
// a law's nested sequence, the Gauss rules of GridLaws.h otherwise); tests
// give sources of their own. The pool holds every node of levels 1..L once,
// mapped to X, in order of first appearance, and each level as a list of
// (pool node, weight) sorted by pool node. A node of level l that is equal
// (==, in X) to a node of an earlier level is that node: for a nested source
// every node of level l - 1 recurs in level l, for Gauss rules only a
// symmetric law's centre does. first[p] is the level where node p first
// appears, and size[l] the number of pool nodes of levels 1..l, so the
// nodes first appearing at level l are p in [size[l-1], size[l]).
#ifndef VELTRANE_GRIDS_EXPECT_SEQUENCES_H
#define VELTRANE_GRIDS_EXPECT_SEQUENCES_H

#include <cstddef>
#include <cstdint>

#include "veltrane_grids.h"

namespace veltrane {
namespace grids {

// The most levels an expectation takes in one dimension (levels are stored
// in one byte per dimension).
constexpr std::size_t kMaxExpectLevel = 64;

struct RuleSource {
    const void* self;
    // Levels offered (the source's own limit; 0: none).
    std::size_t levels;
    // The node count of level l, 1 <= l <= levels.
    std::size_t (*count)(const void* self, std::size_t level);
    // Bytes of workspace rule needs for levels up to level.
    std::size_t (*work_size)(const void* self, std::size_t level);
    // Level l's nodes t and weights w (count entries each): a status.
    int (*rule)(const void* self, std::size_t level, double* t, double* w, void* work, std::size_t work_size);
};

// The source of a law's rules: its nested sequence where rule is
// VELTRANE_XGRID_NESTED and the law offers one, else its Gauss rules of l
// nodes at level l, levels 1..kMaxExpectLevel. law must outlive the source
// and have passed CheckLaw.
RuleSource LawSource(const veltrane_law* law, int rule);

struct Pool {
    std::size_t levels;            // L
    const double* x;               // X of pool node p, p < size[L]
    const std::uint8_t* first;     // first level of pool node p
    const std::size_t* size;       // size[l], l = 0..L (size[0] = 0)
    const std::size_t* entry;      // level l's entries are [entry[l], entry[l+1]), l = 1..L
    const std::uint32_t* node;     // the pool node of an entry
    const double* weight;          // its weight at that level
    std::size_t largest;           // the most entries of any level
};

// The levels a pool takes from a source within a budget of max_nodes
// distinct nodes: levels 1..L, the largest L <= min(levels,
// kMaxExpectLevel) with count(L) <= max_nodes and every count above the
// one before. Bytes the pool needs for them and the scratch its build
// needs.
struct PoolPlan {
    std::size_t levels;
    std::size_t entries;  // sum of the levels' counts: a bound on the pool size
    std::size_t largest;
    std::size_t bytes;    // the pool's storage
    std::size_t scratch;  // the build's scratch (rule nodes, weights, the source's workspace)
    bool capped;          // the budget, not the source, ended the levels
};
bool PlanPool(const RuleSource& source, std::size_t max_nodes, PoolPlan* plan);

// Builds the pool in storage (plan.bytes, aligned for double) with scratch
// (plan.scratch bytes): a status (a rule builder's, or VELTRANE_EBADLAW
// where a node X is not finite).
int BuildPool(const RuleSource& source, const veltrane_law& law, const PoolPlan& plan, void* storage, void* scratch,
              Pool* pool);

}  // namespace grids
}  // namespace veltrane

#endif
