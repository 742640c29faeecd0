// The nested sequences of the laws (NestedRules.h). No law offers one yet.
#include "NestedRules.h"

namespace veltrane {
namespace grids {

std::size_t NestedLevels(const veltrane_law&) { return 0; }

std::size_t NestedCount(const veltrane_law&, std::size_t) { return 0; }

std::size_t NestedWorkSize(const veltrane_law&, std::size_t) { return 0; }

int NestedRule(const veltrane_law&, std::size_t, double*, double*, void*, std::size_t) { return VELTRANE_EBADLEVEL; }

}  // namespace grids
}  // namespace veltrane
