#!/usr/bin/env bash
# The library at a revision against the working tree, in one process.
#
# Builds the library at REV (in a temporary worktree) and the working
# tree's (in build-compare/), both Release with functions and loops aligned
# to 64 bytes (so that a change elsewhere does not move the kernels' code
# across cache lines and fetch blocks), then runs bench/builds.cpp on the
# two: the benchmark rules, samples of A (REV) and B (the working tree) in
# turn, and the median ratio B/A of each (below 1: the working tree is
# faster). Pin it to one core for steadier figures:
#   taskset -c 3 bash tools/compare-builds.sh HEAD~1
# Usage: bash tools/compare-builds.sh REV [samples per side, default 31] [sizes]
# (sizes: the rules' n, comma-separated, default 5,10,20,100,1000)
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: bash tools/compare-builds.sh REV [samples]}
samples=${2:-31}
sizes=${3:-5,10,20,100,1000}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "not a revision: $rev" >&2; exit 2; }
tmp=$(mktemp -d)
cleanup() { git worktree remove --force "$tmp/src" >/dev/null 2>&1 || true; rm -rf "$tmp"; }
trap cleanup EXIT
git worktree add --detach "$tmp/src" "$rev" >/dev/null 2>&1
flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_CLI=OFF
       "-DCMAKE_CXX_FLAGS=-falign-functions=64 -falign-loops=64")
cmake -S "$tmp/src" -B "$tmp/a" "${flags[@]}" >/dev/null
ninja -C "$tmp/a" veltrane >/dev/null
cmake -S . -B build-compare "${flags[@]}" >/dev/null
ninja -C build-compare veltrane >/dev/null
c++ -O2 -std=c++17 bench/builds.cpp -ldl -o "$tmp/builds"
echo "A: $(git rev-parse --short "$rev"); B: the working tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src include || echo ', modified'))"
"$tmp/builds" "$(readlink -f "$tmp/a/libveltrane.so")" "$(readlink -f build-compare/libveltrane.so)" "$samples" "$sizes"
