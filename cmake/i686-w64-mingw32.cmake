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

# Programs built for the test host run under Wine.
find_program(_veltrane_wine NAMES wine)
if(_veltrane_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_veltrane_wine})
endif()
