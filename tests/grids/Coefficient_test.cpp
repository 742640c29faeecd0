// The combination coefficients and the count of term nodes against a
// plain walk: every subset of the movable steps counted one by one (the
// alternating recursion), every index of the set visited, on index sets
// small enough to walk; and the size query's answer, without walking, on
// sets far too large to walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GRIDS/IndexSet.h"
#include "veltrane_grids.h"

namespace {

using veltrane::grids::IndexSet;

// The alternating count of the subsets of steps[j..] (suffix[j] their sum)
// that fit in s, subset by subset.
std::int64_t Subsets(const std::vector<std::uint64_t>& steps, const std::vector<std::uint64_t>& suffix, std::size_t j,
                     std::uint64_t s) {
    if (j == steps.size()) return 1;
    if (suffix[j] <= s) return 0;
    std::int64_t c = Subsets(steps, suffix, j + 1, s);
    if (steps[j] <= s) c -= Subsets(steps, suffix, j + 1, s - steps[j]);
    return c;
}

std::int64_t OracleCoefficient(const IndexSet& set, std::uint64_t s) {
    std::vector<std::uint64_t> steps;
    for (std::size_t k = 0; k < set.d; ++k)
        if (set.step[k] != 0) steps.push_back(set.step[k]);
    std::vector<std::uint64_t> suffix(steps.size() + 1, 0);
    for (std::size_t j = steps.size(); j-- > 0;) suffix[j] = suffix[j + 1] + steps[j];
    return Subsets(steps, suffix, 0, s);
}

// sum over every index of I with a coefficient other than 0 of prod_k i_k.
void Walk(const IndexSet& set, std::size_t k, std::uint64_t used, std::uint64_t nodes, std::uint64_t* count) {
    if (k == set.d) {
        if (OracleCoefficient(set, set.budget - used) != 0) *count += nodes;
        return;
    }
    for (std::uint64_t l = 1;; ++l) {
        Walk(set, k + 1, used, nodes * l, count);
        if (set.step[k] == 0 || set.budget - used < set.step[k]) return;
        used += set.step[k];
    }
}

IndexSet Sparse(const std::vector<std::size_t>& levels) {
    IndexSet set;
    EXPECT_EQ(veltrane::grids::MakeIndexSet(levels.size(), levels.data(), VELTRANE_XGRID_SMOLYAK, &set), VELTRANE_OK);
    return set;
}

// Equal steps, two and three distinct steps with repeats, steps that divide
// each other and that do not, dimensions held at 1 among them.
const std::vector<std::vector<std::size_t>> kSets = {
    {1},          {4},          {3, 3, 3},          {2, 3},          {3, 4, 3, 4},       {2, 5, 1, 3},
    {7, 2, 2, 2}, {5, 6, 5, 6, 5}, {2, 3, 4, 5, 6}, {1, 4, 1, 7, 1}, {9, 3, 9, 3, 2, 2}, {4, 4, 4, 4, 4, 4, 2},
    {3, 7, 11},   {6, 4, 3, 2, 6, 4, 3, 2},
    // budgets P not dividing the lower bound's 256 units
    {4, 4, 4, 6, 6, 6, 2, 2}, {8, 10, 12, 14}, {4, 6, 8, 4, 6, 8}, {30, 29, 28}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 6},
};

TEST(Coefficient, EqualsTheSubsetCountAtEverySlack) {
    for (const auto& levels : kSets) {
        const IndexSet set = Sparse(levels);
        for (std::uint64_t s = 0; s <= set.budget; ++s)
            ASSERT_EQ(veltrane::grids::Coefficient(set, s), OracleCoefficient(set, s))
                << "levels[0] " << levels[0] << " d " << levels.size() << " slack " << s;
    }
}

TEST(Coefficient, TermNodesEqualTheWalk) {
    for (const auto& levels : kSets) {
        const IndexSet set = Sparse(levels);
        std::uint64_t want = 0, got = 0;
        Walk(set, 0, 0, 1, &want);
        ASSERT_TRUE(veltrane::grids::CountTermNodes(set, UINT32_MAX, &got));
        EXPECT_EQ(got, want) << "levels[0] " << levels[0] << " d " << levels.size();
        // The limit is the count itself: admitted; one less: refused.
        EXPECT_TRUE(veltrane::grids::CountTermNodes(set, want, &got));
        EXPECT_FALSE(veltrane::grids::CountTermNodes(set, want - 1, &got));
    }
}

// Sets whose indices number some 10^12, which the size query answers
// without walking them: refused (more than 2^32 - 1 term nodes) or not.
TEST(Coefficient, LargeSetsAnsweredWithoutAWalk) {
    struct Case {
        std::vector<std::size_t> levels;
        int status;
    };
    std::vector<Case> cases;
    std::vector<std::size_t> alternate(64), rising(64, 1), forty(40);
    for (std::size_t k = 0; k < 64; ++k) alternate[k] = 11 + k % 2;
    for (std::size_t k = 0; k < 28; ++k) rising[k] = 2 + k;  // 2 ... 29, then 1
    for (std::size_t k = 0; k < 40; ++k) forty[k] = 9 + k % 2;
    cases.push_back({alternate, VELTRANE_ETOOLARGE});
    cases.push_back({rising, VELTRANE_ETOOLARGE});
    cases.push_back({forty, VELTRANE_ETOOLARGE});
    for (std::size_t k = 0; k < 40; ++k) forty[k] = 3 + k % 2;
    cases.push_back({forty, VELTRANE_OK});
    // Within the limit but close to it (some 3.6e9 term nodes), with 15
    // distinct levels: admitted, so neither lower bound overstates.
    cases.push_back({{1, 1, 1, 1, 1, 9, 1, 1, 1, 5, 1, 1, 21, 5, 1, 18, 15, 3, 23, 1,
                      11, 1, 1, 1, 1, 1, 6, 7, 1, 28, 1, 1, 1, 16, 1, 4, 1, 22, 1},
                     VELTRANE_OK});
    for (const Case& c : cases) {
        const std::vector<veltrane_law> laws(c.levels.size(), veltrane_law{VELTRANE_LAW_UNIFORM, 0, 0, 0, 1});
        std::size_t bound = 0, work = 0;
        EXPECT_EQ(veltrane_xgrid_size(c.levels.size(), laws.data(), c.levels.data(), VELTRANE_XGRID_SMOLYAK, &bound,
                                      &work),
                  c.status)
            << "d " << c.levels.size() << " levels[0] " << c.levels[0];
    }
}

}  // namespace
