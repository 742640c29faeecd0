// The Gauss-Patterson sequence of the uniform law, in T on [-1, 1] (weight
// 1/2): the one-node rule at 0 and its Kronrod-Patterson extensions, level
// l + 1 adding n + 1 nodes to the n = 2^l - 1 of level l, one between each
// two neighbours of {-1, nodes, 1}: 2^l - 1 nodes of degree 3 2^(l-1) - 1
// from level 2 on (1, 5, 11, 23, 47, 95, 191, 383), every weight positive. Level 2 is the
// three-node Gauss-Legendre rule.
//
// Values from tools/nested/gen_nested.py, rounded to nearest once.
#include "GaussPattersonTable.h"
#include "NestedSequences.h"

namespace veltrane {
namespace grids {

const TabulatedSequence& GaussPatterson() { return gauss_patterson::kSequence; }

}  // namespace grids
}  // namespace veltrane
