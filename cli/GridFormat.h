// The three ways of printing a grid: columns x1 .. xd, then the weight.
//
// table: a header row "x1 ... xd weight" and one row per node, every
//        column right-aligned to its widest entry, two spaces apart;
// csv:   the header line "x1,...,xd,weight", then one line per node;
// json:  one object: grid, the grid's kind for mvnorm, levels (smolyak) or
//        n (product) one per dimension, laws (each its name and every
//        parameter) or mean and cov, count, nodes (an array of rows) and
//        weights.
// Without request.header, table and csv have no header line. Every number
// is written as the rules are (Format.h): 17 significant digits.
#ifndef VELTRANE_CLI_GRIDFORMAT_H
#define VELTRANE_CLI_GRIDFORMAT_H

#include <functional>
#include <string>

#include "GridCompute.h"
#include "GridRequest.h"

namespace veltrane_cli {

// Hands the text to `write` a part at a time (each a whole number of
// lines, the last ending with a newline), so that a large grid is never
// held as text; stops and returns false as soon as `write` does.
bool WriteGrid(const GridRequest& request, const Grid& grid, const std::function<bool(const std::string&)>& write);

}  // namespace veltrane_cli

#endif
