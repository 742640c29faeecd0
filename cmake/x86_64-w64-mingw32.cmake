# Cross build of the 64-bit Windows DLL with Debian's mingw-w64 x86_64
# compilers (packages g++-mingw-w64-x86-64-posix or g++-mingw-w64-x86-64-win32).
#
#   cmake -S . -B build-win64 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
#
# x86-64 computes doubles in SSE2 registers by definition, so no option is
# needed for that. The export table is cmake/veltrane_x64.def: on x86-64
# there is no stdcall decoration and no leading underscore, so the name
# "_LibMain@12" has to be spelled out there (see that file).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_veltrane_triplet x86_64-w64-mingw32)

include("${CMAKE_CURRENT_LIST_DIR}/MingwCross.cmake")
