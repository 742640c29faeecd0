/*
 * Turns a parsed law request into a rule and the rule into text. ComputeLaw sizes the caller's
 * vectors, lends the library a scratch buffer and translates a failing status into one message
 * line; FormatLaw then prints the same request and rule, and is meant to be called only after
 * ComputeLaw has returned no message. Both look up the law's row for the names they print.
 */
#include "LawCompute.h"

#include <vector>

#include "Format.h"
#include "Text.h"
#include "veltrane_laws.h"
#include "veltrane_rules.h"

namespace veltrane_cli {

std::optional<std::string> ComputeLaw(const LawRequest& request, QuadratureRule* rule) {
    const veltrane_law_info& row = LawRow(request.law);
    const std::string law = std::string("law ") + row.name;
    rule->nodes.assign(request.n, 0.0);
    rule->weights.assign(request.n, 0.0);
    // The workspace as doubles: aligned for double, as the library asks.
    const std::size_t bytes = veltrane_law_workspace_size(request.n);
    // Rounds the byte count up to whole doubles and adds one, so data() points at real storage
    // even for zero bytes: with 8-byte doubles, 20 bytes give (20 + 7) / 8 + 1 = 4. The library is
    // still told the unrounded size.
    std::vector<double> work((bytes + sizeof(double) - 1) / sizeof(double) + 1);
    veltrane_law_report report{};
    const int status = veltrane_law_rule(request.law, request.n, request.parameters, rule->nodes.data(),
                                         rule->weights.data(), work.data(), bytes, &report);
    if (status == VELTRANE_OK) return std::nullopt;
    const std::string words = veltrane_strerror(status);
    // A negative index means that no parameter is to blame, so the sign is tested before the cast
    // to an unsigned type.
    if (report.parameter >= 0 && static_cast<std::size_t>(report.parameter) < row.parameter_count) {
        const std::size_t k = static_cast<std::size_t>(report.parameter);
        std::string out = law + ": --" + row.parameter_names[k] + " " + request.texts[k] + ": " + words;
        if (row.conditions != nullptr) out += std::string(" (") + row.conditions + ")";
        return out;
    }
    if (status == VELTRANE_ENOMOMENT) {
        std::string out = law + ": N = " + std::to_string(request.n) + ": " + words;
        if (row.moment_limit != nullptr) out += std::string(" (") + row.moment_limit + ")";
        return out + "; the largest N for these parameters is " + std::to_string(report.max_count);
    }
    if (status == VELTRANE_EDISCRETIZATION) {
        return law + ": " + words + " (the last two levels agreed to " + Number(report.agreement) +
               " units of 2^-53 relative)";
    }
    // Here -2 stands for N itself, so the message quotes the count.
    if (report.parameter == -2) return law + ": N = " + std::to_string(request.n) + ": " + words;
    return law + ": " + words;
}

std::string FormatLaw(const LawRequest& request, const QuadratureRule& rule) {
    if (request.format != OutputFormat::kJson) return TableOrCsv(rule, request.format, request.header);
    const veltrane_law_info& row = LawRow(request.law);
    // Names are the table's plain words and need no escaping; every number
    // of a computed rule is finite, but a parameter may be infinite
    // (truncnorm's b): JSON has no infinity, so it is the string "inf".
    std::string out = "{\n";
    out += "  \"law\": \"" + std::string(row.name) + "\",\n";
    out += "  \"n\": " + std::to_string(request.n) + ",\n";
    for (std::size_t k = 0; k < row.parameter_count; ++k) {
        const double v = request.parameters[k];
        // v == v fails for NaN, and v - v is NaN for an infinity, so only finite values are
        // written as JSON numbers; the others become quoted strings.
        const std::string value = v == v && v - v == 0.0 ? JsonNumber(v) : "\"" + Number(v) + "\"";
        out += "  \"" + std::string(row.parameter_names[k]) + "\": " + value + ",\n";
    }
    out += "  \"nodes\": " + JsonArray(rule.nodes.data(), rule.nodes.size()) + ",\n";
    out += "  \"weights\": " + JsonArray(rule.weights.data(), rule.weights.size()) + "\n";
    return out + "}\n";
}

}  // namespace veltrane_cli
