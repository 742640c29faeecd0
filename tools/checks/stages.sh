#!/usr/bin/env bash
# A CI run cannot go green with a stage missing: tools/test-all.sh
# --check-stages must accept the stage scripts as they are, refuse the
# folder with any one of them hidden (naming it), and refuse a script that
# no stage runs. Planted in a copy of test-all.sh: the stage list re-sorted
# must still start every stage (and pass), a run that starts the list from
# its second stage, or one stage twice, must fail, naming the stage.
#   stages.sh <repository root>
set -euo pipefail
root=$(cd "$1" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/plants.sh"
check() {  # check <text> <expected status> <expected output part> <stage dir> [<test-all.sh>]
  expect "$1" "$2" "$3" env VELTRANE_CI_STAGES_DIR="$4" bash "${5:-$root/tools/test-all.sh}" --check-stages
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

# plant <sed script>: a copy of test-all.sh, changed by the sed script, in
# $scratch/tools/test-all.sh (it changes to the folder above its own).
plant() {
  mkdir -p "$scratch/tools"
  sed -e "$1" "$root/tools/test-all.sh" >"$scratch/tools/test-all.sh"
  cmp -s "$root/tools/test-all.sh" "$scratch/tools/test-all.sh" && { echo "FAIL: the plant '$1' changed nothing"; exit 1; }
  return 0
}
last=${stages[${#stages[@]} - 1]}
plant "s/^STAGES=(\(.*\) $last)\$/STAGES=($last \1)/"
check "the list re-sorted ($last first)" 0 "every listed stage once" "$root/tools/ci" "$scratch/tools/test-all.sh"
plant '/^start_jobs() {/,/^}/ s/for stage in "\${STAGES\[@\]}"; do/for stage in "${STAGES[@]:1}"; do/'
check "the run started from the list's second stage" 1 \
  "listed stages the run does not start exactly once: ${stages[0]}" "$root/tools/ci" "$scratch/tools/test-all.sh"
plant "s|^  \"\$starter\" clang-O0 clang_suite\$|&\n  \"\$starter\" $last bash tools/ci/$last.sh|"
check "$last started by name as well as from the list" 1 \
  "listed stages the run does not start exactly once: $last" "$root/tools/ci" "$scratch/tools/test-all.sh"

plants_done stages
