// Loader for the high-precision reference rules in tests/data/ref_*.txt,
// written by tools/gen_reference.py.
#ifndef VELTRANE_TESTS_REFERENCE_RULES_H
#define VELTRANE_TESTS_REFERENCE_RULES_H

#include <string>
#include <vector>

namespace veltrane_test {

// One node of a reference rule. index is the 0-based position of the node in
// the ascending rule; x is t/(1-t) for jacobi rules and equals node otherwise.
// Weights below the double range read as 0 (or a subnormal), as strtod gives.
struct ReferenceNode {
  int index;
  double node;
  double x;
  double weight;
};

struct ReferenceRule {
  std::string kind;  // jacobi, laguerre, radau_jacobi, lobatto_jacobi, hermite, radau_laguerre
  int n;             // number of free nodes of the rule
  double alpha;
  double beta;                       // 0 for kinds without beta
  std::vector<double> fixed;         // w0 (radau_*), w0 w1 (lobatto_jacobi), else empty
  std::vector<ReferenceNode> nodes;  // ascending by index; may be a subset of the n nodes
};

// Reads every rule of a reference file. Throws std::runtime_error naming the
// file and line when the file cannot be read or is malformed.
std::vector<ReferenceRule> LoadReferenceRules(const std::string& path);

}  // namespace veltrane_test

#endif  // VELTRANE_TESTS_REFERENCE_RULES_H
