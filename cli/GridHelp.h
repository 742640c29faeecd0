// The text of `veltrane grid --help`.
#ifndef VELTRANE_CLI_GRIDHELP_H
#define VELTRANE_CLI_GRIDHELP_H

#include <string>

namespace veltrane_cli {

// Usage, the kinds of grid, the laws, the options, the exit status.
std::string GridHelpText();

}  // namespace veltrane_cli

#endif
