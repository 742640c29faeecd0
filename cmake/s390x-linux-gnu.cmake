# Cross build for s390x-linux-gnu (IBM Z, big-endian) with Debian's
# g++-s390x-linux-gnu, run under qemu-s390x (package qemu-user or qemu-user-static):
#
#   cmake -S . -B build-s390x -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
#
# No x86 lane set exists there: the solver runs the portable lanes (Cpu.h).
# The compilers' default for this processor includes fused multiply-add
# instructions; -ffp-contract=off (cmake/Arithmetic.cmake) keeps every
# multiplication and addition separately rounded, and tools/ci/cross.sh
# checks the library's disassembly for any that slipped through.

set(CMAKE_SYSTEM_PROCESSOR s390x)
set(_veltrane_triplet s390x-linux-gnu)
set(_veltrane_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
