# Cross build of the 32-bit Windows DLL with Debian's mingw-w64 i686 compilers
# (packages g++-mingw-w64-i686-posix or g++-mingw-w64-i686-win32).
#
#   cmake -S . -B build-win32 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
#
# The processor name matters: cmake/Arithmetic.cmake keys the SSE2 options
# (-msse2 -mfpmath=sse) on a 32-bit pointer and an i?86 processor, so that
# doubles are rounded as doubles and never as x87 extended values.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_veltrane_triplet i686-w64-mingw32)

include("${CMAKE_CURRENT_LIST_DIR}/MingwCross.cmake")
