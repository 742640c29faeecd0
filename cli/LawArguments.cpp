// The law command's reading, in the order a reader fixes a command line:
// the shape (options, their values, the positional arguments), then LAW,
// then N, then the options against LAW's parameters (a parameter the law
// does not have, one without default that is missing), then the numbers'
// syntax, then the format. Options are collected by name before LAW is
// known, since they may come before it; the first problem found is the one
// reported.
#include "LawArguments.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "Arguments.h"
#include "Format.h"
#include "Text.h"

namespace veltrane_cli {
namespace {

// Ends the messages that are built before LAW is known; once it has been found, the hints point to
// that law's own help instead.
const char kTryHelp[] = " (try 'veltrane law --help')";

LawParseOutcome Failure(std::string message) {
    LawParseOutcome out;
    out.kind = LawParseOutcome::Kind::kError;
    out.error = std::move(message);
    return out;
}

// "truncnorm, lognorm, ... or gumbel_l": every row of the table.
std::string LawNames() {
    std::string names;
    for (int law = 1; law < VELTRANE_LAW_COUNT; ++law) {
        // The last row has index VELTRANE_LAW_COUNT - 1, so only the name before which law + 1
        // reaches the count gets " or "; index 0 is never listed.
        if (law > 1) names += law + 1 == VELTRANE_LAW_COUNT ? " or " : ", ";
        names += veltrane_law_table(law)->name;
    }
    return names;
}

bool FindLaw(const std::string& name, int* law) { return veltrane_law_find(name.c_str(), law) == VELTRANE_OK; }

struct GivenOption {
    std::string name;  // without the dashes
    std::optional<std::string> value;
};

}  // namespace

// The table's pointer is dereferenced without a check, so law has to be an index that has a row:
// one that FindLaw accepted, or one from a loop over 1 .. VELTRANE_LAW_COUNT - 1.
const veltrane_law_info& LawRow(int law) { return *veltrane_law_table(law); }

LawParseOutcome ParseLawArguments(int argc, const char* const* argv) {
    std::vector<std::string> positional;
    std::vector<GivenOption> given;
    std::optional<std::string> format;
    bool noHeader = false;
    bool options_ended = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_ended) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // Help is answered as soon as it is met, so a malformed option before it is still
        // reported, while whatever follows it is not read. "law t --help" gives the help of t;
        // "law --help t" gives the general one, because no positional argument has been collected
        // yet, and so does an unknown name before --help.
        if (arg == "-h" || arg == "--help") {
            LawParseOutcome help;
            help.kind = LawParseOutcome::Kind::kHelp;
            if (!positional.empty() && FindLaw(positional[0], &help.request.law)) {
                help.kind = LawParseOutcome::Kind::kLawHelp;
            }
            return help;
        }
        if (!IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        std::string name;
        std::optional<std::string> value;
        SplitOption(arg, &name, &value);
        if (name == "--no-header") {
            if (auto e = TakeFlag(name, value, &noHeader)) return Failure(*e);
            continue;
        }
        // The name without its first two characters is stored as a parameter name below, so a
        // single-dash word, or two dashes with no name after them, has to stop here.
        if (name.compare(0, 2, "--") != 0 || name.size() == 2) {
            return Failure("unknown option " + Quoted(name) + kTryHelp);
        }
        std::optional<std::string>* slot = nullptr;
        if (name == "--format") {
            slot = &format;
        } else {
            for (GivenOption& g : given) {
                // A repeated option gets the slot of its first occurrence, so TakeValue is handed
                // the value already stored there and not a new empty one.
                if ("--" + g.name == name) slot = &g.value;
            }
            if (slot == nullptr) {
                given.push_back(GivenOption{name.substr(2), std::nullopt});
                // Taken after push_back, which may move the elements; the pointer is used once
                // below and not kept for the next argument.
                slot = &given.back().value;
            }
        }
        // The index is passed by address because in "--a 2" the value is the next argument, which
        // the loop must then skip.
        if (auto e = TakeValue(name, std::move(value), argc, argv, &i, slot)) return Failure(*e);
    }

    if (positional.empty()) return Failure(std::string("missing LAW and N") + kTryHelp);
    LawParseOutcome out;
    out.kind = LawParseOutcome::Kind::kRun;
    LawRequest& r = out.request;
    if (!FindLaw(positional[0], &r.law)) {
        return Failure("unknown law " + Quoted(positional[0]) + " (expected " + LawNames() + ")");
    }
    const veltrane_law_info& row = LawRow(r.law);
    const std::string lawName = row.name;
    if (positional.size() < 2) {
        return Failure("missing N after " + Quoted(lawName) + " (try 'veltrane law " + lawName + " --help')");
    }
    if (positional.size() > 2) return Failure("unexpected argument " + Quoted(positional[2]));
    if (auto e = ReadCount(positional[1], &r.n)) return Failure(*e);

    for (const GivenOption& g : given) {
        bool known = false;
        for (std::size_t k = 0; k < row.parameter_count; ++k) known = known || g.name == row.parameter_names[k];
        if (!known) {
            std::string names;
            for (std::size_t k = 0; k < row.parameter_count; ++k) {
                // The test for the first name comes before the test for the last, so a single
                // parameter reads "--a"; three read "--a, --loc and --scale".
                names += (k == 0 ? "--" : k + 1 == row.parameter_count ? " and --" : ", --");
                names += row.parameter_names[k];
            }
            return Failure("law " + Quoted(lawName) + " has no parameter " + Quoted("--" + g.name) +
                           " (its parameters are " + names + ")");
        }
    }
    for (std::size_t k = 0; k < row.parameter_count; ++k) {
        const std::string name = row.parameter_names[k];
        const GivenOption* option = nullptr;
        for (const GivenOption& g : given) {
            if (g.name == name) option = &g;
        }
        if (option == nullptr) {
            // NaN in the row's defaults marks a parameter that must be given; it takes isnan to
            // see it, since NaN equals nothing, itself included.
            if (std::isnan(row.defaults[k])) {
                return Failure("law " + Quoted(lawName) + " needs --" + name + " (try 'veltrane law " + lawName +
                               " --help')");
            }
            r.parameters[k] = row.defaults[k];
            // The text is filled for a default too, because ComputeLaw quotes texts[k] when the
            // library refuses parameter k.
            r.texts[k] = Number(row.defaults[k]);
            continue;
        }
        if (!ReadNumber(*option->value, &r.parameters[k])) {
            return Failure("--" + name + " must be a number, got " + Quoted(*option->value));
        }
        r.texts[k] = *option->value;
    }
    if (auto e = ReadFormat(format, noHeader, &r.format, &r.header)) return Failure(*e);
    return out;
}

}  // namespace veltrane_cli
