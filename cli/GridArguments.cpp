// Checks in the order a reader fixes a command line: its shape (options,
// their values, the positional arguments), then KIND, the levels, the laws
// or the mean and covariance, then the format. The first problem found is
// the one reported.
#include "GridArguments.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Arguments.h"
#include "GridCompute.h"
#include "GridLaw.h"
#include "Text.h"

namespace veltrane_cli {
namespace {

// Starts with a blank so that it can be appended straight to a message. It goes on failures where
// something is missing or an option is unknown, not on those about a badly written value.
const char kTryHelp[] = " (try 'veltrane grid --help')";

// Every refusal here returns a fresh outcome built by this function, so a half-filled request
// never travels with an error.
GridParseOutcome Failure(std::string message) {
    GridParseOutcome out;
    out.kind = GridParseOutcome::Kind::kError;
    out.error = std::move(message);
    return out;
}




// Levels: decimal digits only. A digit string too long for size_t reads as
// SIZE_MAX, which the library refuses as it refuses any level above its
// limit: no digit string overflows anything.
std::optional<std::string> ReadLevels(const std::string& what, const std::string& text, GridRequest* r) {
    const std::string bad =
        what + " must be whole numbers in decimal digits, one or one per dimension separated by commas, got " +
        Quoted(text);
    r->levelsText = text;
    // The pieces are kept beside the values because a single level is later repeated for each
    // dimension while levelTexts keeps its one piece; LevelArgument in GridCompute.cpp tells the
    // two cases apart by that size.
    r->levelTexts = Split(text, ',');
    for (const std::string& piece : r->levelTexts) {
        // Without this test an empty piece would pass the digit loop untouched and be read as
        // level 0.
        if (piece.empty()) return bad;
        std::size_t v = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9') return bad;
            const std::size_t digit = static_cast<std::size_t>(c - '0');
            // The test comes before the multiplication, so nothing wraps. With a 64-bit size_t and
            // v = 1844674407370955161, a digit 5 gives exactly SIZE_MAX, while a 6 exceeds the
            // bound and saturates. Once v is SIZE_MAX the test holds for any further digit, so it
            // stays there.
            v = v > (SIZE_MAX - digit) / 10 ? SIZE_MAX : v * 10 + digit;
        }
        r->levels.push_back(v);
    }
    return std::nullopt;
}

// The option name arrives already in quotes, which is why the comparison with '--cov' below
// includes them. Values are appended to *out without clearing it, and on failure those read before
// the bad piece remain there.
std::optional<std::string> ReadNumbers(const std::string& option, const std::string& text, char separator,
                                       std::vector<double>* out) {
    for (const std::string& piece : Split(text, separator)) {
        double v = 0.0;
        if (!ReadNumber(Trimmed(piece), &v)) {
            // The text quoted last is what this call was given: the whole value for '--mean', but
            // a single row for '--cov'.
            return "option " + option + " must be numbers separated by commas" +
                   (option == "'--cov'" ? std::string(", rows by ';'") : std::string()) + ", got " + Quoted(piece) +
                   " in " + Quoted(text);
        }
        out->push_back(v);
    }
    return std::nullopt;
}

// The covariance: d rows separated by ';', each d numbers separated by ','.
std::optional<std::string> ReadCovariance(const std::string& text, GridRequest* r) {
    const std::size_t d = r->mean.size();
    const std::vector<std::string> rows = Split(text, ';');
    const std::string shape = "option '--cov' must be " + std::to_string(d) + " rows of " + std::to_string(d) +
                              " numbers for the " + std::to_string(d) + " values of '--mean', got ";
    if (rows.size() != d) return shape + std::to_string(rows.size()) + " rows in " + Quoted(text);
    for (std::size_t i = 0; i < d; ++i) {
        std::vector<double> row;
        if (auto e = ReadNumbers("'--cov'", rows[i], ',', &row)) return e;
        if (row.size() != d) {
            return shape + std::to_string(row.size()) + " numbers in row " + std::to_string(i + 1) + " of " +
                   Quoted(text);
        }
        // Rows are appended in order, so entry (i, j), counted from 0, lands at i * d + j. With
        // two means, "1,0.5;0.5,2" becomes 1, 0.5, 0.5, 2.
        r->cov.insert(r->cov.end(), row.begin(), row.end());
    }
    return std::nullopt;
}

// Digits, then optionally K, M or G; a value past size_t is refused.
bool ReadBytes(const std::string& text, std::size_t* bytes) {
    std::size_t digits = 0, v = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        const std::size_t digit = static_cast<std::size_t>(text[digits] - '0');
        if (v > (SIZE_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // At least one digit must lead and at most one character may follow, so "K" and "64MB" are
    // both refused.
    if (digits == 0 || text.size() > digits + 1) return false;
    const char suffix = digits < text.size() ? text[digits] : ' ';
    const unsigned shift = suffix == 'K' ? 10u : suffix == 'M' ? 20u : suffix == 'G' ? 30u : 0u;
    // A suffix that left the shift at 0 is none of the three letters; they are matched in upper
    // case only, so "64k" is refused.
    if (suffix != ' ' && shift == 0) return false;
    // Compares before shifting, because bits shifted out would be lost silently. "2G" gives 2 *
    // 2^30 = 2147483648; with a 64-bit size_t the largest count accepted with G is 2^34 - 1.
    if (v > (SIZE_MAX >> shift)) return false;
    *bytes = v << shift;
    return true;
}

}  // namespace

GridParseOutcome ParseGridArguments(int argc, const char* const* argv) {
    std::vector<std::string> positional;
    std::optional<std::string> mean, cov, format, maxMemory, rule;
    bool noHeader = false, product = false;

    // After "--" every argument is positional, even one that looks like an option.
    bool options_ended = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_ended || !IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // Returns at once, so help needs no KIND and later arguments are not looked at, but a
        // problem in an earlier option is reported instead.
        if (arg == "-h" || arg == "--help") {
            GridParseOutcome help;
            help.kind = GridParseOutcome::Kind::kHelp;
            return help;
        }
        std::string name;
        std::optional<std::string> value;
        SplitOption(arg, &name, &value);
        bool* flag = name == "--no-header" ? &noHeader : name == "--product" ? &product : nullptr;
        if (flag != nullptr) {
            if (auto e = TakeFlag(name, value, flag)) return Failure(*e);
            continue;
        }
        // Options with a value are stored as text and interpreted only after the loop, since what
        // they mean or whether they are allowed depends on KIND, which may come after them.
        std::optional<std::string>* slot = name == "--mean"     ? &mean
                                           : name == "--cov"    ? &cov
                                           : name == "--format" ? &format
                                           : name == "--max-memory" ? &maxMemory
                                           : name == "--rule"   ? &rule
                                                                : nullptr;
        if (slot == nullptr) return Failure("unknown option " + Quoted(name) + kTryHelp);
        if (auto e = TakeValue(name, std::move(value), argc, argv, &i, slot)) return Failure(*e);
    }

    GridParseOutcome out;
    out.kind = GridParseOutcome::Kind::kRun;
    GridRequest& r = out.request;
    if (positional.empty()) return Failure(std::string("missing KIND (product, smolyak or mvnorm)") + kTryHelp);
    const std::string& kind = positional[0];
    if (kind == "product") {
        r.kind = GridKind::kProduct;
    } else if (kind == "smolyak") {
        r.kind = GridKind::kSmolyak;
    } else if (kind == "mvnorm") {
        r.kind = GridKind::kMvnorm;
    } else {
        return Failure("unknown grid " + Quoted(kind) + " (expected product, smolyak or mvnorm)");
    }
    const bool mvnorm = r.kind == GridKind::kMvnorm;
    if (rule) {
        if (*rule != "gauss" && *rule != "nested")
            return Failure("option '--rule' must be gauss or nested, got " + Quoted(*rule));
        // With '--product', mvnorm is built on a product grid, so the choice of rule is refused
        // there just as for KIND product.
        if (r.kind == GridKind::kProduct || (mvnorm && product))
            return Failure("option '--rule' is for sparse grids (smolyak, mvnorm without '--product')");
        r.nested = *rule == "nested";
    }
    // Messages call the levels argument N for a product grid and LEVEL for a sparse one, mvnorm
    // included.
    const std::string what = r.kind == GridKind::kProduct || (mvnorm && product) ? "N" : "LEVEL";
    if (positional.size() < 2) return Failure("missing " + what + " after " + Quoted(kind) + kTryHelp);
    if (auto e = ReadLevels(what, positional[1], &r)) return Failure(*e);

    if (mvnorm) {
        if (positional.size() > 2) {
            return Failure("unexpected argument " + Quoted(positional[2]) +
                           " (mvnorm takes its law from '--mean' and '--cov')");
        }
        if (!mean || !cov) return Failure(std::string("mvnorm needs '--mean' and '--cov'") + kTryHelp);
        r.product = product;
        r.meanText = *mean;
        r.covText = *cov;
        // The mean must be read before the covariance, whose expected number of rows and columns
        // is the mean's length.
        if (auto e = ReadNumbers("'--mean'", *mean, ',', &r.mean)) return Failure(*e);
        if (auto e = ReadCovariance(*cov, &r)) return Failure(*e);
    } else {
        if (mean || cov) return Failure(std::string("option '") + (mean ? "--mean" : "--cov") + "' is for mvnorm");
        if (product) return Failure("option '--product' is for mvnorm (a product of laws: 'veltrane grid product')");
        if (positional.size() < 3) {
            return Failure("missing the laws after " + Quoted(kind + " " + positional[1]) + kTryHelp);
        }
        // Each remaining positional argument is one law, and their order is the order of the
        // dimensions.
        for (std::size_t k = 2; k < positional.size(); ++k) {
            WrittenLaw law;
            if (auto e = ReadLaw(positional[k], &law)) return Failure(*e);
            r.laws.push_back(std::move(law));
        }
    }
    // Asked for only now, because the laws or the mean just read determine the dimension.
    const std::size_t d = r.Dimension();
    if (r.levels.size() == 1) {
        r.levels.assign(d, r.levels[0]);
    } else if (r.levels.size() != d) {
        // For example, "4,5" before three laws gives "2 values of N '4,5' for 3 laws".
        return Failure(std::to_string(r.levels.size()) + " values of " + what + " " + Quoted(r.levelsText) + " for " +
                       std::to_string(d) + (mvnorm ? " dimension" : " law") + (d == 1 ? "" : "s") +
                       " (give one, or one per dimension)");
    }
    if (auto e = ReadFormat(format, noHeader, &r.format, &r.header)) return Failure(*e);
    // The default limit holds unless '--max-memory' replaces it. maxMemoryText is set only in that
    // case, and ComputeGrid uses its being empty to choose between pointing to the option and
    // quoting its value.
    r.maxMemory = kGridMemoryLimit;
    if (maxMemory) {
        if (!ReadBytes(*maxMemory, &r.maxMemory)) {
            return Failure("option '--max-memory' must be a whole number of bytes, with K, M or G for 2^10, "
                           "2^20 or 2^30 of them, got " + Quoted(*maxMemory));
        }
        r.maxMemoryText = *maxMemory;
    }
    return out;
}

}  // namespace veltrane_cli
