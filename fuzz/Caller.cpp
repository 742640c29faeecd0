/*
 * Stages one library call in guarded memory and then judges what the call did to it. Lay sizes and
 * places the output arrays and fixed weights, then puts each input either on its own page or
 * inside an output slot, so that inputs and outputs can overlap. Invoke passes exactly those
 * pointers to the entry. Afterwards Inspect checks that the results were written and hands them
 * out, while Untouched checks that nothing was written. Lay must come first, because the other
 * methods read the layout it leaves.
 */
#include "Caller.h"

#include <cstring>

#include "Report.h"
#include "Values.h"
#include "veltrane.h"

namespace veltrane_fuzz {
namespace {

// Compares representations, because == would call a preserved NaN changed and take -0 for +0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Caller::Caller()
    : x_arena_(static_cast<std::size_t>(kMaxHermiteCount)),
      w_arena_(static_cast<std::size_t>(kMaxHermiteCount)),
      fixed0_arena_(1),
      fixed1_arena_(1) {}

// Inputs are placed in the order of Lay's calls, and the first to ask for a slot gets it: if n and
// alpha both want x[0], n is stored there and alpha goes to its page.
const double* Caller::Place(Home home, double value, ReadOnlyScalar& page, Alias& alias) {
    double* slot = nullptr;
    if (home == Home::kX0) slot = x_;
    if (home == Home::kW0) slot = w_;
    if (home == Home::kFixed0) slot = w0_;
    // A slot serves one input only; a taken or missing slot means the
    // input's own page.
    for (const Alias* other : {&alias_n_, &alias_alpha_, &alias_beta_, &alias_flag_}) {
        if (other != &alias && other->slot == slot) slot = nullptr;
    }
    if (slot == nullptr) return page.Hold(value);
    *slot = value;
    alias.slot = slot;
    alias.value = value;
    return slot;
}

void Caller::Lay(const Request& r) {
    request_ = r;
    count_ = TruncatedCount(r.n);
    // A negative count becomes 0 here, since converting it straight to size_t would give a huge
    // size.
    nodes_ = count_ > 0 ? static_cast<std::size_t>(count_) : 0U;
    const Entry e = r.entry;
    const bool reads_beta = HasBeta(e);
    const bool reads_flag = e == Entry::kGaussMaster;
    // Only inputs that the entry reads can claim a word, so a home chosen for an unused beta does
    // not enlarge an empty array.
    auto wants = [&](Home h) {
        return r.home_n == h || r.home_alpha == h || (reads_beta && r.home_beta == h) ||
               (reads_flag && r.home_flag == h);
    };
    // For a count of 0 or less an input in x[0] or w[0] still needs that word.
    x_room_ = nodes_ == 0 && wants(Home::kX0) ? 1U : nodes_;
    w_room_ = nodes_ == 0 && wants(Home::kW0) ? 1U : nodes_;
    x_ = x_arena_.Place(x_room_, r.flush_high);
    w_ = w_arena_.Place(w_room_, r.flush_high);
    // The two fixed weights face opposite guards, so that either layout puts
    // a guard right after one of them and right before the other.
    // An entry without fixed nodes gets empty fixed arenas, still checked.
    w0_ = fixed0_arena_.Place(FixedWeights(e) >= 1 ? 1U : 0U, r.flush_high);
    w1_ = fixed1_arena_.Place(FixedWeights(e) >= 2 ? 1U : 0U, !r.flush_high);
    // Null marks a weight the entry lacks: Place then sends an input meant for w0 to its own page,
    // and both checks skip the weight.
    if (FixedWeights(e) < 1) w0_ = nullptr;
    if (FixedWeights(e) < 2) w1_ = nullptr;

    // All four are cleared before the first placement, because Place compares against each of them
    // and a slot left from the previous request could look taken.
    alias_n_ = alias_alpha_ = alias_beta_ = alias_flag_ = Alias{};
    n_ = Place(r.home_n, r.n, n_page_, alias_n_);
    alpha_ = Place(r.home_alpha, r.alpha, alpha_page_, alias_alpha_);
    beta_ = reads_beta ? Place(r.home_beta, r.beta, beta_page_, alias_beta_) : beta_page_.Hold(r.beta);
    flag_ = reads_flag ? Place(r.home_flag, r.flag, flag_page_, alias_flag_) : flag_page_.Hold(r.flag);
}

std::int32_t Caller::Invoke() {
    switch (request_.entry) {
        case Entry::kGaussMaster: return _dllGaussMaster(n_, alpha_, beta_, flag_, x_, w_);
        case Entry::kJacobi: return _dllJacobi(n_, alpha_, beta_, x_, w_);
        case Entry::kRadauJacobi: return _dllRadauJacobi(n_, alpha_, beta_, x_, w_, w0_);
        case Entry::kLobattoJacobi: return _dllLobattoJacobi(n_, alpha_, beta_, x_, w_, w0_, w1_);
        case Entry::kLaguerre: return _dllLaguerre(n_, alpha_, x_, w_);
        case Entry::kHermite: return _dllHermite(n_, alpha_, x_, w_);
    }
    // Reached only when the entry value matches no case.
    return -1;
}

bool Caller::AliasesIntact() const {
    for (const Alias* a : {&alias_n_, &alias_alpha_, &alias_beta_, &alias_flag_}) {
        if (a->slot != nullptr && !SameBits(*a->slot, a->value)) return false;
    }
    return true;
}

// Identifies words that hold an input instead of the sentinel, so Untouched can excuse them there;
// their values are compared in AliasesIntact.
bool Caller::HoldsInput(const double* p) const {
    for (const Alias* a : {&alias_n_, &alias_alpha_, &alias_beta_, &alias_flag_}) {
        if (a->slot != nullptr && a->slot == p) return true;
    }
    return false;
}

// Holds only if the call wrote nothing at all: not around the arrays, not over an input stored in
// a slot, not in any output word. It uses the room sizes, not nodes_, so the extra word given to
// an input at count 0 is covered too.
bool Caller::Untouched() const {
    if (!x_arena_.SlackIntact() || !w_arena_.SlackIntact()) return false;
    if (!fixed0_arena_.SlackIntact() || !fixed1_arena_.SlackIntact()) return false;
    if (!AliasesIntact()) return false;
    // Every placed word other than an input's is still the sentinel.
    auto fresh = [&](const double* p) { return IsSentinel(*p) || HoldsInput(p); };
    for (std::size_t i = 0; i < x_room_; ++i) {
        if (!fresh(x_ + i)) return false;
    }
    for (std::size_t i = 0; i < w_room_; ++i) {
        if (!fresh(w_ + i)) return false;
    }
    if (w0_ != nullptr && !fresh(w0_)) return false;
    if (w1_ != nullptr && !fresh(w1_)) return false;
    return true;
}

Outputs Caller::Inspect(std::int32_t returned) {
    const Request& r = request_;
    if (!x_arena_.SlackIntact()) Fail(r, "a write outside x[0..n-1]");
    if (!w_arena_.SlackIntact()) Fail(r, "a write outside w[0..n-1]");
    if (!fixed0_arena_.SlackIntact() || !fixed1_arena_.SlackIntact())
        Fail(r, "a write next to a fixed-node weight");
    // With a positive count an input in x[0] or w[0] may be overwritten, as that word is also a
    // result, so inputs are compared only in the empty case below.
    for (std::size_t i = 0; i < nodes_; ++i) {
        if (IsSentinel(x_[i])) Fail(r, "x[%zu] left unwritten", i);
        if (IsSentinel(w_[i])) Fail(r, "w[%zu] left unwritten", i);
    }
    if (nodes_ == 0) {
        // Nothing may be written to x or w; an input kept in x[0] or w[0]
        // must still be there.
        for (const Alias* a : {&alias_n_, &alias_alpha_, &alias_beta_, &alias_flag_}) {
            // Inputs in w0 are left out on purpose: the fixed weight is a result even at count 0,
            // so the call has to overwrite them.
            if ((a->slot == x_ || a->slot == w_) && a->slot != nullptr && !SameBits(*a->slot, a->value))
                Fail(r, "count %d: the input kept in x[0] or w[0] was overwritten", count_);
        }
    }
    if (w0_ != nullptr && IsSentinel(*w0_)) Fail(r, "the fixed weight w0 left unwritten");
    if (w1_ != nullptr && IsSentinel(*w1_)) Fail(r, "the fixed weight w1 left unwritten");

    Outputs out;
    out.count = count_;
    out.nodes = nodes_;
    out.x = x_;
    out.w = w_;
    out.w0 = w0_;
    out.w1 = w1_;
    out.returned = returned;
    return out;
}

}  // namespace veltrane_fuzz
