// The isotropic sparse grids' sizes (IsotropicLevels.h).
#include "IsotropicLevels.h"

namespace veltrane {
namespace grids {

int IsotropicSize(std::size_t d, const veltrane_law* laws, std::size_t level, std::size_t* bound, std::size_t* work) {
    std::size_t levels[VELTRANE_XGRID_MAX_DIMENSION];
    for (std::size_t k = 0; k < d; ++k) levels[k] = level;
    return veltrane_xgrid_size(d, laws, levels, VELTRANE_XGRID_SMOLYAK, bound, work);
}

int LargestIsotropicLevel(std::size_t d, const veltrane_law* laws, std::size_t max_level, std::size_t limit,
                          std::size_t* level) {
    std::size_t bound = 0, work = 0;
    // Level 1 is queried before the search so that its errors reach the caller; its bound is not
    // compared with limit, so level 1 stands even when limit is 0.
    if (const int s = IsotropicSize(d, laws, 1, &bound, &work)) return s;
    std::size_t l = 1;
    while (l < max_level) {
        const int s = IsotropicSize(d, laws, l + 1, &bound, &work);
        // The first level over the limit ends the search: if 2 and 3 fit and 4 does not, l stays
        // 3.
        if (s == VELTRANE_ETOOLARGE || (s == VELTRANE_OK && bound > limit)) break;
        // Any other status leaves *level unwritten.
        if (s) return s;
        ++l;
    }
    *level = l;
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
