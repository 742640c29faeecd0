// The Genz-Keister sequence of the normal law, in T (weight e^(-t^2)): the
// one-node rule at 0 and its Kronrod-Patterson extensions to 3, 9, 19 and
// 35 nodes, each level of n + m nodes adding the roots of the monic E of
// degree m orthogonal, against P e^(-t^2) (P the previous level's node
// polynomial), to every polynomial of degree below m; degrees 1, 5, 15, 29,
// 51. It ends there: of the extensions of the 35 nodes by an even number m
// of nodes (m <= 40), those by 2 and 4 have real nodes but a lower degree
// than level 5's (35 + 2m - 1 + 1: 39, 43) and every other has complex
// nodes; NestedLevels is 5. Level 4 (19 nodes) has two negative weights (the
// least -0.00634), every other level is positive.
//
// Values from tools/nested/gen_nested.py, rounded to nearest once.
#include "GenzKeisterTable.h"
#include "NestedSequences.h"

namespace veltrane {
namespace grids {

const TabulatedSequence& GenzKeister() { return genz_keister::kSequence; }

}  // namespace grids
}  // namespace veltrane
