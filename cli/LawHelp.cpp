/*
 * Builds the two help texts of the law command as strings for the caller to print. Both take
 * names, parameters and defaults from the library's law table through LawRow, and both use
 * Parameters to write the usage of a row, so a law added to the table appears without a change
 * here. The general text lists the laws in aligned columns and ends with the shared options block;
 * the text for one law adds its conditions and moment limit, and refers back to the general text
 * for the rest.
 */
#include "LawHelp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Format.h"
#include "LawArguments.h"
#include "veltrane_laws.h"

namespace veltrane_cli {
namespace {

// "--a A --b B [--loc 0] [--scale 1]": the row's parameters, those with a
// default in brackets.
std::string Parameters(const veltrane_law_info& row) {
    std::string out;
    for (std::size_t k = 0; k < row.parameter_count; ++k) {
        const std::string name = row.parameter_names[k];
        // The same NaN mark that the parser reads as "must be given", so the brackets agree with
        // what ParseLawArguments demands.
        const bool optional = !std::isnan(row.defaults[k]);
        out += std::string(k == 0 ? "" : " ") + (optional ? "[" : "") + "--" + name + " " +
               (optional ? Number(row.defaults[k]) + "]" : "V");
    }
    return out;
}

const char kOptions[] =
    "Options:\n"
    "  --NAME V, --NAME=V      the law's parameter NAME (above); V a decimal or\n"
    "                          hexadecimal floating-point number, inf allowed\n"
    "                          where the law admits it (truncnorm's --b inf)\n"
    "  --format F, --format=F  table (default), csv or json, as for the rules\n"
    "                          (veltrane --help); json: one object with law, n,\n"
    "                          the parameters by name (inf as \"inf\") and the\n"
    "                          arrays nodes and weights\n"
    "  --no-header             table and csv: only the rows of numbers\n"
    "  -h, --help              this text; after LAW, the help of that law\n"
    "  --                      the end of the options\n"
    "\n"
    "Exit status: 0 on success; 2 when the request is refused (one line on\n"
    "standard error names the law, the parameter and its value, or N beyond\n"
    "the law's last rule); 1 when the output cannot be written.\n";

}  // namespace

std::string LawHelpText() {
    std::string text =
        "Usage: veltrane law LAW N [--NAME V]... [--format table|csv|json] [--no-header]\n"
        "       veltrane law LAW --help\n"
        "       veltrane law --help\n"
        "\n"
        "Prints the N-node Gauss rule of the probability law LAW: its nodes in\n"
        "ascending order, one per row with its weight; the weights sum to 1 and\n"
        "the rule is exact for E[X^k], k <= 2N-1. Laws and parameters are\n"
        "scipy.stats' (X = loc + scale Y, Y the standard law), as in Python's\n"
        "veltrane.laws. The recurrence coefficients are computed to double-double\n"
        "precision and the rule from them: nodes within 32 ulps, weights within\n"
        "8N ulps of the exact rule. Every number has 17 significant digits.\n"
        "\n"
        "Laws (V: a value that must be given; [--NAME D]: default D):\n";
    std::size_t width = 0;  // the longest name, then two spaces
    // A first pass over the names, because the padding of the first line already depends on the
    // longest one.
    for (int law = 1; law < VELTRANE_LAW_COUNT; ++law) width = std::max(width, std::strlen(LawRow(law).name));
    for (int law = 1; law < VELTRANE_LAW_COUNT; ++law) {
        const veltrane_law_info& row = LawRow(law);
        const std::string name = row.name;
        // If the longest name has 9 characters, it is followed by 2 spaces and a one-letter name
        // by 9 + 2 - 1 = 10, so the parameters start in one column. The count cannot go below 2,
        // as width is the maximum over these same names.
        text += "  " + name + std::string(width + 2 - name.size(), ' ') + Parameters(row) + "\n";
    }
    // These limits are fixed text, whereas OneLawHelpText reads moment_limit from the row; a
    // change to the limits in the table has to be repeated here by hand.
    text +=
        "\n"
        "Laws with finitely many moments have rules only while those moments\n"
        "exist: t needs N < (df+1)/2, invgamma N < (a+1)/2; a larger N is refused.\n"
        "\n";
    return text + kOptions;
}

std::string OneLawHelpText(int law) {
    const veltrane_law_info& row = LawRow(law);
    const std::string name = row.name;
    std::string text = "Usage: veltrane law " + name + " N " + Parameters(row) + "\n" +
                       "       [--format table|csv|json] [--no-header]\n\n";
    text += "The N-node Gauss rule of scipy.stats." + name + "(";
    for (std::size_t k = 0; k < row.parameter_count; ++k) text += std::string(k ? ", " : "") + row.parameter_names[k];
    text += ").\n";
    // A row may have no conditions or no moment limit; the pointer is then null and its line is
    // left out, since appending a null C string is undefined.
    if (row.conditions != nullptr) text += std::string("Parameters: ") + row.conditions + ".\n";
    if (row.moment_limit != nullptr) text += std::string("Rules exist for ") + row.moment_limit + " only.\n";
    text += "\nThe output formats and the other options: veltrane law --help.\n";
    return text;
}

}  // namespace veltrane_cli
