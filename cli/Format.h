// The three ways of printing a rule.
//
// Every number is written with %.17g: 17 significant digits are enough for
// any double to read back (strtod, or any correctly rounding reader) as the
// very same double, and %g keeps it short by dropping trailing zeros.
#ifndef VELTRANE_CLI_FORMAT_H
#define VELTRANE_CLI_FORMAT_H

#include <cstddef>
#include <string>

#include "Compute.h"
#include "Request.h"

namespace veltrane_cli {

// table: a header row "node weight" and one row per node, both columns
//        right-aligned to their widest entry, two spaces apart;
// csv:   the header line "node,weight", then "node,weight" values per line;
// json:  one object with rule, n, alpha, beta (Jacobi family only), and the
//        arrays nodes and weights.
// Without request.header, table and csv have no header line: only rows of
// two numbers, as numpy.loadtxt, gnuplot and paste read them. The text ends
// with a newline, unless it is empty (a rule of no node without a header).
std::string FormatRule(const Request& request, const QuadratureRule& rule);

// The table or csv text of a rule (any format but csv gives the table), as
// FormatRule writes them: the law command's rows too.
std::string TableOrCsv(const QuadratureRule& rule, OutputFormat format, bool header);

// One number as every format writes it: %.17g; and as json writes it, with
// ".0" after an integral value so that JSON readers keep it a float.
std::string Number(double v);
std::string JsonNumber(double v);
// "[v0, v1, ...]" of JsonNumber values.
std::string JsonArray(const double* values, std::size_t count);

}  // namespace veltrane_cli

#endif
