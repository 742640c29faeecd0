#!/usr/bin/env bash
# A testthat run passes only if it ran tests and skipped none: R CMD check
# reports "Status: OK" for a suite in which no test ran, or every test was
# skipped (skip_if_not_installed("statmod") where statmod is missing). Reads
# the run's last summary line, "[ FAIL f | WARN w | SKIP s | PASS p ]", and
# requires f = 0, s = 0 and p > 0; no summary line fails too.
#   testthat-summary.sh <testthat.Rout>   (tools/ci/r.sh, where every package
#                                          the tests use is installed)
set -euo pipefail
out=$1
line=$(grep -E '^\[ FAIL [0-9]+ \| WARN [0-9]+ \| SKIP [0-9]+ \| PASS [0-9]+ \]' "$out" 2>/dev/null | tail -1 || true)
if [[ -z $line ]]; then
  echo "FAIL: no testthat summary in $out: the suite did not run"
  exit 1
fi
read -r fails warns skips passes < <(sed -E 's/[^0-9]+/ /g' <<<"$line")
if ((fails == 0 && skips == 0 && passes > 0)); then
  echo "PASS: testthat: $passes passed, $warns warnings, none skipped"
  exit 0
fi
echo "FAIL: testthat: $line: failed tests, skipped tests or none passed"
grep -E '^── Skip|^• ' "$out" | head -20 || true
exit 1
