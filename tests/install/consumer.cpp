// A C++ consumer of the installed library, built against the installed tree
// only (tools/ci/install.sh, through pkg-config and find_package): the
// Legendre rule of 2 nodes from the C++ header, an expectation, the
// caller-storage overload, and both kinds of exception. Prints "ok".
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <veltrane.hpp>

int main() {
    int failures = 0;
    const auto fail = [&failures](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        ++failures;
    };

    // Nodes -+ 1/sqrt(3), exactly mirrored, weights 1/2; E[X^2] = 1/3.
    const veltrane::Rule r = veltrane::symmetric(2, 0.0);
    if (r.nodes.size() != 2 || r.nodes[0] != -r.nodes[1] || r.weights[0] != r.weights[1] ||
        std::fabs(r.nodes[1] - 0.5773502691896257645) > 4e-16)
        fail("symmetric(2): not the mirrored Legendre rule");
    if (std::fabs(veltrane::expect(r, [](double x) { return x * x; }) - 1.0 / 3.0) > 1e-15)
        fail("expect: E[X^2] of the uniform law is not 1/3");

    double x[5], w[5];
    veltrane::lobatto(3, 0.5, 0.5, veltrane::span{x, 5}, veltrane::span{w, 5});
    if (x[0] != 0.0 || x[4] != 1.0 || x[2] != 0.5) fail("lobatto into caller storage: not 0, ..., 1/2, ..., 1");

    try {
        veltrane::jacobi(3, -1.0, 0.0);
        fail("jacobi with alpha = -1 did not throw");
    } catch (const std::invalid_argument&) {
    }
    try {
        veltrane::laguerre(20, 1e50);
        fail("laguerre with alpha = 1e50 did not throw");
    } catch (const std::domain_error&) {
    }
    if (veltrane::version() != VELTRANE_VERSION) fail("version differs from the header's");

    if (failures != 0) return 1;
    std::puts("ok");
    return 0;
}
