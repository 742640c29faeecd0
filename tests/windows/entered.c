/*
 * Which lane routines veltrane.dll itself runs here. tools/ci/windows.sh
 * reads the addresses of the DLL's lane routines (QQpLanesPortable,
 * QQpLanesSse2, QQpLanesAvx2, ...) from its symbol table and passes them as
 * offsets from the image base:
 *
 *   veltrane_entered OFFSET NAME [OFFSET NAME ...]
 *
 * The program loads the DLL from its own folder, writes a breakpoint
 * instruction at each routine's first byte, computes rules through
 * _dllJacobi and _dllLaguerre (counts large enough for the lanes), and
 * prints "entered: NAME ..." with the routines that were reached. A
 * vectored exception handler takes each breakpoint once: it puts the
 * original byte back and resumes at it, so the computation runs unchanged.
 *
 * Exit status 0, or 2 when the DLL does not load or an offset is not inside
 * it.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define MAX_ROUTINES 8

static unsigned char* routine_at[MAX_ROUTINES];
static unsigned char routine_byte[MAX_ROUTINES];
static volatile LONG routine_hit[MAX_ROUTINES];
static int routines;

static int write_byte(unsigned char* at, unsigned char value) {
    DWORD was, unused;
    if (!VirtualProtect(at, 1, PAGE_EXECUTE_READWRITE, &was)) return 0;
    *at = value;
    VirtualProtect(at, 1, was, &unused);
    return FlushInstructionCache(GetCurrentProcess(), at, 1) != 0;
}

static LONG CALLBACK on_breakpoint(EXCEPTION_POINTERS* e) {
    int i;
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT) return EXCEPTION_CONTINUE_SEARCH;
    for (i = 0; i < routines; ++i) {
        if ((unsigned char*)e->ExceptionRecord->ExceptionAddress != routine_at[i]) continue;
        write_byte(routine_at[i], routine_byte[i]);
#if defined(_WIN64)
        e->ContextRecord->Rip = (DWORD64)(uintptr_t)routine_at[i];
#else
        e->ContextRecord->Eip = (DWORD)(uintptr_t)routine_at[i];
#endif
        InterlockedIncrement(&routine_hit[i]);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

int main(int argc, char** argv) {
    typedef int32_t (*jacobi_fn)(const double*, const double*, const double*, double*, double*);
    typedef int32_t (*laguerre_fn)(const double*, const double*, double*, double*);
    static double x[200], w[200];
    static const double n = 200.0, alpha = 0.5, beta = 1.5;
    const char* names[MAX_ROUTINES];
    HMODULE dll;
    jacobi_fn jacobi;
    laguerre_fn laguerre;
    size_t image_size;
    int i;

    dll = LoadLibraryA("veltrane.dll");
    if (dll == NULL) {
        fprintf(stderr, "entered: LoadLibrary(veltrane.dll) failed\n");
        return 2;
    }
    image_size = ((const IMAGE_NT_HEADERS*)((const unsigned char*)dll + ((const IMAGE_DOS_HEADER*)dll)->e_lfanew))
                     ->OptionalHeader.SizeOfImage;
    AddVectoredExceptionHandler(1, on_breakpoint);
    for (i = 1; i + 1 < argc && routines < MAX_ROUTINES; i += 2) {
        const unsigned long long offset = strtoull(argv[i], NULL, 16);
        if (offset == 0 || offset >= image_size) {
            fprintf(stderr, "entered: offset %s of %s is not inside the DLL\n", argv[i], argv[i + 1]);
            return 2;
        }
        routine_at[routines] = (unsigned char*)dll + offset;
        routine_byte[routines] = *routine_at[routines];
        names[routines] = argv[i + 1];
        if (!write_byte(routine_at[routines], 0xCC)) {
            fprintf(stderr, "entered: cannot write a breakpoint at %s\n", argv[i + 1]);
            return 2;
        }
        ++routines;
    }

    jacobi = (jacobi_fn)(void (*)(void))GetProcAddress(dll, "_dllJacobi");
    laguerre = (laguerre_fn)(void (*)(void))GetProcAddress(dll, "_dllLaguerre");
    if (jacobi == NULL || laguerre == NULL) return 2;
    jacobi(&n, &alpha, &beta, x, w);
    laguerre(&n, &alpha, x, w);

    fputs("entered:", stdout);
    for (i = 0; i < routines; ++i)
        if (routine_hit[i] != 0) printf(" %s", names[i]);
    fputc('\n', stdout);
    return 0;
}
