// The rows of tests/data/ref_special.txt (tools/gen_special_reference.py)
// and the one place that maps a row's function name to the routine under
// test, shared by the accuracy and bit-identity tests and by the program
// that writes the bit table (dump_special_bits.cpp).
#ifndef VELTRANE_TESTS_SPECIAL_SPECIALTABLE_H
#define VELTRANE_TESTS_SPECIAL_SPECIALTABLE_H

#include <string>
#include <vector>

namespace veltrane_test {

struct SpecialRow {
    std::string name;
    std::vector<double> args;  // hexadecimal floats, read exactly
    std::string token;         // "inf", "-inf", "nan", or empty for a triple
    double h = 0.0, m = 0.0, l = 0.0;
    int e = 0;                 // value = (h + m + l) 2^e
    std::string text;          // the row as written, for messages
};

// The rows of a reference table; fails (empty, with the reason in *error)
// on a malformed row.
std::vector<SpecialRow> ReadSpecialTable(const std::string& path, std::string* error);

// Whether the routine returns a double-double (two words).
bool ReturnsDoubleDouble(const std::string& name);

// The routine's result for a row's arguments: out[0] (and out[1] for a
// double-double). False for an unknown name.
bool EvaluateSpecial(const std::string& name, const std::vector<double>& args, double out[2]);

// The row's input part ("exp 0x1p+0") and the result's bits as hex words.
std::string RowInputs(const SpecialRow& row);
std::string ResultBits(const std::string& name, const double out[2]);

}  // namespace veltrane_test

#endif
