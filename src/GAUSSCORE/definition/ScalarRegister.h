// A register of one lane: the plain double operations under the names the
// lane kernels' register types give them, so that a formula written once
// over a register type V (RecurrenceStep.h, NewtonStep.h) serves the
// scalar code too.
#ifndef VELTRANE_GAUSSCORE_SCALARREGISTER_H
#define VELTRANE_GAUSSCORE_SCALARREGISTER_H

namespace veltrane {

struct ScalarRegister {
    using T = double;
    static T Set(double v) { return v; }
    static T Zero() { return 0.0; }
    static T Add(T a, T b) { return a + b; }
    static T Sub(T a, T b) { return a - b; }
    static T Mul(T a, T b) { return a * b; }
    static T Div(T a, T b) { return a / b; }
};

}  // namespace veltrane

#endif
