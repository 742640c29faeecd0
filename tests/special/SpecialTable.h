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

// The error of a double result in ulps of the exact value (2^-1074 below
// the normal range), read off the reference's three words exactly; 0 or
// infinity against a token (inf, -inf, nan).
double UlpError(double f, const SpecialRow& row);

// The relative error of a double-double result in units of 2^-106
// (relative to max(1, |value|) for lgamma_dd).
double DoubleDoubleError(const double out[2], const SpecialRow& row);

// The keys of the bit table, one per reference row in order: the
// function's name and the row's index among that function's rows
// ("exp 17"), so that the table need not repeat the arguments.
std::vector<std::string> BitKeys(const std::vector<SpecialRow>& rows);

// The result's bits as hex words.
std::string ResultBits(const std::string& name, const double out[2]);

}  // namespace veltrane_test

#endif
