#include "Format.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace veltrane_cli {

// The C locale is never changed, so the decimal point is '.'. The buffer
// holds the longest %.17g output, "-1.2345678901234567e-308" (24 chars).
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A JSON reader takes "1" for an integer; every value here is a double, so
// an integral one is written "1.0" (a %.17g text with neither a fraction nor
// an exponent is all digits, so appending ".0" keeps it exact).
std::string JsonNumber(double v) {
    std::string s = Number(v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string JsonArray(const double* values, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += JsonNumber(values[i]);
    }
    return out + "]";
}

namespace {

std::vector<std::string> Numbers(const std::vector<double>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const double v : values) out.push_back(Number(v));
    return out;
}

void AppendRightAligned(std::string* out, const std::string& s, std::size_t width) {
    out->append(width - s.size(), ' ');
    out->append(s);
}

// Without the header the rows stay as they are (widths include the header's
// words), so the text is the headed one less its first line.
std::string Table(const QuadratureRule& rule, bool header) {
    const std::vector<std::string> nodes = Numbers(rule.nodes);
    const std::vector<std::string> weights = Numbers(rule.weights);
    std::size_t nodeWidth = 4;    // "node"
    std::size_t weightWidth = 6;  // "weight"
    for (const std::string& s : nodes) nodeWidth = std::max(nodeWidth, s.size());
    for (const std::string& s : weights) weightWidth = std::max(weightWidth, s.size());

    std::string out;
    if (header) {
        AppendRightAligned(&out, "node", nodeWidth);
        out += "  ";
        AppendRightAligned(&out, "weight", weightWidth);
        out += '\n';
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        AppendRightAligned(&out, nodes[i], nodeWidth);
        out += "  ";
        AppendRightAligned(&out, weights[i], weightWidth);
        out += '\n';
    }
    return out;
}

std::string Csv(const QuadratureRule& rule, bool header) {
    std::string out = header ? "node,weight\n" : "";
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
        out += Number(rule.nodes[i]);
        out += ',';
        out += Number(rule.weights[i]);
        out += '\n';
    }
    return out;
}


// Valid JSON because every number is finite (the library admits only finite
// exponents and returns only resolved rules, whose values are finite) and
// %.17g then writes only the JSON number grammar: an optional '-', digits,
// an optional fraction and exponent. The rule name is a plain word and needs
// no escaping.
std::string Json(const Request& request, const QuadratureRule& rule) {
    std::string out = "{\n";
    out += "  \"rule\": \"" + std::string(RuleName(request)) + "\",\n";
    out += "  \"n\": " + std::to_string(request.n) + ",\n";
    out += "  \"alpha\": " + JsonNumber(request.alpha) + ",\n";
    if (HasBeta(request)) out += "  \"beta\": " + JsonNumber(request.beta) + ",\n";
    out += "  \"nodes\": " + JsonArray(rule.nodes.data(), rule.nodes.size()) + ",\n";
    out += "  \"weights\": " + JsonArray(rule.weights.data(), rule.weights.size()) + "\n";
    return out + "}\n";
}

}  // namespace

std::string TableOrCsv(const QuadratureRule& rule, OutputFormat format, bool header) {
    return format == OutputFormat::kCsv ? Csv(rule, header) : Table(rule, header);
}

std::string FormatRule(const Request& request, const QuadratureRule& rule) {
    switch (request.format) {
        case OutputFormat::kTable: return Table(rule, request.header);
        case OutputFormat::kCsv: return Csv(rule, request.header);
        case OutputFormat::kJson: return Json(request, rule);
    }
    return std::string();
}

}  // namespace veltrane_cli
