// The built library loaded as a host loads it: dlopen, then dlsym by export
// name.
#ifndef VELTRANE_TESTS_SUPPORT_LIBRARY_H
#define VELTRANE_TESTS_SUPPORT_LIBRARY_H

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace veltrane_test {

using LibMainFn = std::int32_t (*)(void*, std::uint32_t, void*);
using GaussMasterFn = std::int32_t (*)(const double*, const double*, const double*, const double*, double*,
                                       double*);
using JacobiFn = std::int32_t (*)(const double*, const double*, const double*, double*, double*);
using RadauJacobiFn = std::int32_t (*)(const double*, const double*, const double*, double*, double*, double*);
using LobattoJacobiFn = std::int32_t (*)(const double*, const double*, const double*, double*, double*, double*,
                                         double*);
using LaguerreFn = std::int32_t (*)(const double*, const double*, double*, double*);
using HermiteFn = std::int32_t (*)(const double*, const double*, double*, double*);

// One typed pointer per export. An instance from Lib() has no null member, because a failed lookup
// throws before the struct is built.
struct Library {
    LibMainFn LibMain;
    GaussMasterFn GaussMaster;
    JacobiFn Jacobi;
    RadauJacobiFn RadauJacobi;
    LobattoJacobiFn LobattoJacobi;
    LaguerreFn Laguerre;
    HermiteFn Hermite;
};

// Nothing checks Fn against the real signature of the export: the caller must pair the type with
// the name, and a wrong pair shows only when the pointer is called.
template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    void* sym = dlsym(handle, name);
    if (sym == nullptr) throw std::runtime_error(std::string("no export ") + name);
    Fn fn;
    static_assert(sizeof fn == sizeof sym, "function and object pointers differ in size");
    // Copies the pointer's bits, since C++ does not guarantee a cast from an object pointer to a
    // function pointer.
    __builtin_memcpy(&fn, &sym, sizeof fn);
    return fn;
}

// Loaded once per test process and never unloaded.
inline const Library& Lib() {
    // The first call runs the lambda, and concurrent first calls wait for it. If it throws, lib
    // stays uninitialized and the next call tries again.
    static const Library lib = [] {
        // RTLD_NOW makes an unresolved function fail here and not in the middle of a test;
        // RTLD_LOCAL keeps the library's symbols out of later lookups by other objects.
        void* h = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) throw std::runtime_error(dlerror());
        return Library{Resolve<LibMainFn>(h, "_LibMain"),
                       Resolve<GaussMasterFn>(h, "_dllGaussMaster"),
                       Resolve<JacobiFn>(h, "_dllJacobi"),
                       Resolve<RadauJacobiFn>(h, "_dllRadauJacobi"),
                       Resolve<LobattoJacobiFn>(h, "_dllLobattoJacobi"),
                       Resolve<LaguerreFn>(h, "_dllLaguerre"),
                       Resolve<HermiteFn>(h, "_dllHermite")};
    }();
    return lib;
}

}  // namespace veltrane_test

#endif
