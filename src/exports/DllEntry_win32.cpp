// Windows only: the DLL's start-up hook.
//
// The module's entry point stays the run-time library's own start-up routine
// (MinGW's DllMainCRTStartup): the loader's notifications go there first,
// and after its own work (the C run-time's initialisation on process attach,
// its clean-up on detach) it calls the hook DllMain with the same three
// arguments and hands DllMain's result back to the loader. The hook forwards
// to LibMain unchanged, so the loader sees LibMain's answer.
#include "veltrane.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The run-time library's start-up code calls the hook by this name; no
// Windows header declares it.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    // DWORD is a 32-bit unsigned integer on every Windows target: the
    // conversion to uint32_t keeps every reason code.
    return LibMain(module, static_cast<uint32_t>(reason), reserved);
}
