// One call of a computing entry point: which one, its argument values, and
// how the caller's memory is laid out for it.
#ifndef VELTRANE_FUZZ_REQUEST_H
#define VELTRANE_FUZZ_REQUEST_H

#include <cstdint>
#include <string>

#include "ByteSource.h"
#include "support/entry_points.h"

namespace veltrane_fuzz {

using veltrane_test::Entry;
using veltrane_test::EntryName;

// Where an input double lives during the call. The header allows an input
// to share storage with an output (all inputs are read before anything is
// written), so besides a sealed page of its own it may sit in the first
// word of x, the first word of w, or the first fixed-node weight.
enum class Home : unsigned { kOwnPage, kX0, kW0, kFixed0 };

struct Request {
    Entry entry = Entry::kGaussMaster;
    double n = 0.0;
    double alpha = 0.0;
    double beta = 0.0;  // read by the Jacobi-weight entries and _dllGaussMaster only
    double flag = 0.0;  // read by _dllGaussMaster only
    Home home_n = Home::kOwnPage;
    Home home_alpha = Home::kOwnPage;
    Home home_beta = Home::kOwnPage;
    Home home_flag = Home::kOwnPage;
    bool flush_high = false;  // arrays against the upper guard (else the lower)
    bool fork_allowed = false;  // a guard-stopping request may run in a child
    bool cross_check_lanes = false;  // _dllGaussMaster only: compare every lane set (LaneAgreement.h)
};

// The largest count the harness passes to a Jacobi-weight or Laguerre entry
// (and to _dllGaussMaster); Hermite, whose solve has half as many nodes,
// gets twice as many. A solve of n nodes costs about 8 n^2 recurrence
// steps; built for fuzzing (coverage, AddressSanitizer,
// UndefinedBehaviorSanitizer), a 256-node call takes 10-25 ms, well inside
// the time an execution should take (384 nodes took up to 80 ms with an
// earlier scheduled solver). The cost budget of an input
// (fuzz_entry_points.cpp) is one such solve.
constexpr std::int32_t kMaxCount = 256;
constexpr std::int32_t kMaxHermiteCount = 2 * kMaxCount;

bool HasBeta(Entry e);
bool IsJacobiWeight(Entry e);  // the three rules on [0, 1]
int FixedWeights(Entry e);      // 0, 1 (Radau) or 2 (Lobatto)
std::int32_t MaxCount(Entry e);

// The bytes of one request, in order:
//   entry       one byte, modulo 6, in the order of Entry
//   layout      bit 0: arrays against the upper guards (else the lower);
//               bits 1-4 equal to 5: a request the guard stops may fork;
//               bit 5: _dllGaussMaster's result is checked against the
//               plain solver and every lane set
//   home codes  two bits per input (n, alpha, beta, flag from the low end):
//               0 x[0], 1 w[0], 2 fixed weight 0, 3 x[0]
//   home enable input i shares storage when bits i and i+4 are both set
//   count, alpha, beta (entries that read it), flag (_dllGaussMaster):
//               each a selector byte and its payload (Values.h)
Request DecodeRequest(ByteSource& in);

// The request as a reproducer: entry point, every argument as a hex double,
// and the layout.
std::string Describe(const Request& r);

}  // namespace veltrane_fuzz

#endif
