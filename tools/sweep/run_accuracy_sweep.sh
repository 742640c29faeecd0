#!/usr/bin/env bash
# Runs tools/sweep/accuracy_sweep over its whole domain and writes its summary
# to tools/sweep/accuracy_sweep.txt, headed by the command, the commit and the
# processor that made it.
#   bash tools/sweep/run_accuracy_sweep.sh BUILD_DIR [THREADS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: run_accuracy_sweep.sh BUILD_DIR [THREADS]}
threads=${2:-8}
out=$root/tools/sweep/accuracy_sweep.txt
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
status=0
"$build/tools/accuracy_sweep" "$threads" >"$tmp" || status=$?
{
  echo "# bash tools/sweep/run_accuracy_sweep.sh BUILD_DIR $threads   (BUILD_DIR/tools/accuracy_sweep $threads)"
  echo "# commit $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- src include || echo ' with src/include changes'), $(date -u '+%Y-%m-%d %H:%M UTC'), exit status $status"
  lscpu | sed -n 's/^\(Model name\|CPU(s)\|Thread(s) per core\):[[:space:]]*/# \1: /p'
  echo "#"
  cat "$tmp"
} >"$out"
echo "wrote $out (exit status $status)"
