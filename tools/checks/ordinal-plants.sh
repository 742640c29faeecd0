#!/usr/bin/env bash
# The ordinal check (def-ordinals.sh) fails when it should: it accepts the
# export files as they are and a new export appended everywhere, and refuses
# each planted break, naming it, in a scratch copy of the files it reads:
# ordinals 12-21 renumbered in either .def file, an export the list lacks,
# a pinned export dropped, a name missing from the map, the Windows host's
# table out of ordinal order, and (in a scratch git history) a committed
# line of the list changed.
#   ordinal-plants.sh <repository root>
set -euo pipefail
root=$1
check=$root/tools/checks/def-ordinals.sh
source "$(dirname "${BASH_SOURCE[0]}")/plants.sh"
files=(cmake/released-exports.txt cmake/veltrane.def cmake/veltrane_x64.def cmake/veltrane.map tests/windows/host.c)

fresh() {  # fresh: $tree is a new copy of the checked files, no git history
  tree=$scratch/tree
  rm -rf "$tree"
  local f
  for f in "${files[@]}"; do
    mkdir -p "$tree/$(dirname "$f")"
    cp "$root/$f" "$tree/$f"
  done
}
# checked <text> <expected status> <expected output part>: the check on $tree.
checked() { expect "$1" "$2" "$3" bash "$check" "$tree"; }
# reverse_12_21 <.def file>: the names at ordinals 12-21 in reverse order,
# the ordinals left as they were.
reverse_12_21() {
  awk '{ line[NR] = $0 } $2 ~ /^@(1[2-9]|2[01])$/ { at[++k] = NR; name[k] = $1 }
       END { for (i = 1; i <= k; i++) { r = line[at[i]]; sub(/[^ \t]+/, name[k + 1 - i], r); line[at[i]] = r }
             for (i = 1; i <= NR; i++) print line[i] }' "$1" >"$1.new"
  mv "$1.new" "$1"
}
# append_export <name>: a new export at the next ordinal, everywhere but the
# list.
append_export() {
  local next
  next=$(($(grep -c '^[0-9]' "$tree/cmake/released-exports.txt") + 1))
  printf '  %s @%d\n' "$1" "$next" >>"$tree/cmake/veltrane.def"
  printf '  %s @%d\n' "$1" "$next" >>"$tree/cmake/veltrane_x64.def"
  sed -i "s/^  local:/    $1;\n  local:/" "$tree/cmake/veltrane.map"
  sed -i "/export_names\[\] = {/,/^};/ s/^};/    \"$1\",\n};/" "$tree/tests/windows/host.c"
}

# The list as released: its last ordinal and name, and the ordinal an export
# appended now would take.
last=$(grep -c '^[0-9]' "$root/cmake/released-exports.txt")
last_name=$(awk -v n="$last" '$1 == n { print $2 }' "$root/cmake/released-exports.txt")
next=$((last + 1))

fresh
checked "the files as they are" 0 "exports the $last pinned names at their ordinals"

for def in cmake/veltrane.def cmake/veltrane_x64.def; do
  fresh
  reverse_12_21 "$tree/$def"
  checked "$def: ordinals 12-21 renumbered" 1 \
    "$def: entry 12 is '12 veltrane_xgrid_size' (ordinal name), cmake/released-exports.txt pins '12 veltrane_lobatto'"
done

fresh
append_export veltrane_planted
checked "an export appended but not listed" 1 \
  "cmake/veltrane.def: veltrane_planted (ordinal '$next') is not in cmake/released-exports.txt: a new export is appended there as '$next veltrane_planted'"
echo "$next veltrane_planted" >>"$tree/cmake/released-exports.txt"
checked "the same export with its line appended to the list" 0 "pins ordinals 1-$next"

fresh
sed -i "/^$last /d" "$tree/cmake/released-exports.txt"
checked "a pinned export dropped from the list" 1 "$last_name (ordinal '$last') is not in cmake/released-exports.txt"

fresh
sed -i '/^  veltrane_radau @13$/d' "$tree/cmake/veltrane_x64.def"
checked "an export dropped from the 64-bit .def file" 1 \
  "cmake/veltrane_x64.def: entry 13 is '14 veltrane_strerror' (ordinal name), cmake/released-exports.txt pins '13 veltrane_radau'"

fresh
sed -i '/^    veltrane_symmetric;$/d' "$tree/cmake/veltrane.map"
checked "a name missing from the map" 1 "cmake/veltrane.map and cmake/released-exports.txt name different functions"

fresh
sed -i 's/"veltrane_hermite", "veltrane_jacobi"/"veltrane_jacobi", "veltrane_hermite"/' "$tree/tests/windows/host.c"
checked "the host's table out of ordinal order" 1 "tests/windows/host.c's export_names are not the names"

fresh
sed -i 's/^12 veltrane_lobatto$/12 veltrane_radau/; s/^13 veltrane_radau$/13 veltrane_lobatto/' "$tree/cmake/released-exports.txt"
checked "two lines of the list swapped" 1 "entry 12 is '12 veltrane_lobatto' (ordinal name), cmake/released-exports.txt pins '12 veltrane_radau'"

# The list's history: a released line changed in the list and in every
# export file alike is caught by the committed version; an appended line
# is not.
if command -v git >/dev/null 2>&1; then
  fresh
  git_in() { git -C "$tree" -c user.name=plant -c user.email=plant@invalid "$@" >/dev/null; }
  git_in init -q
  git_in add -A
  git_in commit -q -m released
  checked "a git checkout, the list unchanged" 0 "checked against 1 committed versions"
  append_export veltrane_planted
  echo "$next veltrane_planted" >>"$tree/cmake/released-exports.txt"
  git_in commit -q -a -m appended
  checked "an export appended everywhere and committed" 0 "checked against 2 committed versions"
  for f in cmake/veltrane.def cmake/veltrane_x64.def; do reverse_12_21 "$tree/$f"; done
  awk '$1 ~ /^(1[2-9]|2[01])$/ { at[++k] = NR; n[k] = $2 } { line[NR] = $0 }
       END { for (i = 1; i <= k; i++) line[at[i]] = (11 + i) " " n[k + 1 - i]; for (i = 1; i <= NR; i++) print line[i] }' \
    "$tree/cmake/released-exports.txt" >"$tree/list.new"
  mv "$tree/list.new" "$tree/cmake/released-exports.txt"
  checked "ordinals 12-21 renumbered in the list and both .def files alike" 1 \
    "cmake/released-exports.txt: entry 12 was '12 veltrane_lobatto' in commit"
else
  failed=$((failed + 1))
  echo "FAIL: git is not installed: the list's history check cannot be shown to fail (Debian: git)"
fi

plants_done "ordinal plants"
