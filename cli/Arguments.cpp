// Argument checks, in the order a reader fixes a command line: its shape
// (options, their values, the count of positional arguments), then RULE,
// then N, then the exponents' syntax, then the format. The first problem
// found is the one reported; the library's verdict on the exponents comes
// after all of these, when the rule is computed.
//
// An argument is an option when it starts with '-' followed by anything but
// a digit or '.', so that "-1" and "-.5" reach the checks of N as the
// numbers they look like. An option's value is the next argument, even when
// it starts with '-' ("--alpha -0.5" is the usual way to write a negative
// exponent), except where that argument starts with "--" or is "-h": then
// the value is missing ("--alpha --format json" lacks alpha, it does not
// set it to "--format"). "--" ends the options: every later argument is
// positional. --help stops the reading where it comes and prints the help:
// that of the rule named by the first positional argument before it, when
// it names one, else the whole help; --version must be the only argument.
#include "Arguments.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "Text.h"
#include "veltrane_rules.h"

#define VELTRANE_CLI_TEXT_OF(x) #x
#define VELTRANE_CLI_TEXT(x) VELTRANE_CLI_TEXT_OF(x)

namespace veltrane_cli {
namespace {

const char kTryHelp[] = " (try 'veltrane --help')";

// The command's names are the family table's; what the command adds is,
// for the rules without beta, the weight as --help writes it.
struct RuleEntry {
    int family;
    const char* weight;  // null for the rules with beta
};

const RuleEntry kRules[] = {
    {VELTRANE_FAMILY_JACOBI, nullptr},
    {VELTRANE_FAMILY_RADAU, nullptr},
    {VELTRANE_FAMILY_LOBATTO, nullptr},
    {VELTRANE_FAMILY_LAGUERRE, "t^alpha e^(-t)"},
    {VELTRANE_FAMILY_HERMITE, "|t|^alpha e^(-t^2)"},
    {VELTRANE_FAMILY_SYMMETRIC, "(1-t^2)^alpha"},
};

const char* Name(const RuleEntry& e) { return veltrane_family(e.family)->name; }

ParseOutcome Failure(std::string message) {
    ParseOutcome out;
    out.kind = ParseOutcome::Kind::kError;
    out.error = std::move(message);
    return out;
}

// "jacobi, radau, ... or symmetric"
std::string RuleNames() {
    std::string names;
    const std::size_t count = sizeof kRules / sizeof kRules[0];
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += Name(kRules[i]);
    }
    return names;
}

const RuleEntry* FindRule(const std::string& name) {
    for (const RuleEntry& e : kRules) {
        if (name == Name(e)) return &e;
    }
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An exponent's syntax: the whole text must be one strtod number (decimal
// or hexadecimal, "inf" and "nan" included: the library refuses those, as it
// refuses -1 and below). strtod would skip leading white space, so that is
// refused first. Overflow reads as an infinity, underflow as a tiny or zero
// value, both as strtod gives them.
std::optional<std::string> ReadExponent(const char* name, const std::string& text, double* v) {
    if (!ReadNumber(text, v)) return std::string(name) + " must be a number, got " + Quoted(text);
    return std::nullopt;
}

}  // namespace

ParseOutcome ParseArguments(int argc, const char* const* argv) {
    std::vector<std::string> positional;
    std::optional<std::string> alpha, beta, format, method;
    bool noHeader = false, logWeights = false;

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
        if (arg == "-h" || arg == "--help") {
            ParseOutcome help;
            help.kind = ParseOutcome::Kind::kHelp;
            if (const RuleEntry* entry = positional.empty() ? nullptr : FindRule(positional[0])) {
                help.kind = ParseOutcome::Kind::kRuleHelp;
                help.request.family = entry->family;
            }
            return help;
        }
        if (arg == "--version") {
            if (argc != 2) return Failure("'--version' takes no other argument, got " + Quoted(argv[i == 1 ? 2 : 1]));
            ParseOutcome version;
            version.kind = ParseOutcome::Kind::kVersion;
            return version;
        }
        if (!IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        std::string name;
        std::optional<std::string> value;
        SplitOption(arg, &name, &value);
        if (bool* flag = name == "--no-header" ? &noHeader : name == "--log-weights" ? &logWeights : nullptr) {
            if (auto e = TakeFlag(name, value, flag)) return Failure(*e);
            continue;
        }
        std::optional<std::string>* slot = name == "--alpha"    ? &alpha
                                           : name == "--beta"   ? &beta
                                           : name == "--format" ? &format
                                           : name == "--method" ? &method
                                                                : nullptr;
        if (slot == nullptr) return Failure("unknown option " + Quoted(name) + kTryHelp);
        if (auto e = TakeValue(name, std::move(value), argc, argv, &i, slot)) return Failure(*e);
    }

    if (positional.empty()) return Failure(std::string("missing RULE and N") + kTryHelp);

    ParseOutcome out;
    out.kind = ParseOutcome::Kind::kRun;
    Request& r = out.request;

    const RuleEntry* entry = FindRule(positional[0]);
    if (entry == nullptr && (positional[0] == "grid" || positional[0] == "law")) {
        return Failure(Quoted(positional[0]) + " must be the first argument (try 'veltrane " + positional[0] +
                       " --help')");
    }
    if (entry == nullptr) return Failure("unknown rule " + Quoted(positional[0]) + " (expected " + RuleNames() + ")");
    r.family = entry->family;

    if (positional.size() < 2) {
        return Failure("missing N after " + Quoted(positional[0]) + " (try 'veltrane " + std::string(Name(*entry)) + " --help')");
    }
    if (positional.size() > 2) return Failure("unexpected argument " + Quoted(positional[2]));
    if (auto e = ReadCount(positional[1], &r.n)) return Failure(*e);

    if (alpha) {
        if (auto e = ReadExponent("alpha", *alpha, &r.alpha)) return Failure(*e);
        r.alphaText = *alpha;
    }
    if (beta) {
        if (!HasBeta(r)) {
            return Failure("rule " + Quoted(Name(*entry)) + " has no beta (its weight is " + entry->weight + ")");
        }
        if (auto e = ReadExponent("beta", *beta, &r.beta)) return Failure(*e);
        r.betaText = *beta;
    }

    if (auto e = ReadFormat(format, noHeader, &r.format, &r.header)) return Failure(*e);
    r.logWeights = logWeights;
    if (method) {
        if (*method == "auto") {
            r.method = VELTRANE_METHOD_AUTO;
        } else if (*method == "pinned") {
            r.method = VELTRANE_METHOD_PINNED;
        } else if (*method == "fast") {
            r.method = VELTRANE_METHOD_FAST;
        } else {
            return Failure("unknown method " + Quoted(*method) + " (expected auto, pinned or fast)");
        }
    }
    return out;
}

bool IsOption(const std::string& arg) {
    return arg.size() >= 2 && arg[0] == '-' && !IsDigit(arg[1]) && arg[1] != '.';
}

bool LooksLikeNextOption(const std::string& arg) { return arg.compare(0, 2, "--") == 0 || arg == "-h"; }

void SplitOption(const std::string& arg, std::string* name, std::optional<std::string>* value) {
    const std::size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
        *name = arg.substr(0, eq);
        *value = arg.substr(eq + 1);
    } else {
        *name = arg;
        value->reset();
    }
}

std::optional<std::string> TakeFlag(const std::string& name, const std::optional<std::string>& value, bool* flag) {
    if (value.has_value()) return "option " + Quoted(name) + " takes no value";
    if (*flag) return "option " + Quoted(name) + " given twice";
    *flag = true;
    return std::nullopt;
}

std::optional<std::string> TakeValue(const std::string& name, std::optional<std::string> value, int argc,
                                     const char* const* argv, int* i, std::optional<std::string>* slot) {
    if (slot->has_value()) return "option " + Quoted(name) + " given twice";
    if (!value.has_value()) {
        if (*i + 1 == argc || LooksLikeNextOption(argv[*i + 1])) return "option " + Quoted(name) + " needs a value";
        value = argv[++*i];
    }
    if (value->empty()) return "option " + Quoted(name) + " needs a value";
    *slot = std::move(value);
    return std::nullopt;
}

bool ReadNumber(const std::string& text, double* v) {
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\v' ||
        text[0] == '\f' || text[0] == '\r') {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    *v = value;
    return true;
}

std::optional<std::string> ReadFormat(const std::optional<std::string>& format, bool noHeader, OutputFormat* out,
                                      bool* header) {
    if (format) {
        if (*format == "table") {
            *out = OutputFormat::kTable;
        } else if (*format == "csv") {
            *out = OutputFormat::kCsv;
        } else if (*format == "json") {
            *out = OutputFormat::kJson;
        } else {
            return "unknown format " + Quoted(*format) + " (expected table, csv or json)";
        }
    }
    if (noHeader && *out == OutputFormat::kJson) {
        return std::string("option '--no-header' is for table and csv (json has no header row)");
    }
    *header = !noHeader;
    return std::nullopt;
}

// N: decimal digits only, so "2.5", "-1", "+3", "1e3" and " 3" are refused
// rather than truncated or reinterpreted. strtod reads a digit string as a
// whole number (correctly rounded, so one of more than 15 digits may round,
// but only among numbers far above the limit; infinite past about 309
// digits), and the library's count conversion says whether it is within
// the limit: no digit string overflows anything.
std::optional<std::string> ReadCount(const std::string& text, std::size_t* n) {
    const std::string bad =
        "N must be a whole number from 0 to " VELTRANE_CLI_TEXT(VELTRANE_MAX_LARGE_COUNT) ", got " + Quoted(text);
    if (text.empty()) return bad;
    for (const char c : text) {
        if (!IsDigit(c)) return bad;
    }
    if (veltrane_count_from_double(std::strtod(text.c_str(), nullptr), n) != VELTRANE_OK) return bad;
    return std::nullopt;
}

}  // namespace veltrane_cli
