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

#include <cstddef>
#include <optional>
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

// Shared with the grid command's reading (GridArguments.h).
// An option: '-' followed by anything but a digit or '.' ("-1" is a number).
bool IsOption(const std::string& arg);
// An argument that can only be meant as the next option, never as a value.
bool LooksLikeNextOption(const std::string& arg);
// An option as written: "--name=value" is the name and the value, anything
// else the name alone (no value).
void SplitOption(const std::string& arg, std::string* name, std::optional<std::string>* value);
// The value of option name into *slot: its "=value", else the next
// argument argv[*i + 1] (then *i moves past it) unless that is an option.
// The error text when the option was given before, has no value or an
// empty one; *slot is set only on success.
std::optional<std::string> TakeValue(const std::string& name, std::optional<std::string> value, int argc,
                                     const char* const* argv, int* i, std::optional<std::string>* slot);
// A flag option (one without a value) into *flag: the error text when it
// has a value or was given before; *flag is set only on success.
std::optional<std::string> TakeFlag(const std::string& name, const std::optional<std::string>& value, bool* flag);
// The whole text one strtod number (decimal or hexadecimal, inf and nan
// included), without leading white space, which strtod would skip.
bool ReadNumber(const std::string& text, double* v);
// N's digits: a whole number from 0 to VELTRANE_MAX_COUNT, as the library's
// count conversion judges it; the error text otherwise.
std::optional<std::string> ReadCount(const std::string& text, std::size_t* n);
// --format's value (absent: the table) and --no-header, which json refuses.
std::optional<std::string> ReadFormat(const std::optional<std::string>& format, bool noHeader, OutputFormat* out,
                                      bool* header);

}  // namespace veltrane_cli

#endif
