#!/usr/bin/env bash
# Assembles the R package in r/ from the library's own sources and, unless
# --assemble-only is given, builds veltrane_<version>.tar.gz in OUTDIR
# (default: the current directory):
#
#   bash tools/r-package.sh [--assemble-only] [OUTDIR]
#
# Copied in (and ignored by git): include/ and src/ as
# r/src/veltrane/{include,src}, the sources being exactly those listed in
# src/sources.cmake, with the kernels' entry files generated as the build
# generates them (one per row of src/GAUSSCORE/dispatch/KernelList.h, from
# src/GAUSSCORE/lanes/QQpLanesKernel.cpp.in), and every header of src/
# (ArithmeticGuard.h among them); r/src/veltrane/Makevars.in with their objects (the package's
# configure turns it into src/Makevars); cmake/forbidden-float-flags.txt as
# r/src/veltrane/forbidden-float-flags.txt (configure refuses those
# options); and, for the tests,
# the header and the reference rules they read (a few from tests/data) in
# r/tests/testthat/data/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pkg=$root/r

assemble_only=0
if [[ ${1:-} == --assemble-only ]]; then
  assemble_only=1
  shift
fi
outdir=${1:-$PWD}

die() { echo "r-package.sh: $*" >&2; exit 1; }

# The package's version is the library's.
version=$(sed -n 's/^project(veltrane VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || die "no project version in CMakeLists.txt"
grep -qx "Version: $version" "$pkg/DESCRIPTION" || die "r/DESCRIPTION must say Version: $version"

# The portable source list: the set(VELTRANE_SOURCES ...) block, its comment
# lines left out.
mapfile -t sources < <(awk '/^set\(VELTRANE_SOURCES/ {on = 1; next} on && /^\)/ {exit} on && NF && $1 !~ /^#/ {print $1}' \
  "$root/src/sources.cmake")
((${#sources[@]})) || die "no sources found in src/sources.cmake"

lib=$pkg/src/veltrane
rm -rf "$lib"
rm -f "$pkg"/src/*.o "$pkg"/src/*.so "$pkg"/src/*.dll
mkdir -p "$lib/include"
cp "$root"/include/*.h "$lib/include/"
objects=()
for s in "${sources[@]}"; do
  [[ $s == src/*.cpp && -f $root/$s ]] || die "unexpected source entry: $s"
  mkdir -p "$lib/$(dirname "$s")"
  cp "$root/$s" "$lib/$s"
  objects+=("veltrane/${s%.cpp}.o")
done
# The kernels' entry files, as src/sources.cmake generates them.
mapfile -t kernels < <(sed -n 's/^VELTRANE_KERNEL(\([A-Za-z0-9]*\),.*/\1/p' "$root/src/GAUSSCORE/dispatch/KernelList.h")
((${#kernels[@]})) || die "no kernel found in src/GAUSSCORE/dispatch/KernelList.h"
for k in "${kernels[@]}"; do
  entry=src/GAUSSCORE/lanes/QQpLanes$k.cpp
  mkdir -p "$lib/$(dirname "$entry")"
  sed "s/@KERNEL@/$k/g" "$root/src/GAUSSCORE/lanes/QQpLanesKernel.cpp.in" >"$lib/$entry"
  objects+=("veltrane/${entry%.cpp}.o")
done
(cd "$root" && find src -name '*.h') | while read -r h; do
  mkdir -p "$lib/$(dirname "$h")"
  cp "$root/$h" "$lib/$h"
done
sed "s|@VELTRANE_OBJECTS@|${objects[*]}|" "$pkg/tools/Makevars.in" >"$lib/Makevars.in"
# The options configure refuses: the library's one list.
cp "$root/cmake/forbidden-float-flags.txt" "$lib/"
rm -f "$pkg/src/Makevars"  # configure writes it when the package is installed

# Test data: the header (its limits are compared with the compiled ones) and
# the reference rules the tests read, each block copied whole.
data=$pkg/tests/testthat/data
rm -rf "$data"
mkdir -p "$data"
cp "$root/include/veltrane.h" "$data/"
cp "$root/tests/grids/data/grids_bits.txt" "$data/"
pick() {  # pick <file> <header>...: the named rule blocks of tests/data/<file>
  local file=$1
  shift
  printf '%s\n' "$@" >"$data/.wanted"
  awk 'NR == FNR {want[$0] = 1; next}
       /^rule / {keep = ($0 in want); if (keep) found[$0] = 1}
       keep {print}
       END {for (w in want) if (!(w in found)) {print "missing reference: " w > "/dev/stderr"; bad = 1}
            exit bad}' "$data/.wanted" "$root/tests/data/$file" >"$data/$file" || die "reference missing in $file"
  rm -f "$data/.wanted"
}
z=0x0.0p+0
pick ref_jacobi.txt \
  "rule jacobi n 200 alpha $z beta $z" \
  "rule jacobi n 200 alpha 0x1.4000000000000p+1 beta 0x1.c000000000000p+2" \
  "rule jacobi n 200 alpha 0x1.4000000000000p+5 beta 0x1.4000000000000p+5" \
  "rule jacobi n 200 alpha 0x1.f400000000000p+8 beta 0x1.f400000000000p+8" \
  "rule jacobi n 200 alpha -0x1.0000000000000p-1 beta -0x1.0000000000000p-1" \
  "rule jacobi n 50 alpha $z beta 0x1.3880000000000p+13"
pick ref_laguerre.txt \
  "rule laguerre n 1000 alpha $z beta $z" \
  "rule laguerre n 200 alpha 0x1.4000000000000p+5 beta $z"
pick ref_hermite.txt \
  "rule hermite n 200 alpha $z beta $z" \
  "rule hermite n 151 alpha $z beta $z" \
  "rule hermite n 151 alpha 0x1.4000000000000p+3 beta $z"
pick ref_radau_jacobi.txt "rule radau_jacobi n 150 alpha 0x1.4000000000000p+3 beta 0x1.4000000000000p+3"
pick ref_lobatto_jacobi.txt "rule lobatto_jacobi n 150 alpha 0x1.4000000000000p+3 beta 0x1.4000000000000p+3"
# The named laws' rules, all of them (tools/laws/gen_law_reference.py).
cp "$root/tests/data/ref_laws.txt" "$root/tests/data/ref_laws_known_faults.txt" "$data/"

echo "assembled r/: ${#objects[@]} library sources (${#kernels[@]} kernel entries generated), $(ls "$data" | wc -l) test data files"
((assemble_only)) && exit 0

mkdir -p "$outdir"
cd "$outdir"
R CMD build --no-manual "$pkg"
ls -l "$outdir/veltrane_$version.tar.gz"
