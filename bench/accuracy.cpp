// Veltrane and GSL against high-precision references, on the rules the
// speed benchmark times.
//
// The references (bench/data/ref_bench_*.txt, from bench/gen_bench_reference.py)
// hold every node and weight to 40 digits; strtod rounds them correctly, so
// a distance in ulps from the rounded reference is within half an ulp of the
// distance from the exact value. For each rule the table gives the largest
// distance over all nodes and over all weights that are normal doubles
// (smaller ones are counted apart: their ulps are not relative errors).
// GSL's fixed rules carry the mass of the weight function; its weights are
// divided by the mass (rounded from the reference file) before comparing,
// which adds at most about an ulp of its own.
//
// Usage: veltrane_bench_accuracy            the table
//        veltrane_bench_accuracy --lane-set the lane set and division this machine uses
#include <gsl/gsl_integration.h>

#include "support/ulps.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GAUSSCORE/dispatch/Cpu.h"
#include "veltrane.h"

namespace {

struct Reference {
    std::string kind;
    int n = 0;
    double mass = 0.0;
    std::vector<double> x, w;
};

std::vector<Reference> Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<Reference> rules;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string first;
        s >> first;
        if (first == "rule") {
            Reference r;
            std::string key, value;
            s >> r.kind;
            while (s >> key >> value) {
                if (key == "n") r.n = std::atoi(value.c_str());
                if (key == "mass") r.mass = std::strtod(value.c_str(), nullptr);
            }
            rules.push_back(r);
        } else if (!rules.empty()) {
            std::string x, w;
            s >> x >> w;
            rules.back().x.push_back(std::strtod(x.c_str(), nullptr));
            rules.back().w.push_back(std::strtod(w.c_str(), nullptr));
        }
    }
    return rules;
}

struct Errors {
    double node = 0.0;
    double weight = 0.0;
    int tiny = 0;  // reference weights below DBL_MIN, not counted
};

Errors Compare(const Reference& r, const std::vector<double>& x, const std::vector<double>& w) {
    Errors e;
    for (std::size_t i = 0; i < r.x.size(); ++i) {
        e.node = std::fmax(e.node, veltrane_test::UlpDistance(x[i], r.x[i]));
        if (r.w[i] >= DBL_MIN) {
            e.weight = std::fmax(e.weight, veltrane_test::UlpDistance(w[i], r.w[i]));
        } else {
            ++e.tiny;
        }
    }
    return e;
}

Errors RunVeltrane(const Reference& r) {
    std::vector<double> x(r.x.size()), w(r.x.size());
    const double n = r.n;
    const double half = 0.5;
    if (r.kind == "jacobi") {
        _dllJacobi(&n, &half, &half, x.data(), w.data());
    } else if (r.kind == "laguerre") {
        _dllLaguerre(&n, &half, x.data(), w.data());
    } else {
        _dllHermite(&n, &half, x.data(), w.data());
    }
    return Compare(r, x, w);
}

Errors RunGsl(const Reference& r) {
    const gsl_integration_fixed_type* type = r.kind == "jacobi"     ? gsl_integration_fixed_jacobi
                                             : r.kind == "laguerre" ? gsl_integration_fixed_laguerre
                                                                    : gsl_integration_fixed_hermite;
    gsl_integration_fixed_workspace* ws =
        gsl_integration_fixed_alloc(type, static_cast<size_t>(r.n), 0.0, 1.0, 0.5, 0.5);
    const double* nodes = gsl_integration_fixed_nodes(ws);
    const double* weights = gsl_integration_fixed_weights(ws);
    std::vector<double> x(nodes, nodes + r.n), w(weights, weights + r.n);
    gsl_integration_fixed_free(ws);
    for (double& v : w) v /= r.mass;
    return Compare(r, x, w);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--lane-set") == 0) {
        const veltrane::Dispatch d = veltrane::HostDispatch();
        std::printf("%s lanes, %s division", veltrane::LaneSetName(d.main.set), veltrane::DivisionName(d.main.division));
        for (const veltrane::Route& r : d.small) {
            if (r.up_to > 0) {
                std::printf("; batches of up to %d lanes in %s lanes, %s division", r.up_to,
                            veltrane::LaneSetName(r.kernel.set), veltrane::DivisionName(r.kernel.division));
            }
        }
        if (d.small_rules.up_to > 0) {
            std::printf("; rules of up to %d nodes in %s lanes, %s division", d.small_rules.up_to,
                        veltrane::LaneSetName(d.small_rules.kernel.set),
                        veltrane::DivisionName(d.small_rules.kernel.division));
        }
        std::printf("\n");
        return 0;
    }
    std::printf("Worst errors in ulps against bench/data references (weights: normal doubles only).\n\n");
    std::printf("| rule | n | Veltrane nodes | GSL nodes | Veltrane weights | GSL weights | weights below DBL_MIN |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const char* kind : {"jacobi", "laguerre", "hermite"}) {
        for (const Reference& r : Load(std::string(VELTRANE_BENCH_DATA_DIR) + "/ref_bench_" + kind + ".txt")) {
            const Errors v = RunVeltrane(r);
            const Errors g = RunGsl(r);
            std::printf("| %s | %d | %.0f | %.0f | %.0f | %.0f | %d |\n", r.kind.c_str(), r.n, v.node, g.node,
                        v.weight, g.weight, v.tiny);
        }
    }
    return 0;
}
