/*
 * Turns the text references into LawEntry records. ReadLawFile looks for a header line, takes the
 * name and the parameters from it, and then reads rows up to the line "end", sending both value
 * columns through ParseDecimal. The values need more digits than a double holds, so they are built
 * digit by digit in double-double, while parameters are plain doubles and go through strtod. No
 * state is kept between calls.
 */
#include "laws/LawReference.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veltrane_test {

using veltrane::special::DD;

// Digits are gathered as one integer and the decimal places are counted in the exponent: "-12.5e1"
// gives 125 with exponent -1, the suffix brings it to 0, and the result is -125.
DD ParseDecimal(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (text.compare(i, 3, "inf") == 0) return DD{negative ? -HUGE_VAL : HUGE_VAL, 0.0};
    DD m = {0.0, 0.0};
    int exponent = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            m = veltrane::special::Add(veltrane::special::Mul(m, 10.0), static_cast<double>(c - '0'));
            if (point) --exponent;
        } else if (c == 'e' || c == 'E') {
            exponent += std::atoi(text.c_str() + i + 1);
            break;
        }
    }
    for (; exponent > 0; --exponent) m = veltrane::special::Mul(m, 10.0);
    // Dividing by 10 keeps the factor exact, whereas 0.1 has no exact binary form.
    for (; exponent < 0; ++exponent) m = veltrane::special::Div(m, 10.0);
    return negative ? veltrane::special::Neg(m) : m;
}

std::vector<LawEntry> ReadLawFile(const std::string& path) {
    std::ifstream in(path);
    std::vector<LawEntry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("law ", 0) != 0 && line.rfind("rule ", 0) != 0) continue;
        std::istringstream words(line);
        std::string word;
        LawEntry e;
        words >> word >> e.name;
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        // After the name the header is a list of key and value pairs. Parameter names are dropped,
        // so the order in the file alone decides which parameter a value becomes.
        for (std::size_t k = 0; k + 1 < rest.size(); k += 2) {
            if (rest[k] == "count" || rest[k] == "n") {
                e.n = static_cast<std::size_t>(std::atol(rest[k + 1].c_str()));
            } else {
                const std::string& v = rest[k + 1];
                e.parameters.push_back(v == "inf" ? HUGE_VAL : (v == "-inf" ? -HUGE_VAL : std::strtod(v.c_str(), nullptr)));
            }
        }
        // This loop also consumes the "end" line, so the outer loop resumes at the next block.
        while (std::getline(in, line) && line != "end") {
            std::istringstream row(line);
            std::string index, a, b;
            row >> index >> a >> b;
            e.first.push_back(ParseDecimal(a));
            e.second.push_back(ParseDecimal(b));
        }
        out.push_back(e);
    }
    return out;
}

}  // namespace veltrane_test
