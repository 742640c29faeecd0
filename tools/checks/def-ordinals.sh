#!/usr/bin/env bash
# The DLL's ordinals are append-only. A program may import by ordinal, so
# ordinals 1 to 7 keep these names for ever, and a name added later takes
# the next free ordinal at the end of the table; nothing is renumbered or
# re-sorted. Checked here on both export files (cmake/veltrane.def, 32-bit,
# and cmake/veltrane_x64.def), which must also agree with each other and
# with the Linux export list (cmake/veltrane.map, where the entry routine is
# _LibMain). tools/ci/windows.sh checks the built DLLs' tables the same way.
#   def-ordinals.sh <repository root>
#   def-ordinals.sh --fixed | --exports <.def file>
#                     prints the seven fixed names, or "ordinal name" for
#                     each name a .def file exports (for tools/ci/windows.sh)
set -euo pipefail
fixed=(_LibMain@12 _dllGaussMaster _dllHermite _dllJacobi _dllLaguerre _dllLobattoJacobi _dllRadauJacobi)
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

# exports <file>: "ordinal exported-name" for each EXPORTS line, in file order.
exports() {
  awk '/^[ \t]*;/ {next} /^EXPORTS/ {on = 1; next} on && NF {
         name = $1; ord = ""
         for (i = 2; i <= NF; i++) { if ($i ~ /^@[0-9]+$/) ord = substr($i, 2); if ($i == "==") name = $(i + 1) }
         print ord, name }' "$1"
}
case $1 in
  --fixed) printf '%s\n' "${fixed[@]}"; exit 0 ;;
  --exports) exports "$2"; exit 0 ;;
esac
root=$1

lists=()
for def in cmake/veltrane.def cmake/veltrane_x64.def; do
  mapfile -t rows < <(exports "$root/$def")
  ((${#rows[@]} >= ${#fixed[@]})) || { fail "$def lists ${#rows[@]} names"; continue; }
  bad=0
  for i in "${!rows[@]}"; do
    read -r ord name <<<"${rows[$i]}"
    if [[ $ord != "$((i + 1))" ]]; then
      fail "$def: entry $((i + 1)) ($name) has ordinal '${ord}': ordinals are 1, 2, 3, ... in file order"
      bad=1
    elif ((i < ${#fixed[@]})) && [[ $name != "${fixed[$i]}" ]]; then
      fail "$def: ordinal $ord is $name, which must stay ${fixed[$i]}"
      bad=1
    fi
  done
  dups=$(printf '%s\n' "${rows[@]}" | awk '{print $2}' | sort | uniq -d)
  [[ -z $dups ]] || { fail "$def names twice: $dups"; bad=1; }
  ((bad)) || echo "PASS: $def: ordinals 1-7 are the first seven names, ${#rows[@]} in all, none renumbered"
  lists+=("$(printf '%s\n' "${rows[@]}")")
done
if ((${#lists[@]} == 2)) && [[ ${lists[0]} == "${lists[1]}" ]]; then
  echo "PASS: both .def files give the same names the same ordinals"
else
  fail "cmake/veltrane.def and cmake/veltrane_x64.def differ in names or ordinals"
fi

# The Linux export list: the same names (the entry routine as _LibMain).
want=$(exports "$root/cmake/veltrane.def" | awk '{print $2}' | sed 's/^_LibMain@12$/_LibMain/' | sort)
have=$(sed -n '/global:/,/local:/p' "$root/cmake/veltrane.map" | sed -n 's/^[ \t]*\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' | sort)
if [[ $want == "$have" ]]; then
  echo "PASS: cmake/veltrane.map exports the same $(wc -l <<<"$have") names"
else
  fail "cmake/veltrane.map and the .def files name different functions:"
  diff <(echo "$want") <(echo "$have") || true
fi
((failed == 0))
