// Argument checks, in the order a reader fixes a command line: its shape
// (options, their values, the count of positional arguments), then RULE,
// then N, then the exponents, then the format. The first problem found is
// the one reported.
//
// An argument is an option when it starts with '-' followed by anything but
// a digit or '.', so that "-1" and "-.5" reach the checks of N as the
// numbers they look like. An option's value is the next argument, even when
// it starts with '-' ("--alpha -0.5" is the usual way to write a negative
// exponent), except where that argument starts with "--" or is "-h": then
// the value is missing ("--alpha --format json" lacks alpha, it does not
// set it to "--format"). "--" ends the options: every later argument is
// positional.
#include "Arguments.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace veltrane_cli {
namespace {

const char kTryHelp[] = " (try 'veltrane --help')";

struct RuleEntry {
    const char* name;
    RuleKind rule;
};

const RuleEntry kRules[] = {
    {"jacobi", RuleKind::kJacobi},     {"radau", RuleKind::kRadau},
    {"lobatto", RuleKind::kLobatto},   {"laguerre", RuleKind::kLaguerre},
    {"hermite", RuleKind::kHermite},
};

ParseOutcome Failure(std::string message) {
    ParseOutcome out;
    out.kind = ParseOutcome::Kind::kError;
    out.error = std::move(message);
    return out;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsOption(const std::string& arg) {
    return arg.size() >= 2 && arg[0] == '-' && !IsDigit(arg[1]) && arg[1] != '.';
}

// An argument that can only be meant as the next option, never as a value.
bool LooksLikeNextOption(const std::string& arg) { return arg.compare(0, 2, "--") == 0 || arg == "-h"; }

// N: decimal digits only, so "2.5", "-1", "+3", "1e3" and " 3" are all
// refused rather than truncated or reinterpreted. The value is accumulated
// only while it stays within kMaxCount, so no digit string overflows.
std::optional<std::string> ReadCount(const std::string& text, std::int32_t* n) {
    if (text.empty()) return "N must be a whole number written in decimal digits, got ''";
    std::int32_t value = 0;
    bool tooLarge = false;
    for (const char c : text) {
        if (!IsDigit(c)) return "N must be a whole number written in decimal digits, got " + Quoted(text);
        if (!tooLarge) {
            value = value * 10 + (c - '0');  // value <= kMaxCount before: no overflow
            tooLarge = value > kMaxCount;
        }
    }
    if (tooLarge) return "N = " + text + " is too large (at most " + std::to_string(kMaxCount) + ")";
    *n = value;
    return std::nullopt;
}

// An exponent: the whole text must be one strtod number (decimal or
// hexadecimal), finite and above -1. strtod would skip leading white space,
// so that is refused first. Underflow to a tiny or zero value is accepted:
// the value is still a valid exponent.
std::optional<std::string> ReadExponent(const char* name, const std::string& text, double* v) {
    const std::string bad = std::string(name) + " must be a number, got " + Quoted(text);
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\v' ||
        text[0] == '\f' || text[0] == '\r') {
        return bad;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isnan(value)) return bad;
    if (std::isinf(value)) return std::string(name) + " must be finite, got " + Quoted(text);
    if (!(value > -1.0)) return std::string(name) + " must be greater than -1, got " + Quoted(text);
    *v = value;
    return std::nullopt;
}

}  // namespace

ParseOutcome ParseArguments(int argc, const char* const* argv) {
    std::vector<std::string> positional;
    std::optional<std::string> alpha, beta, format;

    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_ended) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            ParseOutcome early;
            early.kind = arg == "--version" ? ParseOutcome::Kind::kVersion : ParseOutcome::Kind::kHelp;
            return early;
        }
        if (!IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const std::size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        std::optional<std::string>* slot = name == "--alpha"    ? &alpha
                                           : name == "--beta"   ? &beta
                                           : name == "--format" ? &format
                                                                : nullptr;
        if (slot == nullptr) return Failure("unknown option " + Quoted(name) + kTryHelp);
        if (slot->has_value()) return Failure("option " + Quoted(name) + " given twice");
        if (!value.has_value()) {
            if (i + 1 == argc || LooksLikeNextOption(argv[i + 1]))
                return Failure("option " + Quoted(name) + " needs a value");
            value = argv[++i];
        }
        if (value->empty()) return Failure("option " + Quoted(name) + " needs a value");
        *slot = std::move(value);
    }

    if (positional.empty()) return Failure(std::string("missing RULE and N") + kTryHelp);

    ParseOutcome out;
    out.kind = ParseOutcome::Kind::kRun;
    Request& r = out.request;

    const RuleEntry* entry = nullptr;
    for (const RuleEntry& e : kRules) {
        if (positional[0] == e.name) entry = &e;
    }
    if (entry == nullptr) {
        return Failure("unknown rule " + Quoted(positional[0]) +
                       " (expected jacobi, radau, lobatto, laguerre or hermite)");
    }
    r.rule = entry->rule;

    if (positional.size() < 2) return Failure("missing N after " + Quoted(positional[0]) + kTryHelp);
    if (positional.size() > 2) return Failure("unexpected argument " + Quoted(positional[2]));
    if (auto e = ReadCount(positional[1], &r.n)) return Failure(*e);

    if (alpha) {
        if (auto e = ReadExponent("alpha", *alpha, &r.alpha)) return Failure(*e);
    }
    if (beta) {
        if (!HasBeta(r.rule)) {
            return Failure("rule " + Quoted(RuleName(r.rule)) + " has no beta (its weight is " +
                           (r.rule == RuleKind::kLaguerre ? "t^alpha e^(-t))" : "|t|^alpha e^(-t^2))"));
        }
        if (auto e = ReadExponent("beta", *beta, &r.beta)) return Failure(*e);
    }
    // The Hermite rule is built from the Laguerre rules of g = (alpha-1)/2,
    // whose guard needs g > -1. For alpha = -1 + 2^-53, the one double above
    // -1 where it matters, alpha - 1 rounds to -2 and g is -1. The test is
    // made on g computed exactly as the library computes it.
    if (r.rule == RuleKind::kHermite && !((r.alpha - 1.0) / 2.0 > -1.0)) {
        return Failure("hermite alpha " + Quoted(alpha.value_or("")) +
                       " is too close to -1: (alpha-1)/2, the exponent of its half-line rule, rounds to -1");
    }

    if (format) {
        if (*format == "table") {
            r.format = OutputFormat::kTable;
        } else if (*format == "csv") {
            r.format = OutputFormat::kCsv;
        } else if (*format == "json") {
            r.format = OutputFormat::kJson;
        } else {
            return Failure("unknown format " + Quoted(*format) + " (expected table, csv or json)");
        }
    }
    return out;
}

}  // namespace veltrane_cli
