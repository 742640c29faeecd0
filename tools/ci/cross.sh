#!/usr/bin/env bash
# CI stage: the same result bits on ARM64, POWER and a big-endian processor.
#
# Cross-builds the library, the command and the test suite for
# aarch64-linux-gnu, powerpc64le-linux-gnu and s390x-linux-gnu (big-endian)
# with Debian's cross compilers (cmake/<triplet>.cmake) and runs them under
# qemu-user. For each platform:
#   - every library object is compiled with -ffp-contract=off and no
#     fast-math option;
#   - the library's disassembly holds no fused multiply-add outside an
#     exact-division routine (tools/fused-multiply-adds.sh), and the same
#     check finds the processor's fused instructions in a probe compiled
#     with contraction on (tests/cross/fma_probe.c), so it cannot pass by
#     failing to recognise them;
#   - the 540-request replay of tests/windows/reference.c prints the same
#     bytes as the native x86-64 build;
#   - every row of the pinned bits (tests/data/pinned_bits.txt) is matched
#     by the C checker tests/pinned/check_pinned.c;
#   - the O(n) method's rules above the crossover, with their log-weights
#     (tests/large/large_bits.c), are the native x86-64 build's bits;
#   - the GoogleTest suite, built with the cross compiler from Debian's
#     googletest sources (/usr/src/googletest), runs under CTest with qemu as
#     the emulator: the whole suite on aarch64; on ppc64le and s390x, whose
#     emulation is about five times slower, everything but the longest tests
#     (ctest label "slow"), which take 2.5 to 20 minutes each there.
# The native x86-64 library gets the same fused multiply-add check, and its
# O(n) method the same bits in a build for each x86-64 level this processor
# runs (-march=x86-64, -v2, -v3 with AVX2, -v4 with AVX-512: the compiler's
# lane sets, whatever the solver's dispatch picks).
#
# Usage, from the repository root:
#   bash tools/ci/cross.sh
#   CROSS_PLATFORMS="s390x-linux-gnu" bash tools/ci/cross.sh   # some platforms only
#   CROSS_FULL=1 bash tools/ci/cross.sh                        # whole suite everywhere (about 20 min)
#   CROSS_JOBS=4 bash tools/ci/cross.sh                        # parallel jobs per build (default: all cores)
# Everything goes to build-cross/: native/ (the x86-64 reference, from
# test-all.sh's build-ci/, or a build made in native/build when run alone),
# <triplet>/gtest, <triplet>/gtest-prefix, <triplet>/build, <triplet>/*.log.
# Prints one "N passed, M failed" line per platform and a total.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-cross
PLATFORMS=(${CROSS_PLATFORMS:-aarch64-linux-gnu powerpc64le-linux-gnu s390x-linux-gnu})
JOBS=${CROSS_JOBS:-$(nproc)}
started=$SECONDS

# Where emulation is slow the tests labelled "slow" are left out
# (tests/CMakeLists.txt names them).
declare -A SUBSET=([aarch64-linux-gnu]=whole [powerpc64le-linux-gnu]=fast [s390x-linux-gnu]=fast)
declare -A QEMU=([aarch64-linux-gnu]=qemu-aarch64 [powerpc64le-linux-gnu]=qemu-ppc64le [s390x-linux-gnu]=qemu-s390x)

qemu_for() {  # the qemu-user program of a triplet (qemu-user or qemu-user-static)
  command -v "${QEMU[$1]}" || command -v "${QEMU[$1]}-static" || true
}

# ---------------------------------------------------------------- packages
# All three platforms' compilers and qemu-user (or qemu-user-static).
ci_packages cross
[[ -f /usr/src/googletest/CMakeLists.txt ]] || { echo "cross: no /usr/src/googletest"; exit 1; }
for triplet in "${PLATFORMS[@]}"; do
  [[ -n ${QEMU[$triplet]:-} ]] || { echo "cross: unknown platform $triplet" >&2; exit 2; }
  command -v "$triplet-g++" >/dev/null 2>&1 || { echo "cross: no $triplet-g++"; exit 1; }
  [[ -n $(qemu_for "$triplet") ]] || { echo "cross: no ${QEMU[$triplet]}"; exit 1; }
done

# The test programs do no arithmetic of their own, but get the library's
# floating-point options all the same.
CFLAGS_COMMON=(-std=c11 -O2 -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
               -Wcast-qual -Werror -ffp-contract=off -I"$ROOT/include" -I"$ROOT/tests/windows")

# ---------------------------------------------------------------- checks
# Each check prints PASS/FAIL and is counted in the caller's shell.
# check_options <build dir>: every library object without contraction or
# fast-math.
check_options() {
  local db=$1/compile_commands.json objects plain
  objects=$(grep -c '"command".*veltrane_objects' "$db" || true)
  plain=$(grep '"command".*veltrane_objects' "$db" | grep -e ' -ffp-contract=off ' |
          grep -cEv -e '-ffast-math|-Ofast|-ffp-contract=(fast|on)' || true)
  if [[ $objects -gt 0 && $plain -eq $objects ]]; then
    pass "$plain of $objects library objects compiled with -ffp-contract=off, no fast-math"
  else
    fail "-ffp-contract=off without fast-math on $plain of $objects library compile lines"
  fi
}

# check_fma <objdump> <library> <log dir> <compiler...>: no fused
# multiply-add outside an exact-division routine; the probe, compiled with
# the compiler words given, shows that the check sees them.
check_fma() {
  local objdump=$1 library=$2 out=$3 status=0
  shift 3
  "$ROOT/tools/fused-multiply-adds.sh" "$objdump" "$library" >"$out/fma-library.txt" || status=$?
  if [[ $status -eq 0 ]]; then
    local allowed
    allowed=$(grep -c '^allowed ' "$out/fma-library.txt" || true)
    pass "no fused multiply-add in $(basename "$library") outside exact-division routines ($allowed routines with one)"
  else
    fail "fused multiply-adds in $(basename "$library") (status $status):"
    grep -v '^allowed ' "$out/fma-library.txt" | head -20 | cut -c1-200
  fi
  "$@" -O3 -ffp-contract=fast -c "$ROOT/tests/cross/fma_probe.c" -o "$out/fma_probe.o"
  status=0
  "$ROOT/tools/fused-multiply-adds.sh" "$objdump" "$out/fma_probe.o" >"$out/fma-probe.txt" || status=$?
  if [[ $status -eq 1 ]] && grep '^FORBIDDEN veltrane_probe_contracted: ' "$out/fma-probe.txt" >/dev/null &&
     grep '^FORBIDDEN veltrane_probe_contracted_lanes: ' "$out/fma-probe.txt" >/dev/null &&
     grep '^allowed veltrane_probe_FusedDiv: ' "$out/fma-probe.txt" >/dev/null; then
    local seen
    seen=$(sed -n 's/^FORBIDDEN veltrane_probe_contracted[_a-z]*: //p' "$out/fma-probe.txt" | tr ' ' '\n' |
           grep -v '^x[0-9]*$' | sort -u | paste -sd ' ' -)
    pass "the check finds the contracted probe's fused multiply-adds ($seen) and allows the FusedDiv routine's"
  else
    fail "the check does not recognise the probe's fused multiply-adds (status $status):"
    cat "$out/fma-probe.txt"
  fi
}

# ---------------------------------------------------------------- native reference
native() {
  local dir=$BUILD/native
  mkdir -p "$dir"
  echo "=== x86_64-linux-gnu (native)"
  ci_native_build "$dir/build" veltrane || return 1
  cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/windows/reference.c" -o "$dir/replay" \
    -L"$NATIVE" -lveltrane -Wl,-rpath,"$NATIVE"
  "$dir/replay" >"$dir/replay.txt"
  check_options "$NATIVE"
  # x86-64 has fused multiply-adds from the FMA extension on: the probe asks
  # for it.
  check_fma objdump "$NATIVE/libveltrane.so" "$dir" cc -mfma
  cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/large/large_bits.c" -o "$dir/large_bits" \
    -L"$NATIVE" -lveltrane -Wl,-rpath,"$NATIVE"
  "$dir/large_bits" >"$dir/large.txt" || { fail "large rules on the native build"; return 1; }
  check_levels "$dir"
  echo "x86_64-linux-gnu: $passed passed, $failed failed"
}

# check_levels <dir>: the O(n) method's bits in builds of the library for
# every x86-64 level the processor runs, against the native build's.
check_levels() {
  local dir=$1 level flags same=() differ=()
  local -A needs=([x86-64]="sse2" [x86-64-v2]="sse4_2 popcnt" [x86-64-v3]="avx2 fma bmi2"
                  [x86-64-v4]="avx512f avx512bw avx512dq avx512vl")
  for level in x86-64 x86-64-v2 x86-64-v3 x86-64-v4; do
    for flags in ${needs[$level]}; do grep -qw "$flags" /proc/cpuinfo || continue 2; done
    cmake -S "$ROOT" -B "$dir/$level" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
      -DVELTRANE_BUILD_CLI=OFF "-DCMAKE_CXX_FLAGS=-march=$level" >"$dir/$level.log" 2>&1 &&
      ninja -C "$dir/$level" -j "$JOBS" veltrane >>"$dir/$level.log" 2>&1 &&
      cc "${CFLAGS_COMMON[@]}" "$ROOT/tests/large/large_bits.c" -o "$dir/$level/large_bits" \
        -L"$dir/$level" -lveltrane -Wl,-rpath,"$dir/$level" &&
      "$dir/$level/large_bits" >"$dir/$level/large.txt" || { differ+=("$level (no build)"); continue; }
    if cmp -s "$dir/$level/large.txt" "$dir/large.txt"; then same+=("$level"); else differ+=("$level"); fi
  done
  if ((${#differ[@]} == 0 && ${#same[@]} > 0)); then
    pass "large rules (O(n) method, log-weights): the same bits with -march=${same[*]}"
  else
    fail "large rules differ between x86-64 levels: ${differ[*]:-none built}"
  fi
}

# ---------------------------------------------------------------- one platform
# Builds and checks one platform; a step that cannot go on counts as failed
# and returns 1.
platform_steps() {
  local triplet=$1 dir=$BUILD/$1 t0=$SECONDS qemu exclude=() what
  qemu=$(qemu_for "$triplet")

  # GoogleTest for the target, from Debian's sources.
  { cmake -S /usr/src/googletest -B "$dir/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$triplet.cmake" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
      -DCMAKE_INSTALL_PREFIX="$dir/gtest-prefix" && ninja -C "$dir/gtest" -j "$JOBS" install; } \
    >"$dir/gtest.log" 2>&1 || { tail -30 "$dir/gtest.log"; fail "GoogleTest build"; return 1; }

  cmake -S "$ROOT" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$triplet.cmake" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DVELTRANE_BUILD_TESTS=ON -DGTest_DIR="$dir/gtest-prefix/lib/cmake/GTest" \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; fail "configure"; return 1; }
  if ! ninja -C "$dir/build" -j "$JOBS" >"$dir/build.log" 2>&1; then
    grep -E -B2 -A8 'error|FAILED' "$dir/build.log" | head -80
    fail "build"
    return 1
  fi
  echo "built in $((SECONDS - t0)) s"

  check_options "$dir/build"
  check_fma "$triplet-objdump" "$dir/build/libveltrane.so" "$dir" "$triplet-gcc"

  # The replay, byte for byte against the native build.
  "$triplet-gcc" "${CFLAGS_COMMON[@]}" "$ROOT/tests/windows/reference.c" -o "$dir/replay" \
    -L"$dir/build" -lveltrane -Wl,-rpath,"$dir/build" || { fail "replay program build"; return 1; }
  local status=0 lines t1=$SECONDS
  "$qemu" -L "/usr/$triplet" "$dir/replay" >"$dir/replay.txt" 2>"$dir/replay.err" || status=$?
  lines=$(wc -l <"$dir/replay.txt")
  if [[ $status -eq 0 && $lines -ge 500 ]] && cmp -s "$dir/replay.txt" "$BUILD/native/replay.txt"; then
    pass "replay: $lines requests, the same bytes as x86-64 ($((SECONDS - t1)) s)"
  else
    fail "replay: status $status, $lines lines, differs from x86-64:"
    head -5 "$dir/replay.err"
    diff "$dir/replay.txt" "$BUILD/native/replay.txt" | head -6 | cut -c1-200 || true
  fi

  # The pinned bits of every entry point (tests/data/pinned_bits.txt), by
  # the C checker (tests/pinned/check_pinned.c) linked with this build.
  "$triplet-gcc" "${CFLAGS_COMMON[@]}" "$ROOT/tests/pinned/check_pinned.c" "$ROOT/tests/pinned/pinned_rows.c" \
    -o "$dir/check_pinned" -L"$dir/build" -lveltrane -Wl,-rpath,"$dir/build" || { fail "pinned-bits checker build"; return 1; }
  status=0
  "$qemu" -L "/usr/$triplet" "$dir/check_pinned" "$ROOT/tests/data/pinned_bits.txt" >"$dir/pinned.txt" 2>&1 || status=$?
  if [[ $status -eq 0 ]]; then
    pass "$(tail -1 "$dir/pinned.txt")"
  else
    fail "pinned bits (status $status):"
    head -22 "$dir/pinned.txt" | cut -c1-200
  fi

  # The O(n) method's rules above the crossover, byte for byte against
  # the native build.
  "$triplet-gcc" "${CFLAGS_COMMON[@]}" "$ROOT/tests/large/large_bits.c" -o "$dir/large_bits" \
    -L"$dir/build" -lveltrane -Wl,-rpath,"$dir/build" || { fail "large-rules program build"; return 1; }
  status=0
  t1=$SECONDS
  "$qemu" -L "/usr/$triplet" "$dir/large_bits" >"$dir/large.txt" 2>"$dir/large.err" || status=$?
  if [[ $status -eq 0 ]] && cmp -s "$dir/large.txt" "$BUILD/native/large.txt"; then
    pass "large rules: $(wc -l <"$dir/large.txt") rules of the O(n) method with log-weights, the bits of x86-64 ($((SECONDS - t1)) s)"
  else
    fail "large rules: status $status, differ from x86-64:"
    head -5 "$dir/large.err"
    diff "$dir/large.txt" "$BUILD/native/large.txt" | head -6 | cut -c1-200 || true
  fi

  # The test suite under qemu.
  if [[ ${SUBSET[$triplet]} == fast && -z ${CROSS_FULL:-} ]]; then
    exclude=(-LE slow)
    what="the suite less its $(ctest --test-dir "$dir/build" -N -L slow | grep -c 'Test *#') longest tests"
  else
    what="the whole suite"
  fi
  t1=$SECONDS
  ctest --test-dir "$dir/build" -j "$JOBS" --timeout 1800 --output-on-failure "${exclude[@]}" \
    >"$dir/ctest.log" 2>&1 || true
  local summary ran bad
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$dir/ctest.log" || true)
  if [[ -n $summary ]]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    ran=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((passed + ran - bad))
    failed=$((failed + bad))
    echo "ctest, $what: $((ran - bad)) of $ran tests passed ($((SECONDS - t1)) s)"
    ((bad == 0)) || sed -n '/The following tests FAILED/,$p' "$dir/ctest.log" | head -40
  else
    fail "ctest ran no test"
    tail -20 "$dir/ctest.log"
  fi
}

platform() {
  local t0=$SECONDS
  echo "=== $1 (${QEMU[$1]}, emulated)"
  platform_steps "$1" || true
  echo "$1: $passed passed, $failed failed ($((SECONDS - t0)) s)"
}

# ---------------------------------------------------------------- run
mkdir -p "$BUILD"
native
total_passed=$passed
total_failed=$failed

# The platforms side by side, each into its own log, printed in order.
pids=()
for triplet in "${PLATFORMS[@]}"; do
  mkdir -p "$BUILD/$triplet"
  (passed=0; failed=0; platform "$triplet") >"$BUILD/$triplet/stage.log" 2>&1 &
  pids+=($!)
done
for i in "${!PLATFORMS[@]}"; do
  wait "${pids[$i]}" || true
  log=$BUILD/${PLATFORMS[$i]}/stage.log
  cat "$log"
  line=$(grep -E "^${PLATFORMS[$i]}: [0-9]+ passed, [0-9]+ failed" "$log" | tail -1 || true)
  if [[ -n $line ]]; then
    total_passed=$((total_passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$line")))
    total_failed=$((total_failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
  else
    total_failed=$((total_failed + 1))
    echo "${PLATFORMS[$i]}: 0 passed, 1 failed (the platform's run stopped early)"
  fi
done

echo "cross stage: $((SECONDS - started)) s"
echo "total: $total_passed passed, $total_failed failed"
((total_failed == 0))
