// Strict readers of the grid command's three output formats: each checks
// the layout it promises (the header x1 .. xd weight, right-aligned table
// columns, one JSON object) and returns the rows; every number must be one
// the command writes (ReadRule.h's ReadNumber).
#ifndef VELTRANE_CLI_TESTS_READGRID_H
#define VELTRANE_CLI_TESTS_READGRID_H

#include <map>
#include <string>
#include <vector>

namespace veltrane_cli_test {

struct PrintedGrid {
    std::vector<std::vector<double>> rows;  // x1 .. xd, weight
    // json only: the members other than nodes and weights, as written
    // (strings without their quotes).
    std::map<std::string, std::string> members;
};

// Empty when the text is well formed in `format` ("table", "csv", "json")
// with d node columns, else what is wrong with it. header: whether table
// and csv have their header line.
std::string ReadGrid(const std::string& format, const std::string& text, std::size_t d, bool header,
                     PrintedGrid* grid);

}  // namespace veltrane_cli_test

#endif
