// The text of `veltrane --help`, and of `veltrane RULE --help`.
#ifndef VELTRANE_CLI_HELP_H
#define VELTRANE_CLI_HELP_H

#include <string>

#include "Request.h"

namespace veltrane_cli {

// The whole help: usage, every rule, the options, the exit status.
std::string HelpText();

// One rule's help: its usage, weight, parameters, rows and an example.
std::string RuleHelpText(const Request& request);

}  // namespace veltrane_cli

#endif
