#!/usr/bin/env bash
# The build layout's checks fail when they should: public-includes.sh
# refuses src/ (or a folder under it) among a target's public include
# directories, and default-targets.sh refuses a copy of the source tree
# whose default build takes in the internal targets, or leaves out the
# static library.
#   build-plants.sh <repository root> <cmake> <ninja>
set -euo pipefail
root=$1
cmake=$2
ninja=$3
source "$(dirname "${BASH_SOURCE[0]}")/plants.sh"

includes=$root/tools/checks/public-includes.sh
expect "include/ alone" 0 "PASS: veltrane passes on" bash "$includes" "$root/src" "veltrane=$root/include"
expect "src/ made public" 1 "FAIL: veltrane_objects passes src/ on to its users: $root/src" \
  bash "$includes" "$root/src" "veltrane=$root/include" "veltrane_objects=$root/include:$root/src"
expect "a folder under src/ made public" 1 "passes src/ on to its users: $root/src/GAUSSCORE" \
  bash "$includes" "$root/src" "veltrane_static=$root/include:$root/src/GAUSSCORE"

# plant <sed script>: a copy of the source tree whose CMakeLists.txt the sed
# script changes, in $scratch/tree.
plant() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  # The top level's entries one by one, build folders and .git left out: a
  # stage building beside this test (build-cross/..., a new build-* folder)
  # changes the top folder while it is read, which makes tar fail.
  local entry
  for entry in "$root"/* "$root"/.[!.]*; do
    [[ -e $entry ]] || continue
    case ${entry##*/} in build* | .git) continue ;; esac
    cp -a "$entry" "$scratch/tree/"
  done
  sed -i -e "$1" "$scratch/tree/CMakeLists.txt"
  cmp -s "$root/CMakeLists.txt" "$scratch/tree/CMakeLists.txt" && { echo "FAIL: the plant '$1' changed nothing"; exit 1; }
  return 0
}
targets=$root/tools/checks/default-targets.sh
plant 's/^  set(VELTRANE_INTERNAL_EXCLUDE EXCLUDE_FROM_ALL)$/  set(VELTRANE_INTERNAL_EXCLUDE "")/'
expect "the internal targets in every build" 1 "FAIL: the default build builds the internal libveltrane_internal.a" \
  bash "$targets" "$scratch/tree" "$cmake" "$ninja"
plant 's/^\(  option(VELTRANE_BUILD_STATIC .*\) ON)$/\1 OFF)/'
expect "the static library off by default" 1 "FAIL: the default build lacks libveltrane.a" \
  bash "$targets" "$scratch/tree" "$cmake" "$ninja"

plants_done "build plants"
