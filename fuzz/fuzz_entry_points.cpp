// libFuzzer target: arbitrary bytes become calls of the six computing entry
// points, made as a host makes them, and every call's outputs are checked.
//
// An input is a sequence of up to kMaxRequests requests (Request.h gives the
// byte layout), run in order while their solves fit a common budget of
// kMaxCount^2, so that no execution costs more than one largest solve.
// Requests the entry's guard would stop either run in a forked child, which
// must end with exit status 1 (Request::fork_allowed, one layout in 16), or
// go to _dllGaussMaster with the same count and exponents, in the family
// mode of the entry, where they have no guard. Some _dllGaussMaster results
// are also compared, bit for bit, with the solver in every lane set
// (LaneAgreement.h). Every rule-family request is made of the by-value
// interface too, which must agree with the entry or refuse it with a status
// (InterfaceAgreement.h).
//
// A request whose first byte is 0xf0 or above is one of the by-value
// interface instead: 0xf0-0xf5 veltrane_rule, veltrane_rule_check,
// veltrane_rule_method and the _log functions on the family table
// (FamilyRule.h, FamilyRuleCheck.h, FamilyMethod.h), 0xf6-0xfd the grids
// (GridRequest.h: a grid, a multivariate normal, an expectation), 0xff the
// named laws (LawRequest.h), 0xfe the rules of laws the caller describes
// (UserLawRequest.h: recurrence coefficients, discrete laws, mixtures). A
// grid request may spend half of what is left of the budget.
#include <cstddef>
#include <cstdint>

#include "ByteSource.h"
#include "Caller.h"
#include "ExpectCheck.h"
#include "FamilyRequest.h"
#include "FamilyRule.h"
#include "FamilyMethod.h"
#include "FamilyRuleCheck.h"
#include "GridRequest.h"
#include "GridShape.h"
#include "GridSizeAgreement.h"
#include "GuardStop.h"
#include "InterfaceAgreement.h"
#include "LaneAgreement.h"
#include "LawRequest.h"
#include "MvNormCheck.h"
#include "Oracle.h"
#include "Request.h"
#include "UserLawRequest.h"
#include "Values.h"

namespace {

using namespace veltrane_fuzz;

constexpr int kMaxRequests = 4;
constexpr std::int64_t kBudget = static_cast<std::int64_t>(kMaxCount) * kMaxCount;

// The solve size behind a request: Hermite solves for half its nodes, and a
// lane cross-check solves the same request up to four more times.
std::int64_t Cost(const Request& r) {
    const std::int64_t count = TruncatedCount(r.n);
    if (count <= 0) return 1;
    const std::int64_t solved = r.entry == Entry::kHermite ? (count + 1) / 2 : count;
    const std::int64_t solves = r.entry == Entry::kGaussMaster && r.cross_check_lanes ? 5 : 1;
    return solves * solved * solved;
}

Request WithoutGuard(Request r) {
    const bool jacobi = IsJacobiWeight(r.entry);
    r.entry = Entry::kGaussMaster;
    r.flag = jacobi ? 0.0 : 1.0;
    r.cross_check_lanes = false;  // its cost was not budgeted
    return r;
}

void Run(Caller& caller, const Request& r) {
    double stop_value = 0.0;
    if (GuardStops(r, &stop_value)) {
        CheckInterfaceAgreement(r, nullptr);
        if (r.fork_allowed) {
            ExpectGuardStop(caller, r, stop_value);
            return;
        }
        Run(caller, WithoutGuard(r));
        return;
    }
    caller.Lay(r);
    const std::int32_t returned = caller.Invoke();
    const Outputs out = caller.Inspect(returned);
    CheckOutcome(r, out);
    CheckInterfaceAgreement(r, &out);
    if (r.entry == Entry::kGaussMaster && r.cross_check_lanes) CheckLaneAgreement(r, out);
}

void RunFamily(const FamilyRequest& r) {
    int status = -1;
    veltrane_refusal refusal{};
    CheckFamilyRule(r, &status, &refusal);
    CheckFamilyRuleCheck(r, status, refusal);
    CheckFamilyMethod(r);
}

void RunGrid(const GridRequest& r, std::int64_t cost_limit) {
    if (r.call == GridCall::kExpect) {
        CheckExpect(r, cost_limit);
        return;
    }
    const GridBuilt b = BuildAndAgree(r, cost_limit);
    if (b.built && b.status == VELTRANE_OK) CheckGridShape(r, b);
    if (r.call == GridCall::kMvNorm) CheckMvNorm(r, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Caller caller;
    ByteSource in(data, size);
    std::int64_t budget = kBudget;
    for (int i = 0; i < kMaxRequests; ++i) {
        const unsigned first = in.Peek();
        if (first >= kFamilyRequestFirst && first <= kFamilyRequestLast) {
            const FamilyRequest r = DecodeFamilyRequest(in);
            const std::int64_t cost = static_cast<std::int64_t>(Cost(r));
            if (cost > budget) break;
            budget -= cost;
            RunFamily(r);
        } else if (first == kLawRequestFirst) {
            const LawRequest r = DecodeLawRequest(in);
            const std::int64_t cost = LawCost(r);
            if (cost > budget) break;
            budget -= cost;
            CheckLawRequest(r);
        } else if (first == kUserLawRequest) {
            if (budget < static_cast<std::int64_t>(kMaxCount)) break;
            budget -= RunUserLawRequest(in);
        } else if (first >= kGridRequestFirst && first <= kGridRequestLast) {
            const GridRequest r = DecodeGridRequest(in);
            const std::int64_t share = budget / 2;
            budget -= share;
            RunGrid(r, share);
        } else {
            const Request r = DecodeRequest(in);
            const std::int64_t cost = Cost(r);
            if (cost > budget) break;
            budget -= cost;
            Run(caller, r);
        }
        if (in.Empty()) break;
    }
    return 0;
}
