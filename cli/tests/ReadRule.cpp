/*
 * Reads a printed list of node and weight pairs back into a PrintedRule, and supplies the number
 * check that its own readers rely on. ReadRule dispatches on the format name; the table and csv
 * readers work line by line, and the json reader walks the text with a single offset. Each returns
 * an empty string on success or a message for the first problem. Values are appended to the rule
 * as they are read, so a caller should pass a fresh one and expect partial contents after a
 * failure.
 */
#include "ReadRule.h"

#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace veltrane_cli_test {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The JSON number grammar -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?,
// at most 17 significant digits in the mantissa.
bool IsNumberText(const std::string& s) {
    std::size_t i = 0;
    // Counted across the integer and fraction parts together, since both calls of digits share
    // these two variables. Zeros before the first nonzero digit are free, later ones are not:
    // 0.00120 has 3 significant digits, 100 also has 3, and 0 has none.
    int significant = 0;
    bool leading = true;
    auto digits = [&](bool count) {
        const std::size_t start = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            if (!count) continue;
            if (s[i] != '0') leading = false;
            if (!leading) ++significant;
        }
        return i > start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A zero may stand alone or before a point or exponent, but not before another digit, so 0.5
    // passes and 05 does not.
    if (i < s.size() && s[i] == '0' && i + 1 < s.size() && IsDigit(s[i + 1])) return false;
    if (!digits(true)) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits(true)) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // Exponent digits are required but do not use up the 17 allowed in the mantissa.
        if (!digits(false)) return false;
    }
    // Reaching the end matters as much as the digit count: it refuses trailing characters such as
    // the x in "1.5x".
    return i == s.size() && significant <= 17;
}


// The lines of a text that ends with a newline.
bool SplitLines(const std::string& text, std::vector<std::string>* lines) {
    if (text.empty() || text.back() != '\n') return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines->push_back(line);
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A small strict reader for the one object the command writes: members
// whose values are strings without escapes, numbers, or arrays of numbers.
class JsonReader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit JsonReader(const std::string& text) : s_(text) {}

    std::string ReadObject(PrintedRule* rule) {
        Space();
        if (!Take('{')) return Where("expected '{'");
        Space();
        bool first = true;
        while (!Take('}')) {
            if (!first && !Take(',')) return Where("expected ',' or '}'");
            first = false;
            Space();
            std::string key;
            // A trailing comma fails here, because after it a quote must follow and not the
            // closing brace.
            if (!String(&key)) return Where("expected a member name");
            Space();
            if (!Take(':')) return Where("expected ':'");
            Space();
            if (rule->members.count(key) != 0) return Where("member '" + key + "' twice");
            std::string error;
            if (key == "nodes" || key == "weights") {
                // The numbers go to the vectors; this placeholder records that the member was
                // present, so that a second one is caught by the count check above.
                rule->members[key] = "[]";
                error = Array(key == "nodes" ? &rule->nodes : &rule->weights);
            } else {
                // Strings lose their quotes and numbers keep their spelling, so "5" and 5 end up
                // as the same text.
                error = Scalar(&rule->members[key]);
            }
            if (!error.empty()) return error;
            Space();
        }
        Space();
        return i_ == s_.size() ? "" : Where("text after the object");
    }

private:
    std::string Where(const std::string& what) const { return what + " at offset " + std::to_string(i_); }
    // Moves on only when the character matches, so callers can test for one and then try another
    // at the same offset.
    bool Take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    bool String(std::string* out) {
        if (!Take('"')) return false;
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            // The cast matters where char is signed: bytes of 0x80 and up would be negative there
            // and be refused as control characters.
            if (s_[i_] == '\\' || static_cast<unsigned char>(s_[i_]) < 0x20) return false;
            ++i_;
        }
        if (i_ == s_.size()) return false;
        *out = s_.substr(start, i_ - start);
        ++i_;
        return true;
    }
    std::string NumberToken(std::string* out) {
        const std::size_t start = i_;
        // Takes every character that could belong to a number and leaves the grammar to
        // IsNumberText, so "1-2" is refused as one token. An empty token fails too.
        while (i_ < s_.size() && (IsDigit(s_[i_]) || s_[i_] == '-' || s_[i_] == '+' || s_[i_] == '.' ||
                                  s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
        }
        *out = s_.substr(start, i_ - start);
        return IsNumberText(*out) ? "" : Where("not a JSON number: '" + *out + "'");
    }
    std::string Scalar(std::string* out) {
        if (i_ < s_.size() && s_[i_] == '"') return String(out) ? "" : Where("bad string");
        return NumberToken(out);
    }
    std::string Array(std::vector<double>* values) {
        if (!Take('[')) return Where("expected '['");
        Space();
        // The empty array is handled first, because the loop below demands a number on each pass,
        // also after a comma.
        if (Take(']')) return "";
        do {
            Space();
            std::string token;
            std::string error = NumberToken(&token);
            double v = 0.0;
            if (error.empty()) error = ReadNumber(token, &v);
            if (!error.empty()) return error;
            values->push_back(v);
            Space();
        } while (Take(','));
        return Take(']') ? "" : Where("expected ']'");
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace

std::string ReadNumber(const std::string& s, double* v) {
    // The grammar is checked before strtod, which by itself would also accept leading spaces,
    // hexadecimal, inf and nan. *v is left untouched on this path.
    if (!IsNumberText(s)) return "not a 17-digit number: '" + s + "'";
    char* end = nullptr;
    *v = std::strtod(s.c_str(), &end);
    // strtod follows the locale's decimal point; where that is a comma it would stop at the '.' of
    // 0.5, and this turns the wrong value into an error.
    if (end != s.c_str() + s.size()) return "strtod stops early in '" + s + "'";
    return "";
}

// The header names the columns; every row has two numbers. The columns are
// right-aligned, so every line has the same length and the first column
// ends where "node" ends in the header.
std::string ReadTable(const std::string& text, PrintedRule* rule) {
    std::vector<std::string> lines;
    if (!SplitLines(text, &lines) || lines.empty()) return "no lines";
    if (Words(lines[0]) != std::vector<std::string>{"node", "weight"}) return "header '" + lines[0] + "'";
    // The word check above guarantees the name is found. In "  node  weight" it starts at 2, so
    // the column ends at 6, and a row with 0.5 must begin with three spaces and then 0.5.
    const std::size_t nodeEnd = lines[0].find("node") + 4;
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        const std::vector<std::string> words = Words(line);
        if (words.size() != 2) return "row '" + line + "' has not two fields";
        if (line.size() != lines[0].size()) return "row '" + line + "' is not aligned with the header";
        if (line.compare(0, nodeEnd, std::string(nodeEnd - words[0].size(), ' ') + words[0]) != 0) {
            return "node of row '" + line + "' is not right-aligned under 'node'";
        }
        // Both numbers are parsed before either is stored, which keeps nodes and weights the same
        // length.
        double node = 0.0, weight = 0.0;
        std::string error = ReadNumber(words[0], &node);
        if (error.empty()) error = ReadNumber(words[1], &weight);
        if (!error.empty()) return error;
        rule->nodes.push_back(node);
        rule->weights.push_back(weight);
    }
    return "";
}

std::string ReadCsv(const std::string& text, PrintedRule* rule) {
    std::vector<std::string> lines;
    if (!SplitLines(text, &lines) || lines.empty()) return "no lines";
    if (lines[0] != "node,weight") return "header '" + lines[0] + "'";
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        const std::size_t comma = line.find(',');
        // Exactly one comma is allowed. Empty sides and stray spaces pass this test but are
        // refused by ReadNumber.
        if (comma == std::string::npos || line.find(',', comma + 1) != std::string::npos) {
            return "row '" + line + "' has not two fields";
        }
        double node = 0.0, weight = 0.0;
        std::string error = ReadNumber(line.substr(0, comma), &node);
        if (error.empty()) error = ReadNumber(line.substr(comma + 1), &weight);
        if (!error.empty()) return error;
        rule->nodes.push_back(node);
        rule->weights.push_back(weight);
    }
    return "";
}

std::string ReadJson(const std::string& text, PrintedRule* rule) {
    if (text.empty() || text.back() != '\n') return "no final newline";
    return JsonReader(text).ReadObject(rule);
}

// With json, a rule that already holds a member of the same name fails as a duplicate.
std::string ReadRule(const std::string& format, const std::string& text, PrintedRule* rule) {
    if (format == "table") return ReadTable(text, rule);
    if (format == "csv") return ReadCsv(text, rule);
    if (format == "json") return ReadJson(text, rule);
    return "no reader for '" + format + "'";
}

}  // namespace veltrane_cli_test
