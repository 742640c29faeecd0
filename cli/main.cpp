// veltrane: print a Gauss-type quadrature rule, (veltrane grid) a grid of
// several laws, or (veltrane law) the rule of a named law.
//
// Exit status 0 on success, 2 for a refused request (one line on standard
// error, nothing on standard output: the rule is printed only once the
// library has computed and accepted it), 1 when standard output cannot be
// written. The library's by-value interface returns statuses and never ends
// the process, so every refusal passes through here.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Arguments.h"
#include "Compute.h"
#include "Format.h"
#include "GridArguments.h"
#include "GridCompute.h"
#include "GridFormat.h"
#include "GridHelp.h"
#include "Help.h"
#include "LawArguments.h"
#include "LawCompute.h"
#include "LawHelp.h"
#include "veltrane_rules.h"

namespace {

constexpr int kRefused = 2;
constexpr int kWriteFailed = 1;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "veltrane: %s\n", message.c_str());
    return kRefused;
}

bool Write(const std::string& text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); }

// A full disk or a closed pipe shows up at a write or at the flush.
int Finish(bool written) {
    if (std::fflush(stdout) != 0 || !written) {
        std::fprintf(stderr, "veltrane: cannot write the output: %s\n", std::strerror(errno));
        return kWriteFailed;
    }
    return 0;
}

int WriteAll(const std::string& text) { return Finish(Write(text)); }

// veltrane grid ...: the grid is printed only once the library has built
// and the command accepted it, then a part at a time.
int GridCommand(int argc, char** argv) {
    using veltrane_cli::GridParseOutcome;
    const GridParseOutcome parsed = veltrane_cli::ParseGridArguments(argc, argv);
    switch (parsed.kind) {
        case GridParseOutcome::Kind::kHelp: return WriteAll(veltrane_cli::GridHelpText());
        case GridParseOutcome::Kind::kError: return Refuse(parsed.error);
        case GridParseOutcome::Kind::kRun: break;
    }
    veltrane_cli::Grid grid;
    if (auto problem = veltrane_cli::ComputeGrid(parsed.request, &grid)) return Refuse(*problem);
    return Finish(veltrane_cli::WriteGrid(parsed.request, grid, Write));
}

// veltrane law ...: the rule of a named law, printed once computed.
int LawCommand(int argc, char** argv) {
    using veltrane_cli::LawParseOutcome;
    const LawParseOutcome parsed = veltrane_cli::ParseLawArguments(argc, argv);
    switch (parsed.kind) {
        case LawParseOutcome::Kind::kHelp: return WriteAll(veltrane_cli::LawHelpText());
        case LawParseOutcome::Kind::kLawHelp: return WriteAll(veltrane_cli::OneLawHelpText(parsed.request.law));
        case LawParseOutcome::Kind::kError: return Refuse(parsed.error);
        case LawParseOutcome::Kind::kRun: break;
    }
    veltrane_cli::QuadratureRule rule;
    if (auto problem = veltrane_cli::ComputeLaw(parsed.request, &rule)) return Refuse(*problem);
    return WriteAll(veltrane_cli::FormatLaw(parsed.request, rule));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "grid") == 0) return GridCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "law") == 0) return LawCommand(argc, argv);
    using veltrane_cli::ParseOutcome;
    const ParseOutcome parsed = veltrane_cli::ParseArguments(argc, argv);
    switch (parsed.kind) {
        case ParseOutcome::Kind::kHelp: return WriteAll(veltrane_cli::HelpText());
        case ParseOutcome::Kind::kRuleHelp: return WriteAll(veltrane_cli::RuleHelpText(parsed.request));
        case ParseOutcome::Kind::kVersion: return WriteAll(std::string("veltrane ") + VELTRANE_VERSION + "\n");
        case ParseOutcome::Kind::kError: return Refuse(parsed.error);
        case ParseOutcome::Kind::kRun: break;
    }
    veltrane_cli::QuadratureRule rule;
    if (auto problem = veltrane_cli::ComputeRule(parsed.request, &rule)) return Refuse(*problem);
    return WriteAll(veltrane_cli::FormatRule(parsed.request, rule));
}
