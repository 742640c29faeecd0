// The references of the named laws (tests/data/ref_law_coefficients.txt and
// tests/data/ref_laws.txt, written by tools/laws/gen_law_reference.py): each
// law's parameters as the hex doubles the generator used, and its
// coefficients or rules at about 36 digits, read into double-double.
#ifndef VELTRANE_TESTS_LAWS_LAWREFERENCE_H
#define VELTRANE_TESTS_LAWS_LAWREFERENCE_H

#include <string>
#include <vector>

#include "SPECIAL/DoubleDouble.h"

namespace veltrane_test {

struct LawEntry {
    std::string name;
    std::vector<double> parameters;  // in the law table's order
    std::size_t n = 0;               // coefficients or nodes
    std::vector<veltrane::special::DD> first, second;  // alpha, beta or node, weight
};

// The entries of one file, "law ... count N" or "rule ... n N" blocks.
std::vector<LawEntry> ReadLawFile(const std::string& path);

// A decimal number with up to about 36 significant digits as double-double
// (the digits accumulated exactly, the power of ten applied in
// double-double: within a few units of 2^-104).
veltrane::special::DD ParseDecimal(const std::string& text);

}  // namespace veltrane_test

#endif
