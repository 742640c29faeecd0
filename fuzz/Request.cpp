/*
 * Turns fuzzer bytes into the description of one call and prints such a description back as text.
 * DecodeRequest reads four fixed bytes first, then the argument values, whose number and bounds
 * depend on the entry already chosen. Describe branches on the entry in the same way, so it prints
 * just the values that were decoded.
 */
#include "Request.h"

#include <cstdio>

#include "Values.h"

namespace veltrane_fuzz {
namespace {

const char* HomeName(Home h) {
    switch (h) {
        case Home::kOwnPage: return "own page";
        case Home::kX0: return "x[0]";
        case Home::kW0: return "w[0]";
        case Home::kFixed0: return "fixed weight 0";
    }
    return "?";
}

// Two code bits per input; an input shares storage only where both of its
// enable bits are set, so three calls in four keep it on its own page.
Home DecodeHome(unsigned codes, unsigned enable, int input) {
    // With enable 0x22, bits 1 and 5 are set, so input 1 alone shares storage; codes 0x04 then
    // gives it code 1, w[0].
    if (((enable >> input) & (enable >> (input + 4)) & 1U) == 0) return Home::kOwnPage;
    switch ((codes >> (2 * input)) & 3U) {
        case 0: return Home::kX0;
        case 1: return Home::kW0;
        case 2: return Home::kFixed0;
        default: return Home::kX0;
    }
}

}  // namespace

bool HasBeta(Entry e) { return e == Entry::kGaussMaster || IsJacobiWeight(e); }

bool IsJacobiWeight(Entry e) {
    return e == Entry::kJacobi || e == Entry::kRadauJacobi || e == Entry::kLobattoJacobi;
}

int FixedWeights(Entry e) {
    if (e == Entry::kRadauJacobi) return 1;
    if (e == Entry::kLobattoJacobi) return 2;
    return 0;
}

std::int32_t MaxCount(Entry e) { return e == Entry::kHermite ? kMaxHermiteCount : kMaxCount; }

Request DecodeRequest(ByteSource& in) {
    Request r;
    r.entry = static_cast<Entry>(in.Byte() % veltrane_test::kEntries);
    const unsigned layout = in.Byte();
    r.flush_high = (layout & 1U) != 0;
    // Layout 0x0A shifts to 5 and allows a fork, while its clear bit 0 selects the lower guard.
    r.fork_allowed = ((layout >> 1) & 15U) == 5U;  // one layout in 16: forks stay rare
    r.cross_check_lanes = (layout & 0x20U) != 0;
    const unsigned codes = in.Byte();
    const unsigned enable = in.Byte();
    r.home_n = DecodeHome(codes, enable, 0);
    r.home_alpha = DecodeHome(codes, enable, 1);
    r.home_beta = DecodeHome(codes, enable, 2);
    r.home_flag = DecodeHome(codes, enable, 3);
    r.n = DecodeCount(in, MaxCount(r.entry));
    r.alpha = DecodeExponent(in);
    // An entry without beta consumes no bytes here and keeps the default 0.0, so the following
    // request starts right after alpha. Decoding and printing must agree on HasBeta.
    if (HasBeta(r.entry)) r.beta = DecodeExponent(in);
    if (r.entry == Entry::kGaussMaster) r.flag = DecodeFlag(in);
    return r;
}

std::string Describe(const Request& r) {
    char text[512];
    if (r.entry == Entry::kGaussMaster) {
        std::snprintf(text, sizeof text, "%s(n=%a, alpha=%a, beta=%a, flag=%a)", EntryName(r.entry), r.n, r.alpha,
                      r.beta, r.flag);
    } else if (HasBeta(r.entry)) {
        std::snprintf(text, sizeof text, "%s(n=%a, alpha=%a, beta=%a)", EntryName(r.entry), r.n, r.alpha, r.beta);
    } else {
        std::snprintf(text, sizeof text, "%s(n=%a, alpha=%a)", EntryName(r.entry), r.n, r.alpha);
    }
    // Copied out before the second snprintf overwrites the shared buffer.
    std::string out = text;
    std::snprintf(text, sizeof text, " [arrays against the %s guard; n in %s, alpha in %s, beta in %s, flag in %s]",
                  r.flush_high ? "upper" : "lower", HomeName(r.home_n), HomeName(r.home_alpha),
                  HomeName(r.home_beta), HomeName(r.home_flag));
    return out + text;
}

}  // namespace veltrane_fuzz
