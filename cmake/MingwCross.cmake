# The part the two Windows toolchain files share: Debian's mingw-w64
# compilers for _veltrane_triplet, set by the including file, the search
# roots of that target, and Wine as the emulator of its programs.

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
# 64-bit programs with wine64 itself).
find_program(_veltrane_wine NAMES wine)
if(_veltrane_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_veltrane_wine})
endif()
