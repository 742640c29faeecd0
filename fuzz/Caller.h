// Making a call as a host does: the arguments in the caller's memory, every
// one by address, through the public header. The memory is laid out in
// guarded arenas, so that the call may touch exactly x[0..n-1], w[0..n-1]
// and the fixed-node weights; Inspect() reports any other write, any output
// left unwritten, and any write at all for a count of 0 or less (beyond the
// fixed-node weights, which are written whatever the count).
#ifndef VELTRANE_FUZZ_CALLER_H
#define VELTRANE_FUZZ_CALLER_H

#include <cstddef>
#include <cstdint>

#include "GuardedMemory.h"
#include "Request.h"

namespace veltrane_fuzz {

struct Outputs {
    std::int32_t count = 0;  // the count as the library reads it
    std::size_t nodes = 0;   // entries of x and of w the call writes
    const double* x = nullptr;
    const double* w = nullptr;
    const double* w0 = nullptr;  // null where the entry has no fixed node
    const double* w1 = nullptr;
    std::int32_t returned = 0;
};

class Caller {
public:
    Caller();

    // Places the arrays and the inputs for r.
    void Lay(const Request& r);
    // The call itself; returns the entry point's return value.
    std::int32_t Invoke();
    // Checks the memory after Invoke (aborting on a finding) and gives the
    // outputs.
    Outputs Inspect(std::int32_t returned);
    // Whether no output word has been written since Lay: what a call that
    // stops at the guard must leave behind.
    bool Untouched() const;

private:
    struct Alias {
        double* slot = nullptr;
        double value = 0.0;
    };
    const double* Place(Home home, double value, ReadOnlyScalar& page, Alias& alias);
    bool AliasesIntact() const;
    bool HoldsInput(const double* p) const;

    GuardedArena x_arena_;
    GuardedArena w_arena_;
    GuardedArena fixed0_arena_;
    GuardedArena fixed1_arena_;
    ReadOnlyScalar n_page_, alpha_page_, beta_page_, flag_page_;

    Request request_;
    std::int32_t count_ = 0;
    std::size_t nodes_ = 0;
    std::size_t x_room_ = 0, w_room_ = 0;
    double* x_ = nullptr;
    double* w_ = nullptr;
    double* w0_ = nullptr;
    double* w1_ = nullptr;
    const double* n_ = nullptr;
    const double* alpha_ = nullptr;
    const double* beta_ = nullptr;
    const double* flag_ = nullptr;
    Alias alias_n_, alias_alpha_, alias_beta_, alias_flag_;
};

}  // namespace veltrane_fuzz

#endif
