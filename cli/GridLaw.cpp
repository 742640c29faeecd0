/*
 * Reads a law such as "gamma(2, scale=0.5)" into a veltrane_law and gives its name and parameters
 * back for messages and output. Everything rests on the table kLaws: FindLaw searches it by name
 * while parsing, Entry by kind afterwards. Slot links a parameter's name to the field that stores
 * it, for reading and writing alike. A new law therefore needs a table row, and a new parameter
 * name needs a case in Slot too.
 */
#include "GridLaw.h"

#include <vector>

#include "Arguments.h"
#include "Text.h"

namespace veltrane_cli {
namespace {

// Each law's parameters in signature order, the first `required` without
// a default; "a" and "df" are the library's shape a, "b" its shape b.
struct LawEntry {
    int kind;
    const char* name;
    std::size_t required;
    std::size_t count;
    const char* parameters[4];
};

const LawEntry kLaws[] = {
    {VELTRANE_LAW_BETA, "beta", 2, 4, {"a", "b", "loc", "scale"}},
    {VELTRANE_LAW_GAMMA, "gamma", 1, 3, {"a", "loc", "scale"}},
    {VELTRANE_LAW_NORM, "norm", 0, 2, {"loc", "scale"}},
    {VELTRANE_LAW_UNIFORM, "uniform", 0, 2, {"loc", "scale"}},
    {VELTRANE_LAW_EXPON, "expon", 0, 2, {"loc", "scale"}},
    {VELTRANE_LAW_CHI2, "chi2", 1, 3, {"df", "loc", "scale"}},
};

// The parser sets kind only to values the table lists.
const LawEntry& Entry(const veltrane_law& law) {
    for (const LawEntry& e : kLaws) {
        if (e.kind == law.kind) return e;
    }
    // Keeps the reference valid for a kind outside the table, which is then treated as beta.
    return kLaws[0];
}

const LawEntry* FindLaw(const std::string& name) {
    for (const LawEntry& e : kLaws) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

// Any name not tested here lands on scale, so callers pass only names from kLaws. "a" and "df"
// share one field, which works because no law has both.
double* Slot(veltrane_law* law, const std::string& parameter) {
    if (parameter == "a" || parameter == "df") return &law->a;
    if (parameter == "b") return &law->b;
    if (parameter == "loc") return &law->loc;
    return &law->scale;
}

// "beta(a, b, loc=0, scale=1)"
std::string Signature(const LawEntry& e) {
    std::string s = std::string(e.name) + "(";
    for (std::size_t p = 0; p < e.count; ++p) {
        if (p > 0) s += ", ";
        s += e.parameters[p];
        // These defaults must agree with the values ReadLaw starts from: loc 0 and scale 1.
        if (p >= e.required) s += std::string(e.parameters[p]) == "scale" ? "=1" : "=0";
    }
    return s + ")";
}





}  // namespace

std::string LawNames() {
    std::string names;
    const std::size_t count = sizeof kLaws / sizeof kLaws[0];
    for (std::size_t i = 0; i < count; ++i) {
        // The last name is joined by " or ", the earlier ones by commas.
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += kLaws[i].name;
    }
    return names;
}

// Starts from the defaults and overwrites what the text gives. For "gamma(2, scale=0.5)", the 2 is
// positional and fills parameter 0 (a), then scale is found by name as parameter 2, so
// parameterTexts becomes "2", "", "0.5". An unknown name leaves *out untouched; later refusals may
// leave it partly filled, so it is to be used only when nullopt is returned.
std::optional<std::string> ReadLaw(const std::string& text, WrittenLaw* out) {
    const std::string where = "law " + Quoted(text) + ": ";
    const std::size_t open = text.find('(');
    // Without a parenthesis open is npos, and substr then takes the whole text as the name.
    const std::string name = Trimmed(text.substr(0, open));
    const LawEntry* entry = FindLaw(name);
    if (entry == nullptr) return "unknown law " + Quoted(text) + " (expected " + LawNames() + ")";
    const std::string usage = " (" + Signature(*entry) + ")";
    out->text = text;
    out->law = veltrane_law{entry->kind, 1.0, 1.0, 0.0, 1.0};
    out->parameterTexts.assign(entry->count, std::string());
    if (open != std::string::npos) {
        const std::string rest = Trimmed(text.substr(open + 1));
        if (rest.empty() || rest.back() != ')') return where + "expected ')' at the end" + usage;
        const std::string inner = rest.substr(0, rest.size() - 1);
        if (inner.find_first_of("()") != std::string::npos) return where + "unexpected parenthesis" + usage;
        // Empty parentheses are allowed: "norm()" reads the same as "norm".
        if (!Trimmed(inner).empty()) {
            std::size_t position = 0;
            bool keywords = false;
            for (const std::string& raw : Split(inner, ',')) {
                const std::string piece = Trimmed(raw);
                if (piece.empty()) return where + "a parameter is empty" + usage;
                const std::size_t eq = piece.find('=');
                // The count serves as "not found": it is one past the last valid index, and a
                // named parameter that still has it is refused.
                std::size_t p = entry->count;
                std::string value = piece;
                if (eq != std::string::npos) {
                    const std::string key = Trimmed(piece.substr(0, eq));
                    value = Trimmed(piece.substr(eq + 1));
                    for (std::size_t q = 0; q < entry->count; ++q) {
                        if (key == entry->parameters[q]) p = q;
                    }
                    if (p == entry->count) return where + entry->name + " has no parameter " + Quoted(key) + usage;
                    keywords = true;
                } else {
                    if (keywords) return where + "a positional parameter after a named one" + usage;
                    if (position == entry->count) return where + "too many parameters" + usage;
                    p = position++;
                }
                const char* parameter = entry->parameters[p];
                // A non-empty text marks a parameter as already given, whichever way it was
                // written: "beta(2, a=3)" is refused because the positional 2 has filled a.
                if (!out->parameterTexts[p].empty()) return where + parameter + " given twice" + usage;
                double v = 0.0;
                if (!ReadNumber(value, &v)) return where + parameter + " must be a number, got " + Quoted(value);
                *Slot(&out->law, parameter) = v;
                out->parameterTexts[p] = value;
            }
        }
    }
    // Runs for a bare name too, so "beta" alone is refused with a reported missing.
    for (std::size_t p = 0; p < entry->required; ++p) {
        if (out->parameterTexts[p].empty()) return where + entry->parameters[p] + " is missing" + usage;
    }
    return std::nullopt;
}

std::size_t LawParameterCount(const veltrane_law& law) { return Entry(law).count; }

const char* LawParameterName(const veltrane_law& law, std::size_t p) { return Entry(law).parameters[p]; }

double LawParameter(const veltrane_law& law, std::size_t p) {
    // Slot needs a mutable law, so the value is read through a copy.
    veltrane_law copy = law;
    return *Slot(&copy, LawParameterName(law, p));
}

// p must not exceed the law's parameter count. For beta(2, 3, loc=1, scale=4) and p = 2 the result
// has a = 2 and b = 3, with loc back at 0 and scale at 1.
veltrane_law LawPrefix(const veltrane_law& law, std::size_t p) {
    veltrane_law out{law.kind, 1.0, 1.0, 0.0, 1.0};
    for (std::size_t q = 0; q < p; ++q) *Slot(&out, LawParameterName(law, q)) = LawParameter(law, q);
    return out;
}

const char* LawName(const veltrane_law& law) { return Entry(law).name; }

}  // namespace veltrane_cli
