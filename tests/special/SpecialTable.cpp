/*
 * Reads rows of reference values for the special functions, calls the function each row names and
 * measures how far the result lies from the reference. A row holds either a token for a non-finite
 * result or a finite value split into three doubles and a power of two, (h + m + l) * 2^e, so that
 * it carries more digits than the result under test. Parsed rows supply the name and arguments for
 * evaluation, and the two words that come back go to one of the two error measures or are turned
 * into hex. Nothing is kept between calls.
 */
#include "special/SpecialTable.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "SPECIAL/Special.h"

namespace veltrane_test {

namespace sp = veltrane::special;

namespace {

// The whole word must be consumed: "1.5x" is rejected although strtod reads 1.5 from it. Hex
// floats, inf and nan pass, as strtod accepts them.
bool ParseDouble(const std::string& word, double* v) {
    const char* s = word.c_str();
    char* end = nullptr;
    *v = std::strtod(s, &end);
    return end != s && *end == '\0';
}

sp::DD Pair(const std::vector<double>& a, std::size_t i) { return sp::DD{a[i], a[i + 1]}; }

}  // namespace

// On failure the result is empty and *error is set. A table holding only comments also gives an
// empty result but leaves *error untouched, so callers tell the two apart by the message.
std::vector<SpecialRow> ReadSpecialTable(const std::string& path, std::string* error) {
    std::vector<SpecialRow> rows;
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return {};
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        SpecialRow row;
        row.text = line;
        words >> row.name;
        std::string w;
        bool colon = false;
        while (words >> w) {
            if (w == ":") {
                colon = true;
                break;
            }
            double v;
            // Stopping here leaves colon false, which is what gets the row rejected below.
            if (!ParseDouble(w, &v)) break;
            row.args.push_back(v);
        }
        std::vector<std::string> rest;
        while (words >> w) rest.push_back(w);
        bool ok = colon && !row.args.empty();
        if (ok && rest.size() == 1 && (rest[0] == "inf" || rest[0] == "-inf" || rest[0] == "nan")) {
            row.token = rest[0];
        } else if (ok && rest.size() == 4) {
            ok = ParseDouble(rest[0], &row.h) && ParseDouble(rest[1], &row.m) && ParseDouble(rest[2], &row.l);
            row.e = std::atoi(rest[3].c_str());
        } else {
            ok = false;
        }
        if (!ok) {
            *error = path + ":" + std::to_string(number) + ": malformed row: " + line;
            return {};
        }
        rows.push_back(row);
    }
    return rows;
}

bool ReturnsDoubleDouble(const std::string& name) {
    // The length test comes first because size() - 3 would wrap around for shorter names and make
    // compare throw.
    return name.compare(0, 3, "dd_") == 0 ||
           (name.size() > 3 && name.compare(name.size() - 3, 3, "_dd") == 0);
}

// The argument count selects the group of functions and the name the one within it; false means
// that no function matches the pair. Functions returning a plain double leave out[1] at 0.
bool EvaluateSpecial(const std::string& name, const std::vector<double>& a, double out[2]) {
    out[0] = out[1] = 0.0;
    sp::DD r{0.0, 0.0};
    const std::size_t n = a.size();
    if (n == 1) {
        const double x = a[0];
        if (name == "exp") out[0] = sp::exp(x);
        else if (name == "expm1") out[0] = sp::expm1(x);
        else if (name == "log") out[0] = sp::log(x);
        else if (name == "log1p") out[0] = sp::log1p(x);
        else if (name == "lgamma") out[0] = sp::lgamma(x);
        else if (name == "erf") out[0] = sp::erf(x);
        else if (name == "erfc") out[0] = sp::erfc(x);
        else if (name == "sinpi") out[0] = sp::sinpi(x);
        else if (name == "cospi") out[0] = sp::cospi(x);
        else return false;
        return true;
    }
    // Two arguments can also be the high and low words of one double-double, so the functions of
    // two plain doubles are matched before that reading is tried.
    if (n == 2 && name == "lbeta") {
        out[0] = sp::lbeta(a[0], a[1]);
        return true;
    }
    if (n == 2 && name == "lgamma_ratio") {
        out[0] = sp::lgamma_ratio(a[0], a[1]);
        return true;
    }
    if (n == 2) {
        const sp::DD x = Pair(a, 0);
        if (name == "dd_sqrt") r = sp::Sqrt(x);
        else if (name == "exp_dd") r = sp::exp_dd(x);
        else if (name == "expm1_dd") r = sp::expm1_dd(x);
        else if (name == "log_dd") r = sp::log_dd(x);
        else if (name == "log1p_dd") r = sp::log1p_dd(x);
        else if (name == "lgamma_dd") r = sp::lgamma_dd(x);
        else return false;
    } else if (n == 3 && name == "dd_divd") {
        r = sp::Div(Pair(a, 0), a[2]);
    } else if (n == 4) {
        const sp::DD x = Pair(a, 0), y = Pair(a, 2);
        if (name == "dd_add") r = sp::Add(x, y);
        else if (name == "dd_mul") r = sp::Mul(x, y);
        else if (name == "dd_div") r = sp::Div(x, y);
        else return false;
    } else {
        return false;
    }
    out[0] = r.hi;
    out[1] = r.lo;
    return true;
}

double UlpError(double f, const SpecialRow& row) {
    if (!row.token.empty()) {
        if (row.token == "nan") return std::isnan(f) ? 0.0 : INFINITY;
        const double want = row.token == "inf" ? INFINITY : -INFINITY;
        return f == want ? 0.0 : INFINITY;
    }
    if (!std::isfinite(f)) return INFINITY;
    // Comparing in the row's scaled units keeps m and l from underflowing when the value itself is
    // tiny.
    const double fs = std::ldexp(f, -row.e);
    // The clamp at -1022 gives subnormal results their fixed spacing of 2^-1074. With h = 1 and e
    // = -1060 the exponent is -1022 - 52 = -1074, and one ulp in scaled units is 2^-14.
    const int exponent = row.h == 0.0 ? -1074 : std::max(std::ilogb(row.h) + row.e, -1022) - 52;
    const double ulp = std::ldexp(1.0, exponent - row.e);
    // Grouping fixed: fs - h is exact when the result is near the value.
    const double diff = ((fs - row.h) - row.m) - row.l;
    return std::fabs(diff) / ulp;
}

double DoubleDoubleError(const double out[2], const SpecialRow& row) {
    // Tokens and zero references are judged by the high word alone.
    if (!row.token.empty() || row.h == 0.0) return UlpError(out[0], row);
    if (!std::isfinite(out[0]) || !std::isfinite(out[1])) return INFINITY;
    const double hi = std::ldexp(out[0], -row.e), lo = std::ldexp(out[1], -row.e);
    // The leading difference is exact; the trailing words are summed with
    // their rounding error kept.
    const sp::DD t = sp::TwoSum(hi - row.h, lo);
    const double diff = ((t.hi - row.m) + t.lo) - row.l;
    // log Gamma's bound is relative to max(1, |log Gamma|): next to its
    // zeros at 1 and 2 it is absolute.
    const double scale = row.name == "lgamma_dd" ? std::max(std::fabs(row.h), 1.0) : std::fabs(row.h);
    // The unit is 2^-106 relative to scale: h = 2 with a difference of 2^-104 gives 2.
    return std::fabs(diff) / scale / 0x1p-106;
}

std::vector<std::string> BitKeys(const std::vector<SpecialRow>& rows) {
    std::map<std::string, int> index;
    std::vector<std::string> keys;
    // Numbering runs separately for each name ("exp 0", "exp 1"), so rows added for one function
    // leave the keys of the others unchanged.
    for (const auto& row : rows) keys.push_back(row.name + " " + std::to_string(index[row.name]++));
    return keys;
}

std::string ResultBits(const std::string& name, const double out[2]) {
    char buf[64];
    std::uint64_t b0, b1;
    // Copying the bits keeps apart results that == would merge, such as +0 and -0.
    std::memcpy(&b0, &out[0], sizeof b0);
    std::memcpy(&b1, &out[1], sizeof b1);
    if (ReturnsDoubleDouble(name)) {
        std::snprintf(buf, sizeof buf, "%016" PRIx64 " %016" PRIx64, b0, b1);
    } else {
        std::snprintf(buf, sizeof buf, "%016" PRIx64, b0);
    }
    return buf;
}

}  // namespace veltrane_test
