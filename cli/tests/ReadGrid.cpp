/*
 * Turns printed grids back into numeric rows and reports the first mismatch as a message, with an
 * empty string for success. ReadGrid picks the path: ReadColumns cuts table and csv text into
 * lines and fields, while a recursive parser gathers json nodes and weights separately, to be
 * joined into rows at the end. Both paths pass number text through ReadNumber, so they accept the
 * same spellings. On the column path rows are appended as they pass, so a failed read can leave
 * earlier ones behind.
 */
#include "ReadGrid.h"

#include <cstddef>
#include <sstream>

#include "ReadRule.h"

namespace veltrane_cli_test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A ' ' separator splits on runs of whitespace, because table columns are padded. Other separators
// keep empty fields: "1,,2" gives three, and the middle one later fails as a number.
std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    if (separator == ' ') {
        std::istringstream in(line);
        for (std::string w; in >> w;) fields.push_back(w);
        return fields;
    }
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // getline yields nothing after a trailing separator, so "1,2," would pass for two fields; the
    // added empty one makes it three.
    if (!line.empty() && line.back() == separator) fields.push_back("");
    return fields;
}

// Same order as the values in a row: d = 2 gives x1, x2, weight.
std::vector<std::string> Header(std::size_t d) {
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= d; ++k) names.push_back("x" + std::to_string(k));
    names.push_back("weight");
    return names;
}

// Table and csv. In the table every line has the header's length and each
// field ends where its column's name ends.
std::string ReadColumns(bool table, const std::string& text, std::size_t d, bool header, PrintedGrid* grid) {
    // getline returns the same lines with or without a last newline, so its absence has to be
    // caught before splitting.
    if (text.empty() || text.back() != '\n') return "no final newline";
    const char separator = table ? ' ' : ',';
    std::vector<std::string> lines = Lines(text);
    // Offset just past each column name. It stays empty without a header, which is why alignment
    // is checked only when there is one.
    std::vector<std::size_t> ends;
    if (header) {
        if (lines.empty() || Fields(lines[0], separator) != Header(d)) return "header '" + lines[0] + "'";
        std::size_t from = 0;
        for (const std::string& name : Header(d)) {
            // The names are known to be present here, and searching on from the previous end keeps
            // them in order. "   x1   x2  weight" gives ends 5, 10 and 18.
            from = lines[0].find(name, from) + name.size();
            ends.push_back(from);
        }
    }
    for (std::size_t r = header ? 1 : 0; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        const std::vector<std::string> fields = Fields(line, separator);
        if (fields.size() != d + 1) return "row '" + line + "' has not " + std::to_string(d + 1) + " fields";
        if (table && header) {
            if (line.size() != lines[0].size()) return "row '" + line + "' is not as long as the header";
            for (std::size_t k = 0; k <= d; ++k) {
                // A field of 3 characters in a column ending at 10 has to start at 7, with a space
                // or the line start before it.
                const std::size_t at = ends[k] - fields[k].size();
                if (line.compare(at, fields[k].size(), fields[k]) != 0 || (at > 0 && line[at - 1] != ' ')) {
                    return "field " + std::to_string(k + 1) + " of row '" + line + "' is not right-aligned";
                }
            }
        }
        std::vector<double> row(d + 1);
        for (std::size_t k = 0; k <= d; ++k) {
            const std::string error = ReadNumber(fields[k], &row[k]);
            if (!error.empty()) return error;
        }
        grid->rows.push_back(row);
    }
    return "";
}

// A small strict JSON reader: objects, arrays, strings without escapes,
// numbers as the command writes them.
class Json {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit Json(const std::string& s) : s_(s) {}

    // A value; *text is its text (strings without quotes).
    std::string Value(std::string* text, std::vector<double>* numbers, std::vector<std::size_t>* shape,
                      std::size_t depth) {
        // depth is the nesting level of this value and its index in *shape. Numbers are appended
        // in reading order, whatever their nesting.
        Space();
        const std::size_t start = i_;
        if (Take('"')) {
            while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\\') ++i_;
            // The scan also stops at a backslash, so an escape fails here just as a missing quote
            // does. After the closing quote of "ab" read from offset 0, i_ is 4 and the length
            // below is 4 - 0 - 2 = 2.
            if (!Take('"')) return Where("bad string");
            *text = s_.substr(start + 1, i_ - start - 2);
            return "";
        }
        if (Take('[') || Take('{')) {
            const bool object = s_[start] == '{';
            std::size_t n = 0;
            Space();
            const char close = object ? '}' : ']';
            while (!Take(close)) {
                if (n > 0 && !Take(',')) return Where("expected ','");
                if (object) {
                    std::string key, value;
                    // An object's contents are checked but survive only as raw text; these
                    // throwaway vectors keep its numbers and array lengths out of the caller's.
                    std::vector<double> ignored;
                    std::vector<std::size_t> ignoredShape;
                    if (const std::string e = Value(&key, &ignored, &ignoredShape, depth + 1); !e.empty()) return e;
                    Space();
                    if (!Take(':')) return Where("expected ':'");
                    if (const std::string e = Value(&value, &ignored, &ignoredShape, depth + 1); !e.empty()) return e;
                } else {
                    std::string ignored;
                    if (const std::string e = Value(&ignored, numbers, shape, depth + 1); !e.empty()) return e;
                }
                ++n;
                Space();
            }
            if (!object) {
                // Inner arrays finish first, so deeper entries may already exist and the resize
                // only ever grows. Each entry sums over all arrays at its level:
                // [[1,2],[3,4],[5,6]] gives {3, 6}.
                if (shape->size() <= depth) shape->resize(depth + 1, 0);
                (*shape)[depth] += n;
            }
            *text = s_.substr(start, i_ - start);
            return "";
        }
        while (i_ < s_.size() && std::string("+-.0123456789eE").find(s_[i_]) != std::string::npos) ++i_;
        *text = s_.substr(start, i_ - start);
        // Whatever is not a string, array or object ends up here, so true or null leaves an empty
        // token, which ReadNumber refuses.
        double v = 0.0;
        const std::string e = ReadNumber(*text, &v);
        if (!e.empty()) return Where(e);
        numbers->push_back(v);
        return "";
    }

    std::string Members(std::map<std::string, std::string>* members, std::vector<double>* nodes,
                        std::vector<std::size_t>* nodeShape, std::vector<double>* weights) {
        Space();
        if (!Take('{')) return Where("expected '{'");
        Space();
        for (bool first = true; !Take('}'); first = false) {
            if (!first && !Take(',')) return Where("expected ','");
            std::string key, value;
            std::vector<double> numbers;
            std::vector<std::size_t> shape;
            if (const std::string e = Value(&key, &numbers, &shape, 0); !e.empty()) return e;
            Space();
            if (!Take(':')) return Where("expected ':'");
            numbers.clear();
            if (const std::string e = Value(&value, &numbers, &shape, 0); !e.empty()) return e;
            if (members->count(key) != 0 || (key == "nodes" && !nodes->empty())) return "member '" + key + "' twice";
            if (key == "nodes") {
                *nodes = numbers;
                *nodeShape = shape;
            } else if (key == "weights") {
                *weights = numbers;
            } else {
                (*members)[key] = value;
            }
            Space();
        }
        Space();
        return i_ == s_.size() ? "" : Where("text after the object");
    }

private:
    std::string Where(const std::string& what) const { return what + " at offset " + std::to_string(i_); }
    bool Take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
    }
    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace

std::string ReadGrid(const std::string& format, const std::string& text, std::size_t d, bool header,
                     PrintedGrid* grid) {
    if (format == "table" || format == "csv") return ReadColumns(format == "table", text, d, header, grid);
    if (format != "json") return "no reader for '" + format + "'";
    if (text.empty() || text.back() != '\n') return "no final newline";
    std::vector<double> nodes, weights;
    std::vector<std::size_t> shape;
    if (const std::string e = Json(text).Members(&grid->members, &nodes, &shape, &weights); !e.empty()) return e;
    // nodes: an array of weights.size() rows of d numbers each.
    if (shape.size() != 2 || shape[0] != weights.size() || shape[1] != weights.size() * d) return "nodes not N x d";
    // nodes is one flat run: with d = 2, row 1 takes entries 2 and 3 and then weights[1], the
    // column order of the other formats.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        std::vector<double> row(nodes.begin() + static_cast<std::ptrdiff_t>(i * d),
                                nodes.begin() + static_cast<std::ptrdiff_t>((i + 1) * d));
        row.push_back(weights[i]);
        grid->rows.push_back(row);
    }
    return "";
}

}  // namespace veltrane_cli_test
