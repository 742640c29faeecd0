#!/usr/bin/env bash
# The recurrence kernels at a revision against the working tree's, in one
# process (bench/kernel_builds.cpp): every kernel of the working tree's list
# (src/GAUSSCORE/dispatch/KernelList.h), each side's entry file generated
# from its template as the build does (or, at a revision from before the
# template, its own file) and compiled with
# the library's flags and functions and loops aligned to 64 bytes, their
# namespace renamed (lanes_a for REV, lanes_b for the working tree), linked
# into one program that times them in turn. Only the kernels change
# between the sides, so the kernels' headers may differ but not the batch
# they fill (QQpLanes.h, SolverContext.h). Pin it to one core:
#   taskset -c 3 bash tools/compare-kernels.sh HEAD
# Usage: bash tools/compare-kernels.sh REV [samples per side, default 21]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: bash tools/compare-kernels.sh REV [samples]}
samples=${2:-21}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "not a revision: $rev" >&2; exit 2; }
[[ $(uname -m) == x86_64 ]] || { echo "the vector kernels compared here are x86-64's" >&2; exit 2; }
tmp=$(mktemp -d)
cleanup() { git worktree remove --force "$tmp/src" >/dev/null 2>&1 || true; rm -rf "$tmp"; }
trap cleanup EXIT
git worktree add --detach "$tmp/src" "$rev" >/dev/null 2>&1
flags=(-std=c++17 -O3 -DNDEBUG -DVELTRANE_BUILDING_LIBRARY -ffp-contract=off -fno-fast-math
       -falign-functions=64 -falign-loops=64)
mapfile -t kernels < <(sed -n 's/^VELTRANE_KERNEL(\([A-Za-z0-9]*\),.*/\1/p' src/GAUSSCORE/dispatch/KernelList.h)
((${#kernels[@]})) || { echo "no kernel found in src/GAUSSCORE/dispatch/KernelList.h" >&2; exit 2; }
objects=()
for side in a b; do
  root=$PWD
  [[ $side == a ]] && root=$tmp/src
  for k in "${kernels[@]}"; do
    template=$root/src/GAUSSCORE/lanes/QQpLanesKernel.cpp.in
    if [[ -f $template ]]; then
      entry=$tmp/$side-QQpLanes$k.cpp
      sed "s/@KERNEL@/$k/g" "$template" >"$entry"
    else
      entry=$root/src/GAUSSCORE/QQpLanes$k.cpp  # the flat layout of older revisions
    fi
    [[ -f $entry ]] || { echo "$rev has no kernel $k" >&2; exit 2; }
    c++ "${flags[@]}" -include "$root/src/ArithmeticGuard.h" -I"$root/include" -I"$root/src" \
        -Dlanes=lanes_$side -c "$entry" -o "$tmp/$side-$k.o"
    objects+=("$tmp/$side-$k.o")
  done
done
c++ "${flags[@]}" -Iinclude -Isrc bench/kernel_builds.cpp "${objects[@]}" -o "$tmp/kernel_builds"
echo "A: $(git rev-parse --short "$rev"); B: the working tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src || echo ', modified'))"
"$tmp/kernel_builds" "$samples"
