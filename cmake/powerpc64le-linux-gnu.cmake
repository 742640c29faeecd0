# Cross build for powerpc64le-linux-gnu (POWER8 and later, little-endian) with Debian's
# g++-powerpc64le-linux-gnu, run under qemu-ppc64le (package qemu-user or qemu-user-static):
#
#   cmake -S . -B build-ppc64le -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc64le-linux-gnu.cmake
#
# No x86 lane set exists there: the solver runs the portable lanes (Cpu.h).
# The compilers' default for this processor includes fused multiply-add
# instructions; -ffp-contract=off (cmake/Arithmetic.cmake) keeps every
# multiplication and addition separately rounded, and tools/ci/cross.sh
# checks the library's disassembly for any that slipped through.

set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(_veltrane_triplet powerpc64le-linux-gnu)
set(_veltrane_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
