#!/usr/bin/env bash
# CI stage: the README's figures and the manual page.
#
# With the native Release build (test-all.sh's build-ci/, or one made in
# build-figures/build when run alone), runs bench/figures.py
# in its quick mode (three sizes, three timing samples, no R) into a scratch
# folder and checks that each figure was written as an SVG document (no pixel
# comparisons: the figures hold this machine's timings). Installs into a
# scratch prefix and checks that the manual page is there and that groff
# renders it with every warning enabled and none given.
#
# Usage, from the repository root: bash tools/ci/figures.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-figures

# ---------------------------------------------------------------- packages
ci_packages figures

# ---------------------------------------------------------------- build
mkdir -p "$BUILD"
rm -rf "$BUILD/out" "$BUILD/prefix"
# The internal archive too (bench/figures.py's per-kernel lines link it),
# which a build without tests leaves out unless asked for.
ci_native_build "$BUILD/build" all veltrane_internal

# ---------------------------------------------------------------- figures
echo "figures: bench/figures.py --quick"
if /usr/bin/python3 bench/figures.py --quick --library "$NATIVE/libveltrane.so" --out "$BUILD/out" \
     >"$BUILD/figures.log" 2>&1; then
  pass "bench/figures.py --quick ran"
else
  fail "bench/figures.py --quick:"
  cat "$BUILD/figures.log"
fi
for name in accuracy speed rules; do
  file=$BUILD/out/$name.svg
  if [[ -s $file ]] && grep -q '<svg' "$file"; then
    pass "$name.svg written ($(wc -c <"$file") bytes)"
  else
    fail "$name.svg missing or not an SVG document"
  fi
done

# ---------------------------------------------------------------- manual page
cmake --install "$NATIVE" --prefix "$BUILD/prefix" >"$BUILD/install.log"
page=$BUILD/prefix/share/man/man1/veltrane.1
if [[ -f $page ]] && cmp -s "$page" cli/veltrane.1; then
  pass "cmake --install puts the manual page at share/man/man1/veltrane.1"
else
  fail "no manual page at $page"
fi
if groff -ww -man -Tutf8 cli/veltrane.1 >"$BUILD/man.txt" 2>"$BUILD/man.err" && [[ ! -s $BUILD/man.err ]] &&
   grep -Eq 'print +a +Gauss.type +quadrature +rule' "$BUILD/man.txt"; then
  pass "groff -ww -man -Tutf8 renders cli/veltrane.1 without warnings"
else
  fail "groff -ww -man -Tutf8 cli/veltrane.1:"
  cat "$BUILD/man.err"
fi
if /usr/bin/python3 cli/tests/manual_options.py cli/veltrane.1 "$NATIVE/cli/veltrane" >"$BUILD/options.log"; then
  pass "manual page and --help name the same options and rules"
else
  fail "manual page and --help disagree:"
  cat "$BUILD/options.log"
fi

echo "$passed passed, $failed failed"
((failed == 0))
