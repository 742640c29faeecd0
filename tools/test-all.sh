#!/usr/bin/env bash
# Installs what the tests need on a fresh Debian 12 machine (as root), builds
# the project and runs every test:
#   0. the list of stages below against tools/ci/ and against what step 3
#      starts: a stage whose script is missing, a script no stage runs, or a
#      stage step 3 would not start (or would start twice) fails the run
#      before anything is built;
#   1. every stage's Debian packages (tools/ci/packages.txt), in one apt-get
#      run;
#   2. the whole suite, Release, warnings as errors, in build-ci/: the
#      native build that the stages below use instead of building their own;
#   3. side by side, each into its own log (printed whole when it ends):
#      - the whole suite again under AddressSanitizer +
#        UndefinedBehaviorSanitizer;
#      - the whole suite again at -O0 with clang, the other compiler and
#        optimisation level whose arithmetic must give the same bits, and a
#        replay of fixed requests whose result bits must equal build-ci's;
#      - the stages in tools/ci/ (plain machine, installed tree, Python
#        package, Windows DLLs under Wine, fuzzing, ThreadSanitizer soak,
#        the R package, figures and manual page, ARM64/POWER/s390x builds
#        under qemu, the documentation's runnable blocks).
#   The run fails if any of them fails; a summary names each with its time.
#
#   bash tools/test-all.sh                 everything
#   bash tools/test-all.sh --check-stages  step 0 only (VELTRANE_CI_STAGES_DIR
#                                          names another folder of stage
#                                          scripts, for the test of step 0)
# VELTRANE_CI_JOBS (default 4) is how many of step 3's jobs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every stage, in the order they start after the two suites (the longest
# first); each is started from this list (start_jobs). Each is
# tools/ci/<stage>.sh and must exist: a stage is removed by removing it
# here, never by deleting its script.
STAGES=(cross windows plain r fuzz tsan python figures install docs)

# start_jobs <starter>: step 3's jobs, in the order they start, each as
# "<starter> <name> <command...>": the two suites of this script, then
# every stage of the list, each from the list itself.
start_jobs() {
  local starter=$1 stage
  "$starter" asan asan_suite
  "$starter" clang-O0 clang_suite
  for stage in "${STAGES[@]}"; do
    "$starter" "$stage" bash "tools/ci/$stage.sh"
  done
}

check_stages() {
  local dir=${VELTRANE_CI_STAGES_DIR:-tools/ci} stage missing=() extra=() script
  for stage in "${STAGES[@]}"; do
    [[ -f $dir/$stage.sh ]] || missing+=("$stage")
  done
  for script in "$dir"/*.sh; do
    stage=$(basename "$script" .sh)
    [[ $stage == common || " ${STAGES[*]} " == *" $stage "* ]] || extra+=("$stage")
  done
  # What step 3 starts, recorded instead of started: each stage once, by its
  # own script.
  local jobs=() not_started=()
  record_job() { jobs+=("$*"); }
  start_jobs record_job
  for stage in "${STAGES[@]}"; do
    (($(printf '%s\n' "${jobs[@]}" | grep -cxF "$stage bash tools/ci/$stage.sh") == 1)) || not_started+=("$stage")
  done
  if ((${#missing[@]} || ${#extra[@]} || ${#not_started[@]})); then
    ((${#missing[@]} == 0)) || echo "test-all: stage script missing from $dir: ${missing[*]/%/.sh}"
    ((${#extra[@]} == 0)) || echo "test-all: $dir has scripts no stage runs: ${extra[*]/%/.sh}"
    ((${#not_started[@]} == 0)) || echo "test-all: listed stages the run does not start exactly once: ${not_started[*]}"
    return 1
  fi
  echo "test-all: ${#STAGES[@]} stages, every script present: ${STAGES[*]}"
  echo "test-all: the run starts ${#jobs[@]} jobs, every listed stage once: $(printf '%s\n' "${jobs[@]}" | awk '{print $1}' | paste -sd ' ' -)"
}

if [[ ${1:-} == --check-stages ]]; then
  check_stages
  exit
fi
check_stages

source tools/ci/common.sh
ci_packages all

jobs=$(nproc)
# The suite is required (ON: no GoogleTest stops the configure) and must
# hold tests.
suite() {  # suite <build dir> <cmake options...>
  local dir=$1
  shift
  echo "=== suite in $dir ($*)"
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DVELTRANE_WERROR=ON -DVELTRANE_BUILD_TESTS=ON "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  ninja -C "$dir" >"$dir/build.log" 2>&1 || { grep -E -B2 -A8 'error|FAILED' "$dir/build.log" | head -80; return 1; }
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
}

asan_suite() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=address,undefined
}

# The same bits from both compilers and optimisation levels: one replay of a
# fixed request list over all six computing entry points, run against each
# build's library.
clang_suite() {
  suite build-clang-O0 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  echo "=== the same result bits from g++ -O3 and clang -O0"
  LD_LIBRARY_PATH=build-clang-O0 build-ci/replay >build-clang-O0/replay.txt
  if cmp -s build-ci/replay.txt build-clang-O0/replay.txt; then
    echo "replay: $(wc -l <build-ci/replay.txt) results identical; 1 passed, 0 failed"
  else
    echo "replay: results differ between g++ -O3 and clang -O0; 0 passed, 1 failed"
    return 1
  fi
}

started=$SECONDS
suite build-ci -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cc -std=c11 -O2 -Iinclude -Itests/windows tests/windows/reference.c -Lbuild-ci -lveltrane -o build-ci/replay
LD_LIBRARY_PATH=build-ci build-ci/replay >build-ci/replay.txt
echo "=== build-ci: $((SECONDS - started)) s"
export VELTRANE_CI_BUILD=$PWD/build-ci

# ---------------------------------------------------------------- side by side
logs=build-ci/logs
rm -rf "$logs"
mkdir -p "$logs"
declare -A job_of=() began=()
results=()
any_failed=0
max_jobs=${VELTRANE_CI_JOBS:-4}

finish_one() {  # waits for one job, prints its log and result
  local pid status=0 name
  wait -n -p pid || status=$?
  name=${job_of[$pid]}
  unset "job_of[$pid]"
  echo "=== ${name} ($((SECONDS - began[$name])) s, $([[ $status -eq 0 ]] && echo passed || echo "FAILED, status $status"))"
  cat "$logs/$name.log"
  results+=("$(printf '%-10s %5d s  %s' "$name" $((SECONDS - began[$name])) "$([[ $status -eq 0 ]] && echo passed || echo FAILED)")")
  ((status == 0)) || any_failed=1
}

start() {  # start <name> <command...>: in the background, output to its log
  local name=$1
  shift
  while ((${#job_of[@]} >= max_jobs)); do finish_one; done
  began[$name]=$SECONDS
  ("$@") >"$logs/$name.log" 2>&1 &
  job_of[$!]=$name
  echo "--- started $name"
}

start_jobs start
while ((${#job_of[@]})); do finish_one; done

echo "=== summary ($((SECONDS - started)) s in all)"
printf '%s\n' "${results[@]}"
if ((any_failed)); then
  echo "=== some test stages FAILED"
  exit 1
fi
echo "=== all test stages passed"
