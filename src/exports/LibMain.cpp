// The module entry routine. The loader's notifications (1 process attach,
// 0 process detach, 2 thread attach, 3 thread detach) reach it through the
// run-time library's start-up routine; the library has nothing to set up or
// tear down, so every notification, known or not, is accepted.
#include "veltrane.h"

extern "C" int32_t VELTRANE_STDCALL LibMain(void* module, uint32_t reason, void* reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return 1;
}
