#!/usr/bin/env bash
# The accuracy bounds the documentation quotes are the ones the tests hold:
# README.md and docs/accuracy.md must state the bounds of
# tests/support/accuracy_bounds.h in its own numbers, and neither they nor
# docs/c-cpp.md (the pages that state the library's promise) may quote a node
# or weight bound of another form or size.
#   accuracy-bounds.sh <repository root>
set -euo pipefail
root=$1
header=$root/tests/support/accuracy_bounds.h
constant() {  # the value of "constexpr double NAME = VALUE;", as %g prints it
  local v
  v=$(sed -n "s/^constexpr double $1 = \([0-9.]*\);.*/\1/p" "$header")
  [[ -n $v ]] || { echo "FAIL: $1 not found in $header"; exit 1; }
  printf '%g' "$v"
}
per_node=$(constant kWeightUlpsPerNode)
node="$(constant kNodeUlps) + $(constant kNodeUlpsPerNode)n"
bulk="max($(constant kWeightFloorUlps), ${per_node}n)"
large="max($(constant kLargeWeightFloorUlps), ${per_node}n)"
limit="exponent above $(constant kLargeExponent)"
failed=0
for doc in README.md docs/accuracy.md; do
  for phrase in "$node" "$bulk" "$large" "$limit"; do
    if ! grep -qF -- "$phrase" "$root/$doc"; then
      echo "FAIL: $doc does not state \"$phrase\" (tests/support/accuracy_bounds.h)"
      failed=$((failed + 1))
    fi
  done
done
# Every bound of these forms in those pages must be one of the header's.
while IFS=: read -r file quote; do
  if [[ $quote != "$bulk" && $quote != "$large" && $quote != "$node" ]]; then
    echo "FAIL: ${file#"$root"/} quotes $quote, not a bound of tests/support/accuracy_bounds.h"
    failed=$((failed + 1))
  fi
done < <(grep -oE 'max\([0-9]+, [0-9.]+n\)|[0-9]+ \+ [0-9.]+n\b' "$root/README.md" "$root/docs/accuracy.md" "$root/docs/c-cpp.md" || true)
if ((failed == 0)); then
  echo "accuracy bounds: README.md and docs quote nodes $node ulps, weights $bulk / $large ulps"
fi
((failed == 0))
