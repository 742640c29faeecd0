// Strict readers of the command's three output formats. Each checks the
// layout it promises and returns the numbers it holds; a number must follow
// the JSON number grammar (what %.17g writes for a finite double) with at
// most 17 significant digits, and must read back with strtod.
#ifndef VELTRANE_CLI_TESTS_READRULE_H
#define VELTRANE_CLI_TESTS_READRULE_H

#include <map>
#include <string>
#include <vector>

namespace veltrane_cli_test {

struct PrintedRule {
    std::vector<double> nodes;
    std::vector<double> weights;
    // json only: every member, strings and numbers as written (strings
    // without their quotes), the arrays as "[]".
    std::map<std::string, std::string> members;
};

// Each returns an empty string when the text is well formed, else what is
// wrong with it.
std::string ReadTable(const std::string& text, PrintedRule* rule);
std::string ReadCsv(const std::string& text, PrintedRule* rule);
std::string ReadJson(const std::string& text, PrintedRule* rule);

// One number as the command writes it: the JSON number grammar, at most 17
// significant digits, read back by strtod; empty when well formed.
std::string ReadNumber(const std::string& text, double* v);

// The reader of the named format: "table", "csv" or "json".
std::string ReadRule(const std::string& format, const std::string& text, PrintedRule* rule);

}  // namespace veltrane_cli_test

#endif
