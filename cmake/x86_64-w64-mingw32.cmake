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

# Debian installs the compilers as TRIPLET-gcc-posix / TRIPLET-gcc-win32 and
# points TRIPLET-gcc at one of them through update-alternatives. Take the
# alternative if it is there, else whichever variant is installed.
find_program(CMAKE_C_COMPILER NAMES ${_veltrane_triplet}-gcc ${_veltrane_triplet}-gcc-posix
             ${_veltrane_triplet}-gcc-win32 REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_veltrane_triplet}-g++ ${_veltrane_triplet}-g++-posix
             ${_veltrane_triplet}-g++-win32 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_veltrane_triplet}-windres)
find_program(CMAKE_OBJDUMP NAMES ${_veltrane_triplet}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${_veltrane_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built for the test host run under Wine (Debian's wine starts
# 64-bit programs with wine64).
find_program(_veltrane_wine NAMES wine)
if(_veltrane_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_veltrane_wine})
endif()
