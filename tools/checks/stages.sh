#!/usr/bin/env bash
# A CI run cannot go green with a stage missing: tools/test-all.sh
# --check-stages must accept the stage scripts as they are, refuse the
# folder with any one of them hidden (naming it), and refuse a script that
# no stage runs.
#   stages.sh <repository root>
set -euo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0
check() {  # check <text> <expected status> <expected output part> <stage dir>
  local status=0 out
  out=$(VELTRANE_CI_STAGES_DIR=$4 bash "$root/tools/test-all.sh" --check-stages 2>&1) || status=$?
  if [[ $status -eq $2 && $out == *"$3"* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $1: status $status, output: $out"
  fi
}

check "the stage scripts as they are" 0 "every script present" "$root/tools/ci"
mapfile -t stages < <(VELTRANE_CI_STAGES_DIR=$root/tools/ci bash "$root/tools/test-all.sh" --check-stages |
                      sed -n 's/.*every script present: //p' | tr ' ' '\n')
((${#stages[@]} >= 9)) || { echo "FAIL: the stage list has ${#stages[@]} stages"; exit 1; }
for stage in "${stages[@]}"; do
  rm -rf "$scratch/ci"
  cp -r "$root/tools/ci" "$scratch/ci"
  rm "$scratch/ci/$stage.sh"
  check "$stage.sh hidden" 1 "missing from $scratch/ci: $stage.sh" "$scratch/ci"
done
rm -rf "$scratch/ci"
cp -r "$root/tools/ci" "$scratch/ci"
printf '#!/usr/bin/env bash\n' >"$scratch/ci/newstage.sh"
check "a script no stage runs" 1 "scripts no stage runs: newstage.sh" "$scratch/ci"

echo "stages: $passed passed, $failed failed"
((failed == 0))
