// Reading the command line of `veltrane grid` into a request.
//
//   veltrane grid product N[,N...] LAW [LAW...]
//   veltrane grid smolyak LEVEL[,LEVEL...] LAW [LAW...]
//   veltrane grid mvnorm LEVEL[,LEVEL...] --mean M --cov C [--product]
//   veltrane grid --help
//
// with --format and --no-header as for the rules. Options may come anywhere
// after "grid", each value either the next argument or after '='; "--"
// ends the options. What is read here is the shape of the command line,
// the words, the digits of the levels, the laws' syntax (GridLaw.h) and the
// numbers' syntax; whether the library admits the laws, the levels, the
// covariance and the grid's size is its answer when the grid is computed
// (GridCompute.h).
#ifndef VELTRANE_CLI_GRIDARGUMENTS_H
#define VELTRANE_CLI_GRIDARGUMENTS_H

#include <string>

#include "GridRequest.h"

namespace veltrane_cli {

struct GridParseOutcome {
    enum class Kind { kRun, kHelp, kError };
    Kind kind = Kind::kError;
    GridRequest request;  // meaningful for kRun
    std::string error;    // for kError: one line naming the problem, no prefix
};

// argv[1] is "grid"; argv[2 .. argc-1] are its arguments.
GridParseOutcome ParseGridArguments(int argc, const char* const* argv);

}  // namespace veltrane_cli

#endif
