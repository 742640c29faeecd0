// Reading `veltrane law` command lines.
//
//   veltrane law LAW N [--PARAMETER VALUE]... [--format F] [--no-header]
//   veltrane law LAW --help
//   veltrane law --help
//
// LAW is a name of the library's law table (veltrane_law_table: the
// scipy.stats names), its parameters the row's, each an option of its own
// name (--a, --loc ...), with the row's default where it has one. What is
// read here is the shape of the command line, the words and the numbers'
// syntax; the parameters' ranges, the moment limit and N's limit are the
// library's to judge when the rule is computed (LawCompute.h).
#ifndef VELTRANE_CLI_LAWARGUMENTS_H
#define VELTRANE_CLI_LAWARGUMENTS_H

#include <cstddef>
#include <string>

#include "Request.h"
#include "veltrane_laws.h"

namespace veltrane_cli {

struct LawRequest {
    int law = 0;  // a VELTRANE_LAW_... value
    std::size_t n = 0;
    double parameters[VELTRANE_LAW_MAX_PARAMETERS] = {};
    // As the user wrote them ("-1", "0x1p-3"), or the default's %.17g.
    std::string texts[VELTRANE_LAW_MAX_PARAMETERS];
    OutputFormat format = OutputFormat::kTable;
    bool header = true;
};

struct LawParseOutcome {
    enum class Kind { kRun, kHelp, kLawHelp, kError };
    Kind kind = Kind::kError;
    LawRequest request;  // for kRun; for kLawHelp only its law
    std::string error;   // for kError: one line, no prefix
};

// argv[1] is "law"; argv[2 .. argc-1] are read.
LawParseOutcome ParseLawArguments(int argc, const char* const* argv);

// The law table's row of a request's law.
const veltrane_law_info& LawRow(int law);

}  // namespace veltrane_cli

#endif
