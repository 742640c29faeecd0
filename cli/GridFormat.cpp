/*
 * Turns a computed grid into table, CSV or JSON text and passes it to the caller's write function.
 * WriteGrid picks the writer by request.format; each writer appends to the one buffer held by
 * Output, and its loop over the nodes calls LineDone, which empties the buffer through write once
 * it holds 1 MiB. A last Flush delivers the remainder. A false from write ends the writer at once
 * and becomes WriteGrid's result. Table and Csv treat the weight as one more column, number d,
 * after the d coordinates.
 */
#include "GridFormat.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Format.h"
#include "GridLaw.h"

namespace veltrane_cli {
namespace {

// The text is handed on once a part has grown past this many bytes.
constexpr std::size_t kPart = std::size_t{1} << 20;

// Keeps a reference to the write function, not a copy, so that function must outlive the object,
// as it does for the local in WriteGrid.
class Output {
public:
    explicit Output(const std::function<bool(const std::string&)>& write) : write_(write) {}
    std::string& text() { return text_; }
    // At the end of a line: hands the text on when it is large enough.
    bool LineDone() { return text_.size() < kPart || Flush(); }
    // An empty buffer succeeds without calling write_, so a CSV of no nodes and no header writes
    // nothing and returns true. The text is dropped even when write_ fails, so callers have to
    // stop at false; they cannot retry.
    bool Flush() {
        const bool ok = text_.empty() || write_(text_);
        text_.clear();
        return ok;
    }

private:
    const std::function<bool(const std::string&)>& write_;
    std::string text_;
};

// For d = 2, columns 0, 1 and 2 are x1, x2 and weight.
std::string ColumnName(std::size_t k, std::size_t d) { return k == d ? "weight" : "x" + std::to_string(k + 1); }

double Value(const Grid& g, std::size_t i, std::size_t k) { return k == g.d ? g.weights[i] : g.nodes[i * g.d + k]; }

void AppendRightAligned(std::string* out, const std::string& s, std::size_t width) {
    // width must be at least s.size(), or the unsigned difference wraps to a huge count; Table
    // ensures this by measuring the same strings first.
    out->append(width - s.size(), ' ');
    out->append(s);
}

// Two passes: the widths, then the rows (each number formatted twice
// rather than held as text).
bool Table(const GridRequest& r, const Grid& g, Output* out) {
    std::vector<std::size_t> width(g.d + 1);
    // Names count towards the widths even without a header, so switching the header off does not
    // shift the columns.
    for (std::size_t k = 0; k <= g.d; ++k) width[k] = ColumnName(k, g.d).size();
    for (std::size_t i = 0; i < g.count; ++i)
        for (std::size_t k = 0; k <= g.d; ++k) width[k] = std::max(width[k], Number(Value(g, i, k)).size());
    // The reference stays valid across flushes, because Flush clears the string in place.
    std::string& text = out->text();
    if (r.header) {
        for (std::size_t k = 0; k <= g.d; ++k) {
            if (k > 0) text += "  ";
            AppendRightAligned(&text, ColumnName(k, g.d), width[k]);
        }
        text += '\n';
    }
    for (std::size_t i = 0; i < g.count; ++i) {
        for (std::size_t k = 0; k <= g.d; ++k) {
            if (k > 0) text += "  ";
            AppendRightAligned(&text, Number(Value(g, i, k)), width[k]);
        }
        text += '\n';
        if (!out->LineDone()) return false;
    }
    return out->Flush();
}

bool Csv(const GridRequest& r, const Grid& g, Output* out) {
    std::string& text = out->text();
    if (r.header) {
        for (std::size_t k = 0; k <= g.d; ++k) text += (k > 0 ? "," : "") + ColumnName(k, g.d);
        text += '\n';
    }
    for (std::size_t i = 0; i < g.count; ++i) {
        for (std::size_t k = 0; k <= g.d; ++k) {
            if (k > 0) text += ',';
            text += Number(Value(g, i, k));
        }
        text += '\n';
        if (!out->LineDone()) return false;
    }
    return out->Flush();
}

std::string JsonCounts(const std::vector<std::size_t>& counts) {
    std::string s = "[";
    for (std::size_t k = 0; k < counts.size(); ++k) s += (k > 0 ? ", " : "") + std::to_string(counts[k]);
    return s + "]";
}

// {"law": "beta", "a": 2.0, "b": 3.0, "loc": 0.0, "scale": 1.0}
std::string JsonLaw(const veltrane_law& law) {
    std::string s = std::string("{\"law\": \"") + LawName(law) + "\"";
    for (std::size_t p = 0; p < LawParameterCount(law); ++p) {
        s += std::string(", \"") + LawParameterName(law, p) + "\": " + JsonNumber(LawParameter(law, p));
    }
    return s + "}";
}

// Valid JSON because every number is finite (the command prints only
// grids whose values are, GridCompute.h) and names are plain words.
bool Json(const GridRequest& r, const Grid& g, Output* out) {
    std::string& text = out->text();
    // Nested and plain smolyak both make this false. An mvnorm request with product set prints
    // "kind": "product" and labels its counts "n".
    const bool product = r.LibraryKind() == VELTRANE_XGRID_PRODUCT;
    text += "{\n  \"grid\": \"" + std::string(GridKindName(r.kind)) + "\",\n";
    if (r.kind == GridKind::kMvnorm) text += std::string("  \"kind\": \"") + (product ? "product" : "smolyak") + "\",\n";
    text += std::string("  \"") + (product ? "n" : "levels") + "\": " + JsonCounts(r.levels) + ",\n";
    if (r.kind == GridKind::kMvnorm) {
        const std::size_t d = r.mean.size();
        text += "  \"mean\": " + JsonArray(r.mean.data(), d) + ",\n  \"cov\": [";
        // Row j starts at cov[j * d], so cov must hold d * d values.
        for (std::size_t j = 0; j < d; ++j) text += (j > 0 ? ", " : "") + JsonArray(&r.cov[j * d], d);
        text += "],\n";
    } else {
        text += "  \"laws\": [";
        for (std::size_t k = 0; k < r.laws.size(); ++k) text += (k > 0 ? ", " : "") + JsonLaw(r.laws[k].law);
        text += "],\n";
    }
    text += "  \"count\": " + std::to_string(g.count) + ",\n  \"nodes\": [";
    for (std::size_t i = 0; i < g.count; ++i) {
        // The separator goes before each row, so no comma trails the last one; with no nodes the
        // array is just white space, still valid JSON.
        text += (i > 0 ? ",\n    " : "\n    ") + JsonArray(&g.nodes[i * g.d], g.d);
        if (!out->LineDone()) return false;
    }
    text += "\n  ],\n  \"weights\": [";
    for (std::size_t i = 0; i < g.count; ++i) {
        text += (i > 0 ? ",\n    " : "\n    ") + JsonNumber(g.weights[i]);
        if (!out->LineDone()) return false;
    }
    text += "\n  ]\n}\n";
    return out->Flush();
}

}  // namespace

bool WriteGrid(const GridRequest& request, const Grid& grid, const std::function<bool(const std::string&)>& write) {
    Output out(write);
    switch (request.format) {
        case OutputFormat::kTable: return Table(request, grid, &out);
        case OutputFormat::kCsv: return Csv(request, grid, &out);
        case OutputFormat::kJson: return Json(request, grid, &out);
    }
    // Reached only if format holds a value outside the enumerators.
    return false;
}

}  // namespace veltrane_cli
