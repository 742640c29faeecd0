// The scheduled solver against the plain one, bit for bit.
//
// This program is the library built a second time against the plain
// solver: the GaussMaster defined below takes the place of
// src/GAUSSCORE/GaussMaster.cpp's, and the rule builders and entry points are compiled
// into the program (tests/CMakeLists.txt), so that calling them here runs
// GaussMasterPlain. The shared library, loaded beside it with dlopen, is the
// one that ships, with GaussMaster dispatching to the scheduled solver in
// kernel this processor gets. Comparing the two compares the fast path with
// the plain one at every entry point. The solver itself is compared in every
// kernel (lane set and division) this machine can run, and the lane
// evaluator with QQp, point by point; a kernel the processor cannot run is
// reported as skipped.
//
// The requests cover the regimes where the scheduling could differ from the
// plain order: literal refinements that cycle (Laguerre n=11 alpha=-0.9 and
// n=40 alpha=2.5), ranges where the recurrence rescales (Laguerre n >= 300,
// Jacobi alpha=beta=500 n=200, an exponent of 1e4 with n=50), exponents next
// to -1, a refinement that evaluates at 0, and seeded random requests over
// both modes.
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/GaussMaster.h"
#include "GAUSSCORE/definition/GaussMasterPlain.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "GAUSSCORE/definition/QQp.h"
#include "GAUSSCORE/lanes/QQpLanes.h"
#include "gausscore/WideLanes.h"
#include "support/library.h"
#include "support/random_requests.h"
#include "support/ulps.h"
#include "veltrane.h"

namespace veltrane {

// The solver of the rule builders compiled into this program.
void GaussMaster(std::int32_t n, double alpha, double beta, std::int32_t flag, double* x, double* w) {
    GaussMasterPlain(n, alpha, beta, flag, x, w);
}

}  // namespace veltrane

namespace {

using veltrane::Division;
using veltrane::Kernel;
using veltrane::LaneSet;
using veltrane_test::Bits;

constexpr int kJacobi = 0;
constexpr int kLaguerre = 1;

// Every kernel of the registry, those this machine cannot run reported as
// skipped.
std::vector<Kernel> RegistryKernels() {
    std::vector<Kernel> kernels;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) kernels.push_back(e.kernel);
    return kernels;
}

std::string Name(Kernel k) {
    return std::string(veltrane::LaneSetName(k.set)) + "/" + veltrane::DivisionName(k.division);
}

class EveryKernel : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!veltrane::KernelAvailable(GetParam())) {
            GTEST_SKIP() << Name(GetParam()) << ": this build or processor cannot run it";
        }
    }
};

std::string ParamName(const testing::TestParamInfo<Kernel>& info) {
    std::string name = Name(info.param);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

struct Request {
    std::int32_t n;
    double alpha, beta;
    int flag;
};

// The fixed requests: the cycling and rescaling regimes, the refused
// exponents and the counts that compute nothing, and rules whose last node
// bisects for many batches, where the guesses of its bisection points feed
// it (a root at a point the isolation evaluated: the middle node 1 of a
// symmetric rule of odd n, t = 3/4 for alpha = beta = 1/2 and n = 20).
const Request kFixed[] = {
    {20, 0.5, 0.5, kJacobi},      {9, 0.0, 0.0, kJacobi},       {51, 0.0, 0.0, kJacobi},
    {21, 1.0, 1.0, kJacobi},      {15, -0.5, -0.5, kJacobi},    {11, 0.5, 0.5, kJacobi},
    {11, -0.9, 0.0, kLaguerre},   {40, 2.5, 0.0, kLaguerre},    {300, 0.5, 0.0, kLaguerre},
    {420, -0.5, 0.0, kLaguerre},  {640, 3.0, 0.0, kLaguerre},   {200, 500.0, 500.0, kJacobi},
    {50, 1e4, 0.0, kJacobi},      {50, 0.0, 1e4, kJacobi},      {50, 1e4, 1e4, kJacobi},
    {1000, 0.5, 0.5, kJacobi},    {1000, 0.5, 0.0, kLaguerre},  {3, -0.5, -0.5, kJacobi},
    {60, -1.0 + 0x1p-52, 0.3, kJacobi}, {60, 0.3, -1.0 + 0x1p-52, kJacobi},
    {25, -1.0 + 0x1p-52, 0.0, kLaguerre}, {1, 3.5, 0.0, kLaguerre}, {2, 0.0, 0.0, kJacobi},
    {0, 0.5, 0.5, kJacobi},       {-3, 0.5, 0.0, kLaguerre},    {5, -1.0, 0.0, kLaguerre},
    {5, 0.5, std::numeric_limits<double>::quiet_NaN(), kJacobi}, {5, INFINITY, 0.5, kJacobi},
    // Small Jacobi rules whose first batch runs root 0's descent past an
    // estimate of the smallest root: the estimate close, far above the root
    // (alpha = 3, beta = -1/2), and not formed (theta >= 1).
    {5, 0.5, 0.5, kJacobi},       {10, 0.5, 0.5, kJacobi},      {8, 3.0, -0.5, kJacobi},
    {10, -0.5, 3.0, kJacobi},     {7, -0.9, 0.0, kJacobi},      {6, 200.0, 0.5, kJacobi},
    // A node within rounding of 0: its refinement evaluates at exactly +0,
    // a point the table of known evaluations must neither store nor serve.
    {1, -0x1.ffffffffffff3p-1, 0x1.a1eb5b041d999p+4, kJacobi},
};

// n <= 300, exponents as random_requests.h draws them, a quarter of the
// Jacobi requests with alpha + beta within rounding of -1.
Request Drawn(veltrane_test::Draw* draw) {
    Request r{draw->Count(300), draw->Exponent(), draw->Exponent(), draw->Int(0, 1)};
    if (r.flag == kJacobi && draw->Int(0, 3) == 0) {
        r.alpha = -1.0 + draw->Unit() * 0.999 + 0x1p-30;
        r.beta = -1.0 - r.alpha + std::ldexp(draw->Unit(), -draw->Int(20, 52));
        if (!(r.beta > -1.0)) r.beta = std::nextafter(-1.0, 0.0);
    }
    return r;
}

// The scheduled solver with `kernels` (a Kernel or a Dispatch) against
// GaussMasterPlain on one request: every node and weight bit for bit, and
// the slot after the last one untouched.
template <class Kernels>
testing::AssertionResult SameAsPlain(const Kernels& kernels, const Request& r) {
    const std::size_t room = static_cast<std::size_t>(r.n > 0 ? r.n : 0) + 1;
    std::vector<double> xp(room, 7.0), wp(room, 9.0), xf(room, 7.0), wf(room, 9.0);
    veltrane::GaussMasterPlain(r.n, r.alpha, r.beta, r.flag, xp.data(), wp.data());
    veltrane::GaussMasterFast(kernels, r.n, r.alpha, r.beta, r.flag, xf.data(), wf.data());
    for (std::size_t i = 0; i < room; ++i) {
        if (Bits(xp[i]) != Bits(xf[i]) || Bits(wp[i]) != Bits(wf[i])) {
            return testing::AssertionFailure() << "n=" << r.n << " alpha=" << std::hexfloat << r.alpha
                                               << " beta=" << r.beta << " flag=" << r.flag << ": slot " << std::dec
                                               << i << " x " << xf[i] << " w " << wf[i] << ", plain x " << xp[i]
                                               << " w " << wp[i];
        }
    }
    return testing::AssertionSuccess();
}

// The scheduled solver in the kernel gives GaussMasterPlain's bits, nodes
// and weights, at 3000 drawn requests and the fixed ones.
TEST_P(EveryKernel, GivesThePlainSolversBits) {
    const Kernel kernel = GetParam();
    std::vector<Request> requests(std::begin(kFixed), std::end(kFixed));
    veltrane_test::Draw draw(0xfa57ba7cULL);
    for (int r = 0; r < 3000; ++r) requests.push_back(Drawn(&draw));
    for (const Request& r : requests) ASSERT_TRUE(SameAsPlain(kernel, r)) << Name(kernel);
}

// Solves in wide batches give GaussMasterPlain's bits: batches of every
// register the kernel interleaves (64 lanes in the AVX-512 sets), and of
// 48 lanes (six AVX-512 registers, which the dispatch gives large rules on
// some processors: Cpu.cpp), each capped at every register the kernel
// interleaves. Rules large enough to fill such batches in the isolation
// and the refinement, where the recurrence rescales, the halves of large
// Hermite rules, cycling refinements, a middle node that bisects, and
// drawn rules in both modes.
TEST_P(EveryKernel, GivesThePlainSolversBitsInBatchesOfEveryRegister) {
    const Kernel kernel = GetParam();
    const veltrane::KernelEntry* e = veltrane::FindKernel(kernel);
    const int all = e->width * e->registers;
    std::vector<Request> requests = {
        {600, 0.5, 0.0, kLaguerre},   {1000, -0.5, 0.0, kLaguerre}, {1000, 0.5, 0.0, kLaguerre},
        {2000, 0.5, 0.0, kLaguerre},  {1300, 40.0, 0.0, kLaguerre}, {700, -0.999, 0.0, kLaguerre},
        {11, -0.9, 0.0, kLaguerre},   {40, 2.5, 0.0, kLaguerre},    {64, 0.5, 0.0, kLaguerre},
        {65, 1e3, 0.0, kLaguerre},    {1000, 0.5, 0.5, kJacobi},    {201, 0.0, 0.0, kJacobi},
        {600, 2.0, 3.0, kJacobi},     {200, 500.0, 500.0, kJacobi}, {300, -1.0 + 0x1p-52, 0.3, kJacobi},
    };
    veltrane_test::Draw draw(0x64ba7cULL);
    for (int r = 0; r < 300; ++r) requests.push_back(Drawn(&draw));
    for (const int lanes : {veltrane::kBatchLanes, 48}) {
        const veltrane::Dispatch wide{kernel, {}, {}, {1, 1}, lanes};
        const int expected = all < lanes ? all : lanes;
        ASSERT_EQ(wide.Lanes(veltrane::Mode::kLaguerre, 600), expected);
        ASSERT_EQ(wide.Lanes(veltrane::Mode::kJacobi, 600), expected);
        for (const Request& r : requests) ASSERT_TRUE(SameAsPlain(wide, r)) << Name(kernel) << ", " << lanes;
    }
}

// A node whose last Newton step leaves it at the point just evaluated is
// weighed from that evaluation, not from one more: the weight must come from
// that node's own lane (or table entry) with its scale. Small rules, where
// the evaluations come in few lanes and many from the table, at the extreme
// exponents (next to -1, huge), and rules whose evaluations rescale.
TEST_P(EveryKernel, WeighsANodeFromTheEvaluationThatEndedIt) {
    const Kernel kernel = GetParam();
    const double exponents[] = {-1.0 + 0x1p-52, -0.999, -0.5, 0.0, 0.5, 7.0, 1e3, 1e6};
    std::vector<Request> requests;
    for (std::int32_t n = 1; n <= 8; ++n) {
        for (double a : exponents) {
            requests.push_back({n, a, 0.0, kLaguerre});
            for (double b : {-1.0 + 0x1p-52, 0.5, 1e6}) requests.push_back({n, a, b, kJacobi});
        }
    }
    const Request rescaling[] = {{300, 1e3, 0.0, kLaguerre}, {400, -0.999, 0.0, kLaguerre}, {120, 1e6, 1e6, kJacobi}};
    requests.insert(requests.end(), std::begin(rescaling), std::end(rescaling));
    for (const Request& r : requests) ASSERT_TRUE(SameAsPlain(kernel, r)) << Name(kernel);
}

// The host's dispatch, which routes small batches to another kernel where
// that is faster (Cpu.cpp), gives GaussMasterPlain's bits too.
TEST(FastPath, HostDispatchGivesThePlainSolversBits) {
    std::vector<Request> requests(std::begin(kFixed), std::end(kFixed));
    veltrane_test::Draw draw(0xd15ba7cULL);
    for (int r = 0; r < 1000; ++r) requests.push_back(Drawn(&draw));
    const veltrane::Dispatch host = veltrane::HostDispatch();
    for (const Request& r : requests) ASSERT_TRUE(SameAsPlain(host, r));
}

// A Newton quantity as the refinement reads it: its bits, or any NaN.
std::uint64_t Newton(double v) { return std::isnan(v) ? 1 : Bits(v); }

// QQpLanes in the kernel and at every batch size gives QQp's count, p, q
// and scale, at points from 0 to DBL_MAX (where the recurrence overflows,
// rescales, or stays non-finite), tiny ones included (where the fused
// division's dividends leave its range).
TEST_P(EveryKernel, EvaluatesAsQQp) {
    const Kernel kernel = GetParam();
    veltrane_test::Draw draw(0x1a9e5ULL);
    const double special[] = {0.0, DBL_MIN, 0x1p-1000, 1.0, 0x1p500, 0x1p999, 0x1p1000, 0x1p1001, DBL_MAX};
    for (int r = 0; r < 1500; ++r) {
        const veltrane::SolverContext ctx{draw.Count(700), draw.Int(0, 1), draw.Exponent(), draw.Exponent()};
        const int lanes = draw.Int(1, veltrane::MaxLanes(kernel.set));
        veltrane::LaneBatch batch;
        for (int l = 0; l < lanes; ++l) {
            batch.z[l] = draw.Int(0, 9) == 0 ? special[draw.Int(0, 8)]
                                             : std::ldexp(1.0 + draw.Unit(), draw.Int(-40, 200));
        }
        veltrane::QQpLanes(kernel, ctx, lanes, &batch);
        for (int l = 0; l < lanes; ++l) {
            SCOPED_TRACE(testing::Message() << Name(kernel) << " n=" << ctx.n1 << " flag=" << ctx.confl1
                                            << " alpha=" << std::hexfloat << ctx.alf1 << " beta=" << ctx.bet1
                                            << " z=" << batch.z[l]);
            double p, q;
            std::int32_t scale;
            const std::int32_t m = veltrane::QQp(ctx, batch.z[l], &p, &q, &scale);
            ASSERT_EQ(m, batch.count[l]);
            ASSERT_EQ(Bits(p), Bits(batch.p[l]));
            ASSERT_EQ(Bits(q), Bits(batch.q[l]));
            ASSERT_EQ(scale, batch.scale[l]);
            // The Newton quantities, where the refinement reads them (a NaN
            // only as not a number: its sign and payload are never read).
            if (q == 0.0 || std::isnan(q)) continue;
            const double z = batch.z[l];
            const double d = p / (-q);
            ASSERT_EQ(Newton(d), Newton(batch.d[l]));
            if (ctx.confl1 != 0) {
                ASSERT_EQ(Newton(d + z), Newton(batch.candidate[l]));
                ASSERT_EQ(Newton(d), Newton(batch.step[l]));
            } else if (d != 1.0 && !std::isnan(d)) {
                ASSERT_EQ(Newton((d + z) / (1.0 - d)), Newton(batch.candidate[l]));
                ASSERT_EQ(Newton((z + 1.0) * d), Newton(batch.step[l]));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastPath, EveryKernel, testing::ValuesIn(RegistryKernels()), ParamName);

// A kernel called directly, at a register count of its own choosing.
struct DirectKernel {
    std::string name;
    void (*run)(const veltrane::SolverContext&, int registers, int lanes, veltrane::LaneBatch*);
    int width;
    int most;  // registers
};

// The kernels the tests hold to QQp at every register count: every kernel
// of the registry this machine can run, and the portable eight-lane
// register in the AVX-512 set's shape (WideLanes.h) on every machine.
std::vector<DirectKernel> DirectKernels() {
    std::vector<DirectKernel> kernels = {
        {"wide/hardware", veltrane_test::QQpLanesWide, veltrane_test::kWideWidth, veltrane_test::kWideRegisters},
        {"wide/fused", veltrane_test::QQpLanesWideFusedDiv, veltrane_test::kWideWidth,
         veltrane_test::kWideRegisters},
    };
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) {
        if (veltrane::KernelAvailable(e.kernel)) kernels.push_back({Name(e.kernel), e.run, e.width, e.registers});
    }
    return kernels;
}

// Evaluates lanes points with the kernel at the register count, padding
// the last register as QQpLanes does, and holds every lane to QQp: count,
// p, q, scale bit for bit.
void ExpectQQp(const DirectKernel& k, int registers, const veltrane::SolverContext& ctx, int lanes,
               veltrane::LaneBatch* batch) {
    const int padded = (lanes + k.width - 1) / k.width * k.width;
    for (int l = lanes; l < padded; ++l) batch->z[l] = 1.0;
    k.run(ctx, registers, padded, batch);
    for (int l = 0; l < lanes; ++l) {
        SCOPED_TRACE(testing::Message() << k.name << " registers=" << registers << " lanes=" << lanes << " lane "
                                        << l << " n=" << ctx.n1 << " flag=" << ctx.confl1 << " alpha="
                                        << std::hexfloat << ctx.alf1 << " beta=" << ctx.bet1
                                        << " z=" << batch->z[l]);
        double p, q;
        std::int32_t scale;
        const std::int32_t m = veltrane::QQp(ctx, batch->z[l], &p, &q, &scale);
        ASSERT_EQ(m, batch->count[l]);
        ASSERT_EQ(Bits(p), Bits(batch->p[l]));
        ASSERT_EQ(Bits(q), Bits(batch->q[l]));
        ASSERT_EQ(scale, batch->scale[l]);
    }
}

// One overflowing lane in a batch of quiet ones must be replayed in its own
// register, whichever it is: the lanes to replay are collected in one mask
// over every register, and a mask narrower than registers x lanes (32 bits
// for eight registers of eight lanes) drops or misplaces the upper
// registers' bits, leaving the lane non-finite where QQp rescales it.
TEST(FastPathKernels, ReplaysTheLostLaneInItsOwnRegister) {
    // Laguerre n = 700 at z = 3000 passes 2^1024 (e^(z/2)) and rescales;
    // at z = 1 nothing does. Jacobi at 2^1001 overflows after a few steps.
    const veltrane::SolverContext contexts[] = {{700, 1, 0.5, 0.0}, {40, 0, 0.5, 0.5}};
    const double loud[] = {3000.0, 0x1p1001};
    for (const DirectKernel& k : DirectKernels()) {
        for (int registers = 1; registers <= k.most; ++registers) {
            const int lanes = registers * k.width;
            for (int c = 0; c < 2; ++c) {
                for (int at = 0; at < lanes; at += k.width + 1) {
                    veltrane::LaneBatch batch;
                    for (int l = 0; l < lanes; ++l) batch.z[l] = 1.0 + 0.001 * l;
                    batch.z[at] = loud[c];
                    ExpectQQp(k, registers, contexts[c], lanes, &batch);
                }
            }
        }
    }
}

// Where the rescaling rule is applied in place (LaneKernel.h), a step is
// taken again only where the test of its group of registers fails, from
// the first register of that group on, and a test that fails with nothing
// to rescale must leave the step as it was. Each case makes one of those
// happen often, at every register count, so that groups of every size and
// position meet it; the kernels that replay instead run the same points.
struct InPlaceCase {
    const char* what;
    veltrane::SolverContext ctx;
    double (*point)(int lane, int lanes);
};

const InPlaceCase kInPlace[] = {
    // Each lane passes 2^1024 at steps of its own, several times, in
    // consecutive blocks.
    {"lanes rescaling at different steps", {1000, 1, 0.5, 0.0},
     [](int l, int lanes) { return 1500.0 + 2400.0 * l / lanes; }},
    // Every lane the same point: the group's sum of dividends overflows
    // while each dividend is still finite, steps before QQp rescales.
    {"every register near the top at once", {1000, 1, -0.5, 0.0}, [](int, int) { return 3000.0; }},
    // Points from 2^60 to 2^200: several rescalings inside one block,
    // some at consecutive steps, and blocks cut short by n = 37.
    {"several rescalings per block", {37, 1, 2.0, 0.0},
     [](int l, int lanes) { return std::ldexp(1.0 + 0.37 * l / lanes, 60 + 140 * l / lanes); }},
    // Lanes that stay non-finite (QQp rescales them once, or never) beside
    // lanes that overflow and lanes that never do: their groups go to the
    // rule at every later step.
    {"non-finite lanes among overflowing ones", {300, 1, 0.5, 0.0}, [](int l, int) {
         const double points[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, DBL_MAX, 0x1p600, 2500.0,
                                  3900.0, 1.0};
         return points[l % 7];
     }},
};

TEST(FastPathKernels, RescalesInPlaceAtTheStepsQQpDoes) {
    for (const DirectKernel& k : DirectKernels()) {
        for (int registers = 1; registers <= k.most; ++registers) {
            const int lanes = registers * k.width;
            for (const InPlaceCase& c : kInPlace) {
                SCOPED_TRACE(c.what);
                veltrane::LaneBatch batch;
                for (int l = 0; l < lanes; ++l) batch.z[l] = c.point(l, lanes);
                ExpectQQp(k, registers, c.ctx, lanes, &batch);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Every register count of every directly called kernel gives QQp's bits on
// a seeded sweep: points from 0 to DBL_MAX (overflowing, rescaled and
// non-finite lanes, tiny dividends outside the fused division's range),
// points where 1 + z is a power of two, and exponents whose alpha + beta + k
// (the Jacobi divisor) and k (the Laguerre one) are powers of two.
TEST(FastPathKernels, EveryRegisterCountEvaluatesAsQQp) {
    const double special[] = {0.0, DBL_MIN, 0x1p-1000, 1.0, 3.0, 7.0, 0x1p40 - 1.0, 0x1p500,
                              0x1p999, 0x1p1000, 0x1p1001, DBL_MAX};
    constexpr int kSpecial = sizeof special / sizeof special[0];
    for (const DirectKernel& k : DirectKernels()) {
        for (int registers = 1; registers <= k.most; ++registers) {
            veltrane_test::Draw draw(std::uint64_t{0x5eed0000} + static_cast<std::uint64_t>(registers));
            for (int r = 0; r < 150; ++r) {
                veltrane::SolverContext ctx{draw.Count(700), draw.Int(0, 1), draw.Exponent(), draw.Exponent()};
                if (draw.Int(0, 3) == 0) {
                    ctx.alf1 = static_cast<double>(draw.Int(0, 3));  // alpha + beta + k = 2^j at some k
                    ctx.bet1 = static_cast<double>(draw.Int(0, 1));
                }
                const int lanes = draw.Int(1, veltrane::kBatchLanes < registers * k.width * 2
                                                  ? veltrane::kBatchLanes
                                                  : registers * k.width * 2);
                veltrane::LaneBatch batch;
                for (int l = 0; l < lanes; ++l) {
                    batch.z[l] = draw.Int(0, 7) == 0 ? special[draw.Int(0, kSpecial - 1)]
                                                     : std::ldexp(1.0 + draw.Unit(), draw.Int(-40, 200));
                }
                ExpectQQp(k, registers, ctx, lanes, &batch);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Every kernel the dispatch can choose, on any processor, has a line in the
// registry, and on this build's target the code to run it; the registry
// names each kernel once.
TEST(FastPath, TheRegistryHoldsEveryKernelTheDispatchChooses) {
    Kernel chosen[16];
    const int count = veltrane::DispatchKernels(chosen, 16);
    ASSERT_GE(count, 1);
    for (int i = 0; i < count; ++i) {
        const veltrane::KernelEntry* e = veltrane::FindKernel(chosen[i]);
        ASSERT_NE(e, nullptr) << Name(chosen[i]) << " is chosen but not registered";
        EXPECT_GE(e->registers, 1);
        EXPECT_LE(e->registers * e->width, veltrane::kBatchLanes);
    }
    const std::size_t registered = sizeof veltrane::kKernelRegistry / sizeof veltrane::kKernelRegistry[0];
    for (std::size_t i = 0; i < registered; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(veltrane::kKernelRegistry[i].kernel.set == veltrane::kKernelRegistry[j].kernel.set &&
                         veltrane::kKernelRegistry[i].kernel.division == veltrane::kKernelRegistry[j].kernel.division)
                << Name(veltrane::kKernelRegistry[i].kernel) << " registered twice";
        }
    }
    const veltrane::Dispatch host = veltrane::HostDispatch();
    EXPECT_TRUE(veltrane::KernelAvailable(host.main));
    for (const veltrane::Route& r : host.small) {
        if (r.up_to > 0) {
            EXPECT_TRUE(veltrane::KernelAvailable(r.kernel)) << Name(r.kernel);
        }
    }
    if (host.small_rules.up_to > 0) {
        EXPECT_TRUE(veltrane::KernelAvailable(host.small_rules.kernel)) << Name(host.small_rules.kernel);
    }
}

// SSE2 is part of every x86 build; the portable set of every build.
TEST(FastPath, BaselineKernelsAreAvailable) {
    EXPECT_TRUE(veltrane::KernelAvailable({LaneSet::kPortable, Division::kHardware}));
    EXPECT_FALSE(veltrane::KernelAvailable({LaneSet::kPortable, Division::kFused}));
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(veltrane::KernelAvailable({LaneSet::kSse2, Division::kHardware}));
#endif
    EXPECT_TRUE(veltrane::KernelAvailable(veltrane::HostKernel()));
}

// Every output of one entry-point call.
struct Outputs {
    std::vector<double> x, w;
    double w0 = 5.0, w1 = 6.0;
};

enum Entry { kGaussMaster, kJacobiRule, kRadau, kLobatto, kLaguerreRule, kHermite };

struct EntryRequest {
    Entry entry;
    double n, alpha, beta, flag;
};

// The plain build's entry points (this program's) or the library's.
Outputs Call(const EntryRequest& r, bool library) {
    const veltrane_test::Library& lib = veltrane_test::Lib();
    const std::size_t room = static_cast<std::size_t>(r.n > 0 ? r.n : 0) + 2;
    Outputs o{std::vector<double>(room, 7.0), std::vector<double>(room, 9.0)};
    double* x = o.x.data();
    double* w = o.w.data();
    switch (r.entry) {
        case kGaussMaster:
            (library ? lib.GaussMaster : _dllGaussMaster)(&r.n, &r.alpha, &r.beta, &r.flag, x, w);
            break;
        case kJacobiRule:
            (library ? lib.Jacobi : _dllJacobi)(&r.n, &r.alpha, &r.beta, x, w);
            break;
        case kRadau:
            (library ? lib.RadauJacobi : _dllRadauJacobi)(&r.n, &r.alpha, &r.beta, x, w, &o.w0);
            break;
        case kLobatto:
            (library ? lib.LobattoJacobi : _dllLobattoJacobi)(&r.n, &r.alpha, &r.beta, x, w, &o.w0, &o.w1);
            break;
        case kLaguerreRule:
            (library ? lib.Laguerre : _dllLaguerre)(&r.n, &r.alpha, x, w);
            break;
        case kHermite:
            (library ? lib.Hermite : _dllHermite)(&r.n, &r.alpha, x, w);
            break;
    }
    return o;
}

// The six computing entry points of the shipped library give the bits of
// the same entry points built on the plain solver: 3000 drawn requests (the
// rule families with admissible exponents only, since the others end the
// process) and the cycling and rescaling requests at each.
TEST(FastPath, EntryPointsGiveThePlainBuildsBits) {
    std::vector<EntryRequest> requests;
    const EntryRequest fixed[] = {
        {kLaguerreRule, 11, -0.9, 0, 0}, {kLaguerreRule, 40, 2.5, 0, 0},  {kLaguerreRule, 300, 0.5, 0, 0},
        {kGaussMaster, 11, -0.9, 0, 1},  {kGaussMaster, 350, 1.5, 0, 1},  {kGaussMaster, 200, 500, 500, 0},
        {kJacobiRule, 200, 500, 500, 0}, {kJacobiRule, 50, 1e4, 0, 0},    {kRadau, 50, 0, 1e4, 0},
        {kLobatto, 200, 500, 500, 0},    {kLobatto, 50, 1e4, 0.5, 0},     {kHermite, 700, 0.5, 0, 0},
        {kHermite, 81, -0.9, 0, 0},      {kRadau, 0, 0.5, 0.5, 0},        {kLobatto, 0, 0.5, 0.5, 0},
        {kHermite, 1, 0.5, 0, 0},        {kGaussMaster, 5, -1.0, 0, 1},   {kJacobiRule, 5, NAN, 0.5, 0},
    };
    requests.assign(std::begin(fixed), std::end(fixed));
    veltrane_test::Draw draw(0xe7a1e5ULL);
    for (int r = 0; r < 3000; ++r) {
        const Entry entry = static_cast<Entry>(draw.Int(0, 5));
        const double n = entry == kHermite ? draw.Count(500) : draw.Count(300);
        requests.push_back({entry, n, draw.Exponent(), draw.Exponent(), static_cast<double>(draw.Int(0, 1))});
    }
    for (const EntryRequest& r : requests) {
        SCOPED_TRACE(testing::Message() << "entry " << r.entry << " n=" << r.n << " alpha=" << std::hexfloat
                                        << r.alpha << " beta=" << r.beta << " flag=" << r.flag);
        const Outputs plain = Call(r, false);
        const Outputs fast = Call(r, true);
        for (std::size_t i = 0; i < plain.x.size(); ++i) {
            ASSERT_EQ(Bits(plain.x[i]), Bits(fast.x[i])) << "x[" << i << "]";
            ASSERT_EQ(Bits(plain.w[i]), Bits(fast.w[i])) << "w[" << i << "]";
        }
        ASSERT_EQ(Bits(plain.w0), Bits(fast.w0));
        ASSERT_EQ(Bits(plain.w1), Bits(fast.w1));
    }
}

}  // namespace
