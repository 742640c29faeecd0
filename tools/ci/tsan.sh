#!/usr/bin/env bash
# CI stage: the concurrency soak under ThreadSanitizer.
#
# Builds the library and the soak (tests/soak) with -DVELTRANE_SANITIZE=thread
# in build-tsan/, so that the library's own code is instrumented, and runs
# only the soak tests: sixteen threads of overlapping calls, each result
# compared bit for bit with the serial one. Any race report ends the run
# (halt_on_error) and fails the stage.
#
# Usage, from the repository root: bash tools/ci/tsan.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-tsan

# ---------------------------------------------------------------- packages
ci_packages tsan

# ---------------------------------------------------------------- build
echo "tsan: configure and build in $BUILD"
mkdir -p "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_WERROR=ON \
  -DVELTRANE_SANITIZE=thread -DVELTRANE_BUILD_CLI=OFF >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log"; exit 1; }
ninja -C "$BUILD" soak_test >"$BUILD/build.log" 2>&1 || { tail -n 60 "$BUILD/build.log"; exit 1; }

# ---------------------------------------------------------------- run
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
echo "tsan: ctest -L soak"
ctest --test-dir "$BUILD" -L soak --output-on-failure --no-tests=error
