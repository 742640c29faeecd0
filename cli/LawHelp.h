// The help of `veltrane law`: the laws and their parameters as the
// library's law table gives them, so that the help cannot disagree with it.
#ifndef VELTRANE_CLI_LAWHELP_H
#define VELTRANE_CLI_LAWHELP_H

#include <string>

namespace veltrane_cli {

std::string LawHelpText();
// The help of one law (a VELTRANE_LAW_... value).
std::string OneLawHelpText(int law);

}  // namespace veltrane_cli

#endif
