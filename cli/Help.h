// The text of `veltrane --help`.
#ifndef VELTRANE_CLI_HELP_H
#define VELTRANE_CLI_HELP_H

namespace veltrane_cli {

const char* HelpText();

}  // namespace veltrane_cli

#endif
