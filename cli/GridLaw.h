// The laws of `veltrane grid` as they are written on the command line, in
// scipy.stats' names and parameters, as Python's veltrane.grids has them:
//
//   beta(a, b, loc=0, scale=1)   gamma(a, loc=0, scale=1)   norm(loc=0, scale=1)
//   uniform(loc=0, scale=1)      expon(loc=0, scale=1)      chi2(df, loc=0, scale=1)
//
// A law is its name, alone when every parameter keeps its default ("norm",
// "expon"), or followed by parameters in parentheses, positional ones first
// and then name=value ones, as in a Python call: "beta(2,3)",
// "gamma(2, scale=0.5)", "norm(loc=1,scale=2)". Spaces around the words are
// ignored. Each value is one strtod number (decimal or hexadecimal, inf and
// nan included). Whether the values are admitted is the library's to say.
#ifndef VELTRANE_CLI_GRIDLAW_H
#define VELTRANE_CLI_GRIDLAW_H

#include <cstddef>
#include <optional>
#include <string>

#include "GridRequest.h"

namespace veltrane_cli {

// "beta, gamma, norm, uniform, expon or chi2"
std::string LawNames();

// Reads one law; on a refusal returns one line naming the problem and the
// law as written.
std::optional<std::string> ReadLaw(const std::string& text, WrittenLaw* out);

// The law's parameters in signature order: their count, and the name and
// value of parameter p ("a", "b" or "df", "loc", "scale").
std::size_t LawParameterCount(const veltrane_law& law);
const char* LawParameterName(const veltrane_law& law, std::size_t p);
double LawParameter(const veltrane_law& law, std::size_t p);

// The law of that kind with parameters 0 .. p-1 taken from `law` and the
// others at values every law admits (shapes 1, loc 0, scale 1).
veltrane_law LawPrefix(const veltrane_law& law, std::size_t p);

// The law's name as typed ("beta", ...).
const char* LawName(const veltrane_law& law);

}  // namespace veltrane_cli

#endif
