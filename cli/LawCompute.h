// The rule of a law request, computed through the library's by-value law
// interface (veltrane_laws.h) into storage the command owns, the library's
// statuses turned into the command's messages, and the rule's text.
#ifndef VELTRANE_CLI_LAWCOMPUTE_H
#define VELTRANE_CLI_LAWCOMPUTE_H

#include <optional>
#include <string>

#include "Compute.h"
#include "LawArguments.h"

namespace veltrane_cli {

// Fills *rule for a parsed request, or returns the one line that names
// what the library refused: the parameter as the user wrote it and the
// law's conditions, N beyond the law's last rule, a discretization that
// did not converge; *rule is then not to be printed.
std::optional<std::string> ComputeLaw(const LawRequest& request, QuadratureRule* rule);

// table and csv as the rule command writes them; json: one object with
// law, n, each of the law's parameters by its name (an infinite one as the
// string "inf" or "-inf") and the arrays nodes and weights.
std::string FormatLaw(const LawRequest& request, const QuadratureRule& rule);

}  // namespace veltrane_cli

#endif
