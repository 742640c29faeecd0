# 64-bit Windows: wide vector moves that cannot fault on the stack.
#
# The Windows x64 ABI aligns the stack to 16 bytes only, and GCC cannot
# realign it to 32 (or 64) bytes in functions with SEH unwind data, so an
# aligned 256-bit (or 512-bit) move to a spill slot could fault. The
# assembler option -muse-unaligned-vector-move (binutils 2.38 and later)
# encodes every aligned vector move, SSE, VEX or EVEX (movaps, vmovapd,
# vmovdqa64, ...), as the unaligned one: the same operation, no alignment
# demand, whatever the compiler chose. Only where the assembler takes it
# are the AVX2 lanes compiled in (VELTRANE_UNALIGNED_VECTOR_MOVES, read by
# src/GAUSSCORE/dispatch/Cpu.h); otherwise the DLL stops at the SSE2 lanes.
# tools/ci/windows.sh checks the DLL's disassembly for aligned vector moves.

include(CheckCXXSourceCompiles)

function(veltrane_win64_vector_moves target)
  set(CMAKE_REQUIRED_FLAGS "-Wa,-muse-unaligned-vector-move")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" VELTRANE_HAVE_UNALIGNED_VECTOR_MOVE)
  if(VELTRANE_HAVE_UNALIGNED_VECTOR_MOVE)
    target_compile_options(${target} PRIVATE "-Wa,-muse-unaligned-vector-move")
    target_compile_definitions(${target} PRIVATE VELTRANE_UNALIGNED_VECTOR_MOVES)
  else()
    message(STATUS "Veltrane: the assembler lacks -muse-unaligned-vector-move (binutils 2.38 or "
                   "later): the 64-bit DLL is built without its AVX2 lanes")
  endif()
endfunction()

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  veltrane_win64_vector_moves(veltrane_objects)
endif()
