#!/usr/bin/env bash
# CI stage: the installed library.
#
# Installs the native Release build (test-all.sh's build-ci/, or one made in
# build-install/build when run alone) into a fresh prefix other than the one
# it was configured for (so every installed path must follow the prefix given
# at install time), and builds the C consumer tests/install/
# against the installed tree alone, both through pkg-config and through
# find_package(veltrane); both must print "ok". The same for the static
# library (libveltrane.a: veltrane-static.pc, veltrane::veltrane_static),
# whose programs must not load libveltrane.so. No installed package file
# may name the source tree (src/ is no include directory of theirs).
#
# Usage, from the repository root: bash tools/ci/install.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-install

# ---------------------------------------------------------------- packages
ci_packages install

# ---------------------------------------------------------------- build, install
mkdir -p "$BUILD"
PREFIX=$BUILD/prefix
rm -rf "$PREFIX" "$BUILD/consumer-pc" "$BUILD/consumer-cmake" "$BUILD/consumer-v2"
ci_native_build "$BUILD/build"
# The version, as CMakeLists.txt gives it to the build.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$NATIVE/CMakeCache.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "install: no project version in $NATIVE/CMakeCache.txt"; exit 1; }
major=${version%%.*}
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$NATIVE/CMakeCache.txt")
[[ $configured != "$PREFIX" ]] || { echo "install: the build is configured for $PREFIX itself"; exit 1; }
echo "install: cmake --install into $PREFIX (configured for $configured)"
cmake --install "$NATIVE" --prefix "$PREFIX" >"$BUILD/install.log"

# Where GNUInstallDirs put things (lib, or lib64 on some systems).
LIBDIR=$(dirname "$(find "$PREFIX" -name "libveltrane.so.$version" -print -quit)")

# ---------------------------------------------------------------- checks
# loads <program>: the shared libraries it names, one line.
loads() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | paste -sd ' ' -; }

# 1. The library with its SONAME links, and the header.
if [[ -f $LIBDIR/libveltrane.so.$version && ! -L $LIBDIR/libveltrane.so.$version &&
      $(readlink "$LIBDIR/libveltrane.so.$major") == "libveltrane.so.$version" &&
      $(readlink "$LIBDIR/libveltrane.so") == "libveltrane.so.$major" &&
      $(readelf -d "$LIBDIR/libveltrane.so.$version" | grep -c "Library soname: \[libveltrane.so.$major\]") -eq 1 &&
      -f $PREFIX/include/veltrane.h ]]; then
  pass "libveltrane.so -> libveltrane.so.$major -> libveltrane.so.$version (SONAME libveltrane.so.$major), include/veltrane.h"
else
  fail "library links or header:"
  ls -l "$LIBDIR" "$PREFIX/include" || true
fi

# 1a. The static library: an archive whose objects define the entry points.
defined=$(nm -g --defined-only "$LIBDIR/libveltrane.a" 2>/dev/null || true)
if [[ -f $LIBDIR/libveltrane.a ]] && grep -qw 'T veltrane_jacobi' <<<"$defined" && grep -qw 'T _dllJacobi' <<<"$defined"; then
  pass "libveltrane.a installed beside the shared library, defining the entry points"
else
  fail "no libveltrane.a defining the entry points in $LIBDIR"
fi

# 2. pkg-config: compile and link the consumer with the flags it gives.
export PKG_CONFIG_PATH=$LIBDIR/pkgconfig
mkdir -p "$BUILD/consumer-pc"
pc_flags=$(pkg-config --cflags --libs veltrane | sed 's/ *$//')
pc_version=$(pkg-config --modversion veltrane)
# shellcheck disable=SC2086  # the flags are a word list
if cc -std=c11 -Wall -Wextra -Werror "$ROOT/tests/install/consumer.c" $pc_flags -lm \
     -o "$BUILD/consumer-pc/consumer" &&
   out=$(LD_LIBRARY_PATH=$LIBDIR "$BUILD/consumer-pc/consumer") && [[ $out == ok ]] &&
   [[ $pc_version == "$version" && $pc_flags == *"-I$PREFIX/include"* && $pc_flags == *"-L$LIBDIR"* ]]; then
  pass "pkg-config veltrane $pc_version ($pc_flags): consumer prints ok"
else
  fail "pkg-config consumer (version '$pc_version', flags '$pc_flags')"
fi

# 2a. The C++ header through the same flags.
# shellcheck disable=SC2086
if c++ -std=c++17 -Wall -Wextra -Werror "$ROOT/tests/install/consumer.cpp" $pc_flags \
     -o "$BUILD/consumer-pc/consumer-cpp" &&
   out=$(LD_LIBRARY_PATH=$LIBDIR "$BUILD/consumer-pc/consumer-cpp") && [[ $out == ok ]] &&
   [[ -f $PREFIX/include/veltrane_rules.h && -f $PREFIX/include/veltrane.hpp ]]; then
  pass "pkg-config: the C++ consumer of include/veltrane.hpp prints ok"
else
  fail "pkg-config C++ consumer"
fi

# 2b. Run time without LD_LIBRARY_PATH, from another folder: linked with an
#     RPATH of pkg-config's libdir, as README shows.
pc_libdir=$(pkg-config --variable=libdir veltrane)
# shellcheck disable=SC2086
if cc -std=c11 "$ROOT/tests/install/consumer.c" $pc_flags -Wl,-rpath,"$pc_libdir" -lm \
     -o "$BUILD/consumer-pc/consumer-rpath" &&
   out=$(cd / && env -u LD_LIBRARY_PATH "$BUILD/consumer-pc/consumer-rpath") && [[ $out == ok ]]; then
  pass "pkg-config consumer with -Wl,-rpath,\$(pkg-config --variable=libdir veltrane) runs from /"
else
  fail "pkg-config consumer with an rpath of $pc_libdir"
fi

# 2c. README's example: built in the source tree against build/, run from
#     another folder.
if cc -std=c11 "$ROOT/tests/install/consumer.c" -I"$ROOT/include" -L"$NATIVE" -lveltrane \
     -Wl,-rpath,"$NATIVE" -lm -o "$BUILD/consumer-pc/consumer-tree" &&
   out=$(cd / && env -u LD_LIBRARY_PATH "$BUILD/consumer-pc/consumer-tree") && [[ $out == ok ]]; then
  pass "consumer linked against the build tree with an absolute rpath runs from /"
else
  fail "consumer linked against the build tree"
fi

# 2d. The licence, in the package files and beside them.
if grep -qx 'License: MIT' "$LIBDIR/pkgconfig/veltrane.pc" &&
   grep -q 'veltrane_LICENSE "MIT"' "$LIBDIR/cmake/veltrane/veltraneConfig.cmake" &&
   cmp -s "$ROOT/LICENSE" "$PREFIX/share/doc/veltrane/LICENSE"; then
  pass "MIT licence named in veltrane.pc and veltraneConfig.cmake, installed as share/doc/veltrane/LICENSE"
else
  fail "licence in the installed package"
fi

# 2e. pkg-config veltrane-static: the C and the C++ consumer linked with the
#     archive, run from another folder with no libveltrane.so to find.
pcs_flags=$(pkg-config --cflags --libs veltrane-static 2>/dev/null | sed 's/ *$//') || pcs_flags=
# shellcheck disable=SC2086
if [[ -n $pcs_flags && $(pkg-config --modversion veltrane-static) == "$version" ]] &&
   cc -std=c11 -Wall -Wextra -Werror "$ROOT/tests/install/consumer.c" $pcs_flags -o "$BUILD/consumer-pc/consumer-static" &&
   c++ -std=c++17 -Wall -Wextra -Werror "$ROOT/tests/install/consumer.cpp" $pcs_flags \
     -o "$BUILD/consumer-pc/consumer-cpp-static" &&
   out=$(cd / && env -u LD_LIBRARY_PATH "$BUILD/consumer-pc/consumer-static") && [[ $out == ok ]] &&
   out=$(cd / && env -u LD_LIBRARY_PATH "$BUILD/consumer-pc/consumer-cpp-static") && [[ $out == ok ]] &&
   [[ " $(loads "$BUILD/consumer-pc/consumer-static") $(loads "$BUILD/consumer-pc/consumer-cpp-static") " != *libveltrane* ]]; then
  pass "pkg-config veltrane-static ($pcs_flags): the C and the C++ consumer print ok, loading $(loads "$BUILD/consumer-pc/consumer-static")"
else
  fail "pkg-config veltrane-static consumers (flags '$pcs_flags')"
fi

# 2f. Nothing installed names the source tree (src/ is nobody's include
#     directory) or the build.
if ! grep -rlF -e "$ROOT/src" -e "$ROOT/include" -e "$NATIVE/" "$LIBDIR/cmake" "$LIBDIR/pkgconfig" >"$BUILD/leaks.txt"; then
  pass "the installed CMake package and pkg-config files name neither the source tree nor the build"
else
  fail "installed package files name $ROOT/src, $ROOT/include or $NATIVE: $(paste -sd ' ' "$BUILD/leaks.txt")"
fi

# 3. find_package(veltrane <major>.0): veltrane::veltrane carries the include
#    directory and the library; CMake links it with an RPATH into the prefix.
if cmake -S "$ROOT/tests/install" -B "$BUILD/consumer-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" \
     -DVELTRANE_WANTED_VERSION="$major.0" >"$BUILD/consumer-cmake.log" 2>&1 &&
   ninja -C "$BUILD/consumer-cmake" >>"$BUILD/consumer-cmake.log" 2>&1 &&
   out=$("$BUILD/consumer-cmake/consumer") && [[ $out == ok ]] &&
   out=$("$BUILD/consumer-cmake/consumer_cpp") && [[ $out == ok ]]; then
  pass "find_package(veltrane $major.0) -> veltrane::veltrane: the C and the C++ consumer print ok"
else
  fail "find_package consumer:"
  cat "$BUILD/consumer-cmake.log"
fi

# 3a. veltrane::veltrane_static: the same programs, built in the same
#     project, load no libveltrane.so.
if [[ -x $BUILD/consumer-cmake/consumer_static && -x $BUILD/consumer-cmake/consumer_cpp_static ]] &&
   out=$(cd / && "$BUILD/consumer-cmake/consumer_static") && [[ $out == ok ]] &&
   out=$(cd / && "$BUILD/consumer-cmake/consumer_cpp_static") && [[ $out == ok ]] &&
   [[ " $(loads "$BUILD/consumer-cmake/consumer_static") $(loads "$BUILD/consumer-cmake/consumer_cpp_static") " != *libveltrane* ]]; then
  pass "find_package(veltrane $major.0) -> veltrane::veltrane_static: the C and the C++ consumer print ok, loading $(loads "$BUILD/consumer-cmake/consumer_static")"
else
  fail "find_package static consumers (loading: $(loads "$BUILD/consumer-cmake/consumer_static" 2>/dev/null))"
fi

# 4. The version file keeps to the major version: a request for the next is refused.
next=$((major + 1)).0
if cmake -S "$ROOT/tests/install" -B "$BUILD/consumer-v2" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" \
     -DVELTRANE_WANTED_VERSION=$next >"$BUILD/consumer-v2.log" 2>&1; then
  fail "find_package(veltrane $next) accepted version $version"
elif grep -q "compatible with requested version \"$next\"" "$BUILD/consumer-v2.log" &&
     grep -q "veltraneConfig.cmake, version: $version" "$BUILD/consumer-v2.log"; then
  pass "find_package(veltrane $next) refuses $version"
else
  fail "find_package(veltrane $next) failed for another reason:"
  cat "$BUILD/consumer-v2.log"
fi

# 5. The command, unless the build leaves it out (VELTRANE_BUILD_CLI=OFF),
#    is installed and runs from the prefix without help from LD_LIBRARY_PATH.
if grep -qx 'VELTRANE_BUILD_CLI:BOOL=OFF' "$NATIVE/CMakeCache.txt"; then
  echo "install: the build leaves the command out (VELTRANE_BUILD_CLI=OFF)"
elif [[ -x $PREFIX/bin/veltrane ]] && env -u LD_LIBRARY_PATH "$PREFIX/bin/veltrane" --help >"$BUILD/veltrane-help.txt" 2>&1; then
  pass "veltrane --help runs from the prefix"
else
  fail "the installed command ($PREFIX/bin/veltrane) is missing or veltrane --help fails:"
  cat "$BUILD/veltrane-help.txt" 2>/dev/null || true
fi

echo "$passed passed, $failed failed"
((failed == 0))
