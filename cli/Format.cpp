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

// The printed columns: node and weight, and the log-weight when asked for.
struct Column {
    const char* name;
    const std::vector<double>* values;
};

std::vector<Column> Columns(const Request& request, const QuadratureRule& rule) {
    std::vector<Column> out = {{"node", &rule.nodes}, {"weight", &rule.weights}};
    if (request.logWeights) out.push_back({"log_weight", &rule.logWeights});
    return out;
}

// Without the header the rows stay as they are (widths include the header's
// words), so the text is the headed one less its first line.
std::string Table(const std::vector<Column>& columns, bool header) {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::size_t> widths;
    for (const Column& c : columns) {
        texts.push_back(Numbers(*c.values));
        std::size_t width = std::string(c.name).size();
        for (const std::string& s : texts.back()) width = std::max(width, s.size());
        widths.push_back(width);
    }
    std::string out;
    if (header) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) out += "  ";
            AppendRightAligned(&out, columns[k].name, widths[k]);
        }
        out += '\n';
    }
    for (std::size_t i = 0; i < texts[0].size(); ++i) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) out += "  ";
            AppendRightAligned(&out, texts[k][i], widths[k]);
        }
        out += '\n';
    }
    return out;
}

std::string Csv(const std::vector<Column>& columns, bool header) {
    std::string out;
    if (header) {
        for (std::size_t k = 0; k < columns.size(); ++k) out += std::string(k > 0 ? "," : "") + columns[k].name;
        out += '\n';
    }
    for (std::size_t i = 0; i < columns[0].values->size(); ++i) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) out += ',';
            out += Number((*columns[k].values)[i]);
        }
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
    out += "  \"weights\": " + JsonArray(rule.weights.data(), rule.weights.size());
    if (request.logWeights) {
        out += ",\n  \"log_weights\": " + JsonArray(rule.logWeights.data(), rule.logWeights.size());
    }
    out += "\n";
    return out + "}\n";
}

}  // namespace

std::string TableOrCsv(const QuadratureRule& rule, OutputFormat format, bool header) {
    const std::vector<Column> columns = {{"node", &rule.nodes}, {"weight", &rule.weights}};
    return format == OutputFormat::kCsv ? Csv(columns, header) : Table(columns, header);
}

std::string FormatRule(const Request& request, const QuadratureRule& rule) {
    switch (request.format) {
        case OutputFormat::kTable: return Table(Columns(request, rule), request.header);
        case OutputFormat::kCsv: return Csv(Columns(request, rule), request.header);
        case OutputFormat::kJson: return Json(request, rule);
    }
    return std::string();
}

}  // namespace veltrane_cli
