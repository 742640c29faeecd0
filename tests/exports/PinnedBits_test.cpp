// Every entry point against the pinned bits (tests/data/pinned_bits.txt):
// the outputs of a fixed set of requests, each family with its fixed
// nodes, rescaled and cycling requests, large exponents, unresolved rules
// and refusals, and the grids, computed once by a literal scalar
// evaluation of the method that shares no code with the library
// (tools/pinned/gen_pinned.cpp). This build must give every bit: a change
// of bits is a regeneration of the table, made on purpose.
//
// The entry points run in the kernel this processor is dispatched to; the
// raw solver's rows run besides in every kernel of the registry that the
// machine can run, and in the plain solver, so that no lane set can move a
// bit the dispatched one keeps.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "GAUSSCORE/solver/FastSolver.h"
#include "GAUSSCORE/definition/GaussMasterPlain.h"
#include "GAUSSCORE/dispatch/KernelRegistry.h"
#include "exports/Resolution.h"
#include "exports/ToCount.h"
#include "pinned/pinned_rows.h"
#include "veltrane.h"
#include "veltrane_grids.h"

namespace veltrane {

// A kernel in the test's messages by its names, not its bytes.
void PrintTo(const Kernel& kernel, std::ostream* os);
void PrintTo(const Kernel& kernel, std::ostream* os) {
    *os << LaneSetName(kernel.set) << "/" << DivisionName(kernel.division);
}

}  // namespace veltrane

namespace {

const char* const kTable = VELTRANE_TEST_DATA_DIR "/pinned_bits.txt";

// Fewer rows than this means a truncated or emptied table.
constexpr std::size_t kLeastRows = 1000;
constexpr std::size_t kLeastSolverRows = 150;

TEST(PinnedBits, EveryEntryPointGivesThePinnedBits) {
    const vt_pinned_entries entries = VT_PINNED_LINKED_ENTRIES;
    vt_pinned_counts counts;
    ASSERT_EQ(vt_pinned_check_file(kTable, &entries, stdout, 20, &counts), 0) << "cannot read " << kTable;
    EXPECT_EQ(counts.differ, 0u) << "rows whose bits differ (listed above)";
    EXPECT_EQ(counts.bad, 0u) << "rows that do not parse";
    EXPECT_GE(counts.same + counts.differ + counts.bad, kLeastRows) << "the table has lost rows";
}

// The raw solver entry with the solver in one kernel (or the plain solver,
// where plain is set), for the rows of _dllGaussMaster.
struct Solver {
    bool plain;
    veltrane::Kernel kernel;
};
Solver current{true, {}};

std::int32_t SolverEntry(const double* n, const double* alpha, const double* beta, const double* flag, double* x,
                         double* w) {
    const std::int32_t count = veltrane::ToCount(*n);
    const double a = *alpha;
    const double b = *beta;
    const std::int32_t family = veltrane::ToCount(*flag);
    if (current.plain) {
        veltrane::GaussMasterPlain(count, a, b, family, x, w);
    } else {
        veltrane::GaussMasterFast(current.kernel, count, a, b, family, x, w);
    }
    if (!veltrane::RuleResolved(count, x, w, 0.0, HUGE_VAL, nullptr, nullptr))
        veltrane::MarkUnresolved(count, x, w, nullptr, nullptr);
    return 0;
}

void ExpectSolverRows(const Solver& solver) {
    current = solver;
    vt_pinned_entries entries{};
    entries.gauss_master = SolverEntry;
    vt_pinned_counts counts;
    ASSERT_EQ(vt_pinned_check_file(kTable, &entries, stdout, 20, &counts), 0) << "cannot read " << kTable;
    EXPECT_EQ(counts.differ, 0u) << "rows whose bits differ (listed above)";
    EXPECT_EQ(counts.bad, 0u);
    EXPECT_GE(counts.same + counts.differ + counts.bad, kLeastSolverRows) << "the table has lost rows";
}

TEST(PinnedBits, ThePlainSolverGivesThePinnedBits) { ExpectSolverRows(Solver{true, {}}); }

class PinnedBitsInKernel : public testing::TestWithParam<veltrane::Kernel> {};

TEST_P(PinnedBitsInKernel, TheSolverGivesThePinnedBits) {
    if (!veltrane::KernelAvailable(GetParam())) GTEST_SKIP() << "this build or processor cannot run the kernel";
    ExpectSolverRows(Solver{false, GetParam()});
}

std::vector<veltrane::Kernel> RegistryKernels() {
    std::vector<veltrane::Kernel> kernels;
    for (const veltrane::KernelEntry& e : veltrane::kKernelRegistry) kernels.push_back(e.kernel);
    return kernels;
}

std::string KernelName(const testing::TestParamInfo<veltrane::Kernel>& info) {
    std::string name = std::string(veltrane::LaneSetName(info.param.set)) + "_" +
                       veltrane::DivisionName(info.param.division);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Registry, PinnedBitsInKernel, testing::ValuesIn(RegistryKernels()), KernelName);

}  // namespace
