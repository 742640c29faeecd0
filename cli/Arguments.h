// Reading the command line into a request.
//
//   veltrane [options] [--] RULE N
//   veltrane RULE --help
//   veltrane --help | --version
//
// Options may come before, between or after RULE and N, each value either
// as the next argument or after '=' (--alpha=0.5); "--" ends the options.
// What is read here is what the library cannot judge: the shape of the
// command line, the words, the digits of N and the numbers' syntax. N's
// limit is the library's count conversion; whether an exponent is admitted
// is the library's answer when the rule is computed (Compute.h).
#ifndef VELTRANE_CLI_ARGUMENTS_H
#define VELTRANE_CLI_ARGUMENTS_H

#include <string>

#include "Request.h"

namespace veltrane_cli {

struct ParseOutcome {
    enum class Kind { kRun, kHelp, kRuleHelp, kVersion, kError };
    Kind kind = Kind::kError;
    Request request;    // meaningful for kRun; for kRuleHelp only its rule
    std::string error;  // for kError: one line naming the problem, no prefix
};

// argv[1 .. argc-1] are the arguments; argv[0] is not read.
ParseOutcome ParseArguments(int argc, const char* const* argv);

}  // namespace veltrane_cli

#endif
