// Comparison of computed rules with the high-precision references of
// tests/data, in units in the last place.
#ifndef VELTRANE_TESTS_SUPPORT_ACCURACY_H
#define VELTRANE_TESTS_SUPPORT_ACCURACY_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/accuracy_bounds.h"
#include "support/reference_rules.h"
#include "support/ulps.h"

namespace veltrane_test {

inline std::vector<ReferenceRule> Load(const char* file) {
    return LoadReferenceRules(std::string(VELTRANE_TEST_DATA_DIR) + "/" + file);
}

// The worst errors seen, for the summary line a test prints at its end.
struct Worst {
    double node = 0.0, weight = 0.0;
    void Print(const char* what) const {
        std::printf("[ accuracy ] %-28s worst node %5.1f ulps, worst weight %6.1f ulps\n", what, node, weight);
    }
};

inline void ExpectNode(double got, double want, const Tolerance& t, Worst* worst, const char* what, int index) {
    const double d = UlpDistance(got, want);
    worst->node = std::max(worst->node, d);
    EXPECT_LE(d, t.node) << what << " " << index << ": " << got << " vs " << want;
}

inline void ExpectWeight(double got, double want, const Tolerance& t, Worst* worst, const char* what, int index) {
    if (!(want >= DBL_MIN)) return;  // below the normal range: not promised to ulps
    const double d = UlpDistance(got, want);
    worst->weight = std::max(worst->weight, d);
    EXPECT_LE(d, t.weight) << what << " " << index << ": " << got << " vs " << want;
}

}  // namespace veltrane_test

#endif
