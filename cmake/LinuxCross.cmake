# The part the Linux cross toolchain files share (aarch64-linux-gnu.cmake,
# powerpc64le-linux-gnu.cmake, s390x-linux-gnu.cmake): Debian's cross
# compilers (package g++-TRIPLET), the target's libraries under /usr/TRIPLET,
# and qemu-user to run the target's programs on the build machine, which
# gives CTest, GoogleTest's test discovery and every add_test of a built
# program their emulator.
#
# The including file sets CMAKE_SYSTEM_PROCESSOR, _veltrane_triplet and
# _veltrane_qemu (the qemu-user program's name) first.

set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_C_COMPILER NAMES ${_veltrane_triplet}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_veltrane_triplet}-g++ REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${_veltrane_triplet}-objdump)
find_program(CMAKE_NM NAMES ${_veltrane_triplet}-nm)

set(CMAKE_FIND_ROOT_PATH /usr/${_veltrane_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user (Debian's qemu-user or qemu-user-static) runs the target's
# programs; -L points its dynamic loader at the target's libraries.
find_program(_veltrane_qemu_path NAMES ${_veltrane_qemu} ${_veltrane_qemu}-static)
if(_veltrane_qemu_path)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_veltrane_qemu_path} -L /usr/${_veltrane_triplet})
endif()
