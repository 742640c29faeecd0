// The references of tests/data/ref_recurrence.txt
// (tools/laws/gen_recurrence_reference.py) and the comparison of a rule
// with one, for the tests of LAWS/.
#ifndef VELTRANE_TESTS_LAWS_RECURRENCEREFERENCE_H
#define VELTRANE_TESTS_LAWS_RECURRENCEREFERENCE_H

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veltrane_test {

// The accuracy promised for a rule of given coefficients (veltrane_recurrence.h).
constexpr double kLawNodeUlps = 32.0;
constexpr double kLawWeightUlpsPerNode = 8.0;

struct Rule {
    std::vector<double> x, w;
};

struct CoefficientSet {
    std::vector<double> alpha, beta;
};

struct ReferenceFile {
    std::map<std::string, CoefficientSet> sets;
    std::map<std::string, Rule> rules;  // "set hermite 200", "discrete sample 4", "mixture three 8"
    std::map<std::string, std::vector<std::pair<double, double>>> discrete_coefficients;  // "4"
    std::vector<double> points, probs;                                                   // the discrete law
    std::vector<double> mixture_probs;
    std::vector<size_t> mixture_counts;
    std::vector<double> mixture_nodes, mixture_weights;
};

// The file, read once.
const ReferenceFile& RecurrenceReferences();

// The largest node and weight errors in ulps (weights: every reference
// weight that is a normal double).
struct Errors {
    double node = 0.0, weight = 0.0;
};
Errors Compare(const Rule& got, const Rule& ref);

// Compare, held to the bounds of a rule of given coefficients
// (kLawNodeUlps, kLawWeightUlpsPerNode n), the errors printed under name.
void ExpectWithinLawBounds(const std::string& name, const Rule& got, const Rule& ref);

}  // namespace veltrane_test

#endif
