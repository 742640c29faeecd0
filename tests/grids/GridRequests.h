// The grids every host builds for the cross-host bit comparison
// (data/grids_bits.txt): the same requests in C++, Python and R.
#ifndef VELTRANE_TESTS_GRIDS_GRIDREQUESTS_H
#define VELTRANE_TESTS_GRIDS_GRIDREQUESTS_H

#include <vector>

#include "veltrane_grids.hpp"

namespace veltrane_test {

// Three laws of a model: beta(2, 5) on [-1, 3], gamma(0.7) with scale 2,
// normal N(1, 2^2).
inline std::vector<veltrane_law> ModelLaws() {
    return {veltrane::law::beta(2.0, 5.0, -1.0, 4.0), veltrane::law::gamma(0.7, 0.0, 2.0),
            veltrane::law::norm(1.0, 2.0)};
}

struct NamedGrid {
    const char* name;
    veltrane::Grid grid;
};

inline std::vector<NamedGrid> BitGrids() {
    return {
        {"smolyak3", veltrane::smolyak(ModelLaws(), 3)},
        {"anisotropic", veltrane::smolyak(ModelLaws(), {4, 2, 3})},
        {"product", veltrane::product(ModelLaws(), {2, 3, 2})},
        {"mvnorm", veltrane::mvnorm_smolyak({1.0, -2.0}, {4.0, 1.2, 1.2, 2.0}, 3)},
    };
}

}  // namespace veltrane_test

#endif
