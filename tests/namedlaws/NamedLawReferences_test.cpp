// The named laws' coefficients and rules through the C interface
// (veltrane_laws.h), against references from exact moments and the
// Chebyshev algorithm in mpmath (tools/laws/gen_law_reference.py:
// tests/data/ref_law_coefficients.txt, ref_laws.txt), a method that shares
// nothing with the library's discretized Stieltjes procedure.
//
// Bounds, stated once: every node within kNodeUlps of the reference node
// (rounded to double by strtod, so the exact error is at most half an ulp
// more; a reference node 0, the centre of a symmetric law, in ulps of the
// rule's largest node), every weight whose reference is a normal double within
// kWeightUlpsPerNode * n ulps, and the coefficients' leading words within
// kCoefficientUlps of the reference's double (the leading word of a
// double-double result is the double nearest it, so the distance is 0 or,
// at a near tie of the reference, 1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ulps.h"
#include "veltrane_laws.h"

namespace {

constexpr double kNodeUlps = 32;
constexpr double kWeightUlpsPerNode = 8;
constexpr double kCoefficientUlps = 1;

struct Block {
    std::string law;
    std::map<std::string, double> parameters;  // by the law table's names, loc and scale included
    std::size_t size = 0;                      // n of a rule, N of coefficients
    std::vector<std::vector<double>> rows;     // the columns after the index
    std::string title;
};

// "<opener> <law> <name> <hex> ... <size name> <size>", rows, "end".
std::vector<Block> Read(const std::string& file, const std::string& opener, const std::string& size_name) {
    std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream head(line);
        std::string word;
        head >> word;
        if (word != opener) continue;
        Block b;
        b.title = line;
        head >> b.law;
        std::string name, value;
        while (head >> name >> value) {
            if (name == size_name) {
                b.size = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
            } else {
                b.parameters[name] = std::strtod(value.c_str(), nullptr);
            }
        }
        while (std::getline(in, line) && line != "end") {
            std::istringstream row(line);
            std::vector<double> values;
            std::string index, v;
            row >> index;
            while (row >> v) values.push_back(std::strtod(v.c_str(), nullptr));
            b.rows.push_back(values);
        }
        blocks.push_back(b);
    }
    return blocks;
}

// The rules of tests/data/ref_laws_known_faults.txt: header -> fault.
std::map<std::string, std::string> KnownFaults() {
    std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/ref_laws_known_faults.txt");
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        out[line.substr(0, bar)] = line.substr(bar + 3);
    }
    return out;
}

// The law's number and its parameter array in the table's order.
bool Parameters(const Block& b, int* law, double* p) {
    if (veltrane_law_find(b.law.c_str(), law) != VELTRANE_OK) return false;
    const veltrane_law_info* row = veltrane_law_table(*law);
    for (std::size_t k = 0; k < row->parameter_count; ++k) {
        const auto it = b.parameters.find(row->parameter_names[k]);
        if (it == b.parameters.end()) return false;
        p[k] = it->second;
    }
    return true;
}

// A rule of the known faults must still fail (refused, or beyond the
// bound): once it passes, its line is to be removed.
TEST(NamedLawReferences, RulesWithinTheBound) {
    const std::vector<Block> blocks = Read("ref_laws.txt", "rule", "n");
    const std::map<std::string, std::string> known = KnownFaults();
    ASSERT_GE(blocks.size(), 100u);
    std::size_t knownSeen = 0;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.title);
        const bool isKnown = known.count(b.title) != 0;
        knownSeen += isKnown;
        int law;
        double p[VELTRANE_LAW_MAX_PARAMETERS];
        ASSERT_TRUE(Parameters(b, &law, p));
        std::vector<double> x(b.size), w(b.size);
        const std::size_t bytes = veltrane_law_workspace_size(b.size);
        std::vector<double> work(bytes / sizeof(double) + 1);
        veltrane_law_report report;
        const int status = veltrane_law_rule(law, b.size, p, x.data(), w.data(), work.data(), bytes, &report);
        if (status != VELTRANE_OK) {
            if (!isKnown) {
                ADD_FAILURE() << "status " << status << ": " << veltrane_strerror(status) << ", agreement "
                              << report.agreement;
            }
            continue;
        }
        double worstNode = 0, worstWeight = 0, spread = 0;
        for (std::size_t i = 0; i < b.size; ++i) spread = std::fmax(spread, std::fabs(b.rows[i][0]));
        for (std::size_t i = 0; i < b.size; ++i) {
            const double node = b.rows[i][0], weight = b.rows[i][1];
            // The centre of a symmetric law is 0: measured in ulps of the
            // largest node, as tools/laws/law_tables.py measures it.
            const double error = node != 0.0 ? veltrane_test::UlpDistance(x[i], node)
                                              : std::fabs(x[i]) / (std::nextafter(spread, INFINITY) - spread);
            worstNode = std::fmax(worstNode, error);
            if (weight >= 0x1p-1022) worstWeight = std::fmax(worstWeight, veltrane_test::UlpDistance(w[i], weight));
        }
        const bool within = worstNode <= kNodeUlps && worstWeight <= kWeightUlpsPerNode * static_cast<double>(b.size);
        if (isKnown) {
            EXPECT_FALSE(within) << "a known fault passes now: remove it from ref_laws_known_faults.txt ("
                                 << known.at(b.title) << ")";
            continue;
        }
        EXPECT_LE(worstNode, kNodeUlps);
        EXPECT_LE(worstWeight, kWeightUlpsPerNode * static_cast<double>(b.size));
    }
    EXPECT_EQ(knownSeen, known.size()) << "a known fault names no rule of ref_laws.txt";
}

TEST(NamedLawReferences, CoefficientsAreTheNearestDoubles) {
    const std::vector<Block> blocks = Read("ref_law_coefficients.txt", "law", "count");
    ASSERT_GE(blocks.size(), 30u);
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.title);
        int law;
        double p[VELTRANE_LAW_MAX_PARAMETERS];
        ASSERT_TRUE(Parameters(b, &law, p));
        std::vector<double> alpha(b.size), beta(b.size), alphaLo(b.size), betaLo(b.size);
        const std::size_t bytes = veltrane_law_workspace_size(b.size);
        std::vector<double> work(bytes / sizeof(double) + 1);
        veltrane_law_report report;
        const int status = veltrane_law_coefficients(law, b.size, p, alpha.data(), beta.data(), alphaLo.data(),
                                                     betaLo.data(), work.data(), bytes, &report);
        if (status != VELTRANE_OK) {
            ADD_FAILURE() << "status " << status << ": " << veltrane_strerror(status) << ", agreement "
                          << report.agreement;
            continue;
        }
        for (std::size_t k = 0; k < b.size; ++k) {
            // alpha of a symmetric law is 0, and the library's may be a tiny
            // residue: measured against the scale sqrt(beta_(k+1)).
            const double scale = std::sqrt(b.rows[k + 1 < b.size ? k + 1 : k][1]);
            if (std::fabs(b.rows[k][0]) < 0x1p-40 * scale) {
                EXPECT_LE(std::fabs(alpha[k]), 0x1p-60 * scale) << "alpha_" << k;
            } else {
                EXPECT_LE(veltrane_test::UlpDistance(alpha[k], b.rows[k][0]), kCoefficientUlps) << "alpha_" << k;
            }
            EXPECT_LE(veltrane_test::UlpDistance(beta[k], b.rows[k][1]), kCoefficientUlps) << "beta_" << k;
        }
    }
}

TEST(NamedLawReferences, MomentLimitsAreRefusedNotRounded) {
    // t(30) has moments below order 30: rules for n < 15.5, so 15 and not 16.
    int law;
    ASSERT_EQ(veltrane_law_find("t", &law), VELTRANE_OK);
    const double p[] = {30.0, 0.0, 1.0};
    std::size_t most = 0;
    ASSERT_EQ(veltrane_law_max_count(law, p, &most), VELTRANE_OK);
    EXPECT_EQ(most, 15u);
    std::vector<double> x(16), w(16), work(veltrane_law_workspace_size(16) / sizeof(double) + 1);
    veltrane_law_report report;
    EXPECT_EQ(veltrane_law_rule(law, 16, p, x.data(), w.data(), work.data(), work.size() * sizeof(double), &report),
              VELTRANE_ENOMOMENT);
    EXPECT_EQ(report.max_count, 15u);
    EXPECT_EQ(veltrane_law_rule(law, 15, p, x.data(), w.data(), work.data(), work.size() * sizeof(double), &report),
              VELTRANE_OK);
}

}  // namespace
