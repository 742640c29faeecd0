/*
 * Parses the reference text file into lookup tables on first use and measures a computed rule
 * against one of their entries in ulps. A header line gives a block's kind and the number of data
 * lines after it, and each value goes through strtod, which takes hexadecimal floats. Compare
 * reduces two rules to their worst node and weight errors, and ExpectWithinLawBounds asserts the
 * limits on these.
 */
#include "laws/RecurrenceReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ulps.h"

namespace veltrane_test {
namespace {

double Hex(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

const ReferenceFile& RecurrenceReferences() {
    static const ReferenceFile file = [] {
        ReferenceFile f;
        std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/ref_recurrence.txt");
        EXPECT_TRUE(in.good()) << "tests/data/ref_recurrence.txt";
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream head(line);
            std::string tag, a, b, c, d;
            head >> tag >> a >> b >> c >> d;
            // Hands the second and third words of each data line to take and drops the first. The
            // count is tested before getline, so the line after the block stays in the stream for
            // the caller.
            auto lines = [&](size_t count, auto&& take) {
                for (size_t i = 0; i < count && std::getline(in, line); ++i) {
                    std::istringstream row(line);
                    std::string k, u, v;
                    row >> k >> u >> v;
                    take(u, v);
                }
            };
            if (tag == "set") {
                CoefficientSet& s = f.sets[a];
                lines(std::stoul(b), [&](const std::string& u, const std::string& v) {
                    s.alpha.push_back(Hex(u));
                    s.beta.push_back(Hex(v));
                });
            } else if (tag == "rule") {
                // The fourth word of the header, c, is left out of the key: "rule set hermite c
                // 200" is filed under "set hermite 200".
                Rule& r = f.rules[a + " " + b + " " + d];
                lines(std::stoul(d), [&](const std::string& u, const std::string& v) {
                    r.x.push_back(Hex(u));
                    r.w.push_back(Hex(v));
                });
                std::getline(in, line);  // end
            } else if (tag == "discrete") {
                lines(std::stoul(b), [&](const std::string& u, const std::string& v) {
                    f.points.push_back(Hex(u));
                    f.probs.push_back(Hex(v));
                });
            } else if (tag == "coef") {
                auto& cs = f.discrete_coefficients[d];
                lines(std::stoul(d), [&](const std::string& u, const std::string& v) { cs.push_back({Hex(u), Hex(v)}); });
                std::getline(in, line);
            } else if (tag == "mixture") {
                const size_t c_count = std::stoul(b);
                size_t total = 0;
                // The component lines come first because their counts say how many node lines
                // follow: counts 2 and 3 make total 5. The nodes of all components then lie end to
                // end in one array.
                lines(c_count, [&](const std::string& u, const std::string& v) {
                    f.mixture_probs.push_back(Hex(u));
                    f.mixture_counts.push_back(std::stoul(v));
                    total += std::stoul(v);
                });
                lines(total, [&](const std::string& u, const std::string& v) {
                    f.mixture_nodes.push_back(Hex(u));
                    f.mixture_weights.push_back(Hex(v));
                });
            }
        }
        return f;
    }();
    return file;
}

Errors Compare(const Rule& got, const Rule& ref) {
    Errors e;
    EXPECT_EQ(got.x.size(), ref.x.size());
    // A size mismatch has already failed the test, but the loop goes on over the common length so
    // that neither vector is read past its end.
    for (size_t i = 0; i < ref.x.size() && i < got.x.size(); ++i) {
        e.node = std::max(e.node, UlpDistance(got.x[i], ref.x[i]));
        if (std::fabs(ref.w[i]) >= 0x1p-1022) e.weight = std::max(e.weight, UlpDistance(got.w[i], ref.w[i]));
    }
    return e;
}

void ExpectWithinLawBounds(const std::string& name, const Rule& got, const Rule& ref) {
    const Errors e = Compare(got, ref);
    EXPECT_LE(e.node, kLawNodeUlps) << name;
    // The weight limit grows with the rule: 200 nodes allow 8 * 200 = 1600 ulps, while the node
    // limit stays 32.
    EXPECT_LE(e.weight, kLawWeightUlpsPerNode * static_cast<double>(ref.x.size())) << name;
    std::printf("%-28s nodes %4.0f ulps, weights %5.0f ulps\n", name.c_str(), e.node, e.weight);
}

}  // namespace veltrane_test
