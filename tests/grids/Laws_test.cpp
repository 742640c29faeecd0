// veltrane::law's constructors refuse a parameter outside its range where
// the law is made, with VELTRANE_EBADLAW and a text naming the law, the
// parameter and the value; the C interface, given the same law as a
// struct, refuses it too.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "veltrane_grids.hpp"

namespace {

using namespace veltrane;

struct Refused {
    std::function<veltrane_law()> make;
    const char* text;
};

TEST(Laws, RefusedWhereMadeNamingLawParameterAndValue) {
    const Refused cases[] = {
        {[] { return law::beta(0.0, 1.0); }, "law::beta: a must be greater than 0, got 0"},
        {[] { return law::beta(2.0, -0.5); }, "law::beta: b must be greater than 0, got -0.5"},
        {[] { return law::beta(1.0, 1e-17); }, "law::beta: b must be large enough that the rule's exponent stays above -1"},
        {[] { return law::gamma(NAN); }, "law::gamma: a must be finite, got nan"},
        {[] { return law::chi2(1e-17); }, "law::chi2: df must be large enough"},
        {[] { return law::norm(0.0, 0.0); }, "law::norm: scale must be greater than 0, got 0"},
        {[] { return law::expon(HUGE_VAL); }, "law::expon: loc must be finite, got inf"},
        {[] { return law::uniform(1e308, 1e308); },
         "law::uniform: the upper end loc + scale must be finite, got loc = 1e+308, scale = 1e+308"},
    };
    for (const Refused& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const veltrane::invalid_argument& e) {
            EXPECT_EQ(e.status(), VELTRANE_EBADLAW) << c.text;
            EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
        }
    }
}

TEST(Laws, EdgesAccepted) {
    // The smallest shapes whose exponent stays above -1, and the widest
    // bounded law whose upper end is finite.
    EXPECT_EQ(law::beta(1e-16, 1.0).a, 1e-16);
    EXPECT_EQ(law::chi2(2e-16).a, 2e-16);
    EXPECT_EQ(law::uniform(-1e308, 1.7e308).scale, 1.7e308);
    const veltrane_law l = law::gamma(0.7, -2.0, 3.0);
    EXPECT_EQ(l.kind, VELTRANE_LAW_GAMMA);
    EXPECT_EQ(l.loc, -2.0);
    EXPECT_EQ(l.scale, 3.0);
}

}  // namespace
