#!/usr/bin/env bash
# CI stage: the libFuzzer target.
#
# Builds fuzz/ with clang (-DVELTRANE_FUZZ=ON: the target and an instrumented
# static build of the library, under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, then
#   1. replays every committed input (fuzz/corpus and fuzz/regressions) once;
#   2. fuzzes for FUZZ_SECONDS (default 60) from a scratch copy of those
#      inputs in build-fuzz/corpus-work/, so the committed corpus stays as
#      it is.
# Any finding (a failed check, a crash, a sanitizer report, a timeout, a
# leak) fails its step; findings are saved in build-fuzz/artifacts/.
#
# Usage, from the repository root: bash tools/ci/fuzz.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-fuzz
SECONDS_TO_FUZZ=${FUZZ_SECONDS:-60}

# ---------------------------------------------------------------- packages
pick_clang() {
  for cc in clang clang-14; do
    if command -v "$cc" >/dev/null 2>&1; then
      CC_BIN=$cc
      CXX_BIN=${cc/clang/clang++}
      return 0
    fi
  done
  return 1
}
# A compiler that can link a libFuzzer target with both sanitizers.
can_fuzz() {
  pick_clang || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/t.cpp"
  "$CXX_BIN" -fsanitize=fuzzer,address,undefined "$probe/t.cpp" -o "$probe/t" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}
ci_packages fuzz
can_fuzz || { echo "fuzz: clang cannot link -fsanitize=fuzzer,address,undefined"; exit 1; }

# ---------------------------------------------------------------- build
echo "fuzz: configure and build in $BUILD with $CXX_BIN"
mkdir -p "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON -DVELTRANE_FUZZ=ON \
  -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_CLI=OFF \
  -DCMAKE_C_COMPILER="$CC_BIN" -DCMAKE_CXX_COMPILER="$CXX_BIN" >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log"; exit 1; }
ninja -C "$BUILD" veltrane_fuzz >"$BUILD/build.log" 2>&1 || { tail -n 60 "$BUILD/build.log"; exit 1; }
TARGET=$BUILD/fuzz/veltrane_fuzz

# ---------------------------------------------------------------- run
passed=0
failed=0
ARTIFACTS=$BUILD/artifacts
rm -rf "$BUILD/corpus-work" "$ARTIFACTS"
mkdir -p "$BUILD/corpus-work" "$ARTIFACTS"
shopt -s nullglob
inputs=("$ROOT"/fuzz/corpus/* "$ROOT"/fuzz/regressions/*)
shopt -u nullglob
((${#inputs[@]})) || { echo "fuzz: no committed inputs in fuzz/corpus or fuzz/regressions"; exit 1; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"

echo "fuzz: replaying ${#inputs[@]} committed inputs"
replay_failures=0
for input in "${inputs[@]}"; do
  if ! "$TARGET" -artifact_prefix="$ARTIFACTS/" "$input" >"$BUILD/replay.log" 2>&1; then
    echo "fuzz: FAILED on $input"
    grep -E -A2 'veltrane fuzz finding|ERROR:|runtime error' "$BUILD/replay.log" | head -n 12
    replay_failures=$((replay_failures + 1))
  fi
done
if ((replay_failures == 0)); then
  passed=$((passed + 1))
else
  echo "fuzz: $replay_failures of ${#inputs[@]} committed inputs fail"
  failed=$((failed + 1))
fi

cp "${inputs[@]}" "$BUILD/corpus-work/"
jobs=$(nproc)
((jobs > 4)) && jobs=4
echo "fuzz: fuzzing for ${SECONDS_TO_FUZZ} s in $jobs processes"
if "$TARGET" -fork="$jobs" -max_total_time="$SECONDS_TO_FUZZ" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$BUILD/corpus-work" >"$BUILD/fuzz.log" 2>&1; then
  passed=$((passed + 1))
else
  echo "fuzz: the fuzzing run found a problem (saved in $ARTIFACTS):"
  grep -E -A2 'veltrane fuzz finding|ERROR:|runtime error' "$BUILD/fuzz.log" | head -n 20
  failed=$((failed + 1))
fi
grep -E '^#[0-9]+: cov:' "$BUILD/fuzz.log" | tail -n 1 || true
echo "fuzz: corpus now $(find "$BUILD/corpus-work" -type f | wc -l) inputs"

echo "$passed passed, $failed failed"
((failed == 0))
