# Cross build for aarch64-linux-gnu (ARM64 (ARMv8-A), little-endian) with Debian's
# g++-aarch64-linux-gnu, run under qemu-aarch64 (package qemu-user or qemu-user-static):
#
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# No x86 lane set exists there: the solver runs the portable lanes (Cpu.h).
# The compilers' default for this processor includes fused multiply-add
# instructions; -ffp-contract=off (cmake/Arithmetic.cmake) keeps every
# multiplication and addition separately rounded, and tools/ci/cross.sh
# checks the library's disassembly for any that slipped through.

set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(_veltrane_triplet aarch64-linux-gnu)
set(_veltrane_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
