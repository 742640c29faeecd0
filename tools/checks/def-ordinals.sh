#!/usr/bin/env bash
# The DLL's ordinals are append-only: a program may import by ordinal, so
# every ordinal, once released, keeps its name for ever.
# cmake/released-exports.txt pins each one ("ordinal name", 1, 2, 3, ... in
# file order); a new export is a line appended there. Checked here:
#   1. the list itself: ordinals 1, 2, 3, ... in file order, no name twice;
#   2. its history: in a git checkout, every version of the list committed
#      on the main line (first parents: a branch's own versions are not
#      released until merged) is the start of this one (a line changed,
#      moved or removed fails); git is then required;
#   3. cmake/veltrane.def (32-bit) and cmake/veltrane_x64.def: exactly the
#      list's names at the list's ordinals, in its order: an export the
#      list lacks, a renumbered, renamed or missing one fails;
#   4. cmake/veltrane.map (Linux): the list's names, the entry routine as
#      _LibMain;
#   5. tests/windows/host.c: its export_names are the list's names in
#      ordinal order (the host takes export_names[i] at ordinal i + 1).
# tools/ci/windows.sh checks the built DLLs' tables the same way.
#   def-ordinals.sh <repository root>
#   def-ordinals.sh --pinned            the list's names in ordinal order
#   def-ordinals.sh --exports <.def>    "ordinal name" for each name a .def
#                                       file exports, in file order
set -euo pipefail
list=cmake/released-exports.txt
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

# pinned <file>: "ordinal name" for each entry of a list.
pinned() { awk '!/^[ \t]*(#|$)/ {print $1, $2}' "$1"; }
# exports <file>: "ordinal exported-name" for each EXPORTS line, in file order.
exports() {
  awk '/^[ \t]*;/ {next} /^EXPORTS/ {on = 1; next} on && NF {
         name = $1; ord = ""
         for (i = 2; i <= NF; i++) { if ($i ~ /^@[0-9]+$/) ord = substr($i, 2); if ($i == "==") name = $(i + 1) }
         print ord, name }' "$1"
}
case $1 in
  --pinned) pinned "$(dirname "$0")/../../$list" | awk '{print $2}'; exit 0 ;;
  --exports) exports "$2"; exit 0 ;;
esac
root=$1

# 1. The list.
mapfile -t want < <(pinned "$root/$list")
bad=0
for i in "${!want[@]}"; do
  read -r ord name extra <<<"${want[$i]}"
  if [[ $ord != "$((i + 1))" || -z $name ]]; then
    fail "$list: entry $((i + 1)) reads '${want[$i]}': the ordinals are 1, 2, 3, ... in file order"
    bad=1
  fi
done
dups=$(printf '%s\n' "${want[@]}" | awk '{print $2}' | sort | uniq -d)
[[ -z $dups ]] || { fail "$list names twice: $dups"; bad=1; }
((${#want[@]} > 0)) || { fail "$list pins no export"; bad=1; }
((bad)) || echo "PASS: $list pins ordinals 1-${#want[@]}"

# 2. Its history.
if [[ -e $root/.git ]]; then
  if ! command -v git >/dev/null 2>&1; then
    fail "$root is a git checkout but git is not installed: the list's history cannot be checked (Debian: git)"
  elif ! commits=$(git -C "$root" log --first-parent --format=%H -- "$list" 2>&1); then
    fail "git log in $root: $commits"
  else
    versions=0
    for commit in $commits; do
      if ! text=$(git -C "$root" show "$commit:$list" 2>&1); then
        fail "git show $commit:$list: $text"
        continue
      fi
      versions=$((versions + 1))
      mapfile -t old < <(pinned /dev/stdin <<<"$text")
      for i in "${!old[@]}"; do
        if [[ ${want[$i]:-} != "${old[$i]}" ]]; then
          fail "$list: entry $((i + 1)) was '${old[$i]}' in commit ${commit:0:12}, now '${want[$i]:-}': released lines are never changed, moved or removed"
          break
        fi
      done
    done
    echo "checked against $versions committed versions of $list"
  fi
else
  echo "$root is not a git checkout: the history of $list is not checked"
fi

# 3. The export files.
for def in cmake/veltrane.def cmake/veltrane_x64.def; do
  mapfile -t rows < <(exports "$root/$def")
  bad=0
  n=$((${#rows[@]} > ${#want[@]} ? ${#rows[@]} : ${#want[@]}))
  for ((i = 0; i < n; i++)); do
    if ((i >= ${#want[@]})); then
      read -r ord name <<<"${rows[$i]}"
      fail "$def: $name (ordinal '$ord') is not in $list: a new export is appended there as '$((i + 1)) $name'"
    elif ((i >= ${#rows[@]})); then
      fail "$def lacks '${want[$i]}' (entry $((i + 1)) of $list)"
    elif [[ ${rows[$i]} != "${want[$i]}" ]]; then
      fail "$def: entry $((i + 1)) is '${rows[$i]}' (ordinal name), $list pins '${want[$i]}'"
    else
      continue
    fi
    bad=1
  done
  ((bad)) || echo "PASS: $def exports the ${#want[@]} pinned names at their ordinals, nothing else"
done

# 4. The Linux export list: the same names (the entry routine as _LibMain).
names=$(printf '%s\n' "${want[@]}" | awk '{print $2}')
wanted=$(sed 's/^_LibMain@12$/_LibMain/' <<<"$names" | sort)
have=$(sed -n '/global:/,/local:/p' "$root/cmake/veltrane.map" | sed -n 's/^[ \t]*\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' | sort)
if [[ $wanted == "$have" ]]; then
  echo "PASS: cmake/veltrane.map exports the same $(wc -l <<<"$have") names"
else
  fail "cmake/veltrane.map and $list name different functions (< the list, > the map):"
  diff <(echo "$wanted") <(echo "$have") || true
fi

# 5. The Windows test host's table.
host=$(awk '/export_names\[\] = \{/ {on = 1; next} on && /^\};/ {exit} on' "$root/tests/windows/host.c" |
       grep -o '"[^"]*"' | tr -d '"')
if [[ $host == "$names" ]]; then
  echo "PASS: tests/windows/host.c's export_names are the pinned names in ordinal order"
else
  fail "tests/windows/host.c's export_names are not the names of $list in ordinal order (< the list, > the host):"
  diff <(echo "$names") <(echo "$host") || true
fi
((failed == 0))
