#!/usr/bin/env bash
# CI stage: the build on a plain machine.
#
# Makes a minimal Debian of this machine's release with debootstrap (the
# minbase variant: no compiler, no CMake, no GoogleTest), copies the source
# tree into it, and runs there, as root in a chroot, the quick start of
# README.md as tools/quickstart.sh keeps it: the one-line build of the
# Quick start section (which installs cmake, ninja-build and g++ and prints a
# rule, to be compared with the output the script and README show) and the
# commands of the Installing section; README must still quote them. The
# configure must say that the tests are not built because GoogleTest is
# missing, build the library and the command and no test, and a configure
# with -DVELTRANE_BUILD_TESTS=ON must stop with the reason. On this machine,
# where GoogleTest is installed, the default configure must say the tests
# are built.
#
# Usage, from the repository root: bash tools/ci/plain.sh
# Everything goes to build-plain/: minbase.tar (the debootstrap result, kept
# for the next run), root/ (the chroot, made afresh from it each run), out/.
# The Debian mirror is http://deb.debian.org/debian unless VELTRANE_DEBIAN_MIRROR
# names another.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-plain
RT=$BUILD/root
OUT=$BUILD/out
MIRROR=${VELTRANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}

# ---------------------------------------------------------------- packages
ci_packages plain

# ---------------------------------------------------------------- the quick start
# The commands (tools/quickstart.sh), and README's copies of them: its
# Quick start section's first sh block and the output block after it, its Installing
# section's first indented block.
building_cmd=$(sh tools/quickstart.sh building --print)
building_out=$(sh tools/quickstart.sh building-output)
install_cmds=$(sh tools/quickstart.sh installing --print)
install_prefix=$(sh tools/quickstart.sh prefix)
readme_building_cmd=$(awk '/^## Quick start/ {on = 1; next} /^## / {on = 0} on && /^apt-get / {print; exit}' README.md)
readme_building_out=$(awk '/^## Quick start/ {on = 1; next} /^## / {on = 0}
                           on && /^```/ {fences++; next} on && fences == 3 {print}' README.md)
readme_install_cmds=$(awk '/^## Installing/ {on = 1; next} /^## / {on = 0}
                           on && /^    / {sub(/^    /, ""); print; seen = 1; next} on && seen {exit}' README.md)

# ---------------------------------------------------------------- the plain machine
mkdir -p "$OUT"
if [[ ! -f $BUILD/minbase.tar ]]; then
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "plain: debootstrap --variant=minbase $suite ($MIRROR)"
  rm -rf "$BUILD/debootstrap"
  debootstrap --variant=minbase "$suite" "$BUILD/debootstrap" "$MIRROR" >"$OUT/debootstrap.log" 2>&1 ||
    { tail -20 "$OUT/debootstrap.log"; exit 1; }
  tar -C "$BUILD/debootstrap" -cf "$BUILD/minbase.tar.part" .
  mv "$BUILD/minbase.tar.part" "$BUILD/minbase.tar"
  rm -rf "$BUILD/debootstrap"
fi
rm -rf "$RT"
mkdir -p "$RT"
tar -C "$RT" -xf "$BUILD/minbase.tar"
cp /etc/resolv.conf "$RT/etc/resolv.conf"
# As on a freshly started Debian image (containers ship none): no package
# lists until apt-get update has run.
rm -rf "$RT"/var/lib/apt/lists/*

# The source tree as a clone has it: tracked and untracked files, no build
# folders and nothing .gitignore leaves out.
mkdir -p "$RT/src"
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
    tar -C "$ROOT" --null -T - -cf - | tar -C "$RT/src" -xf -
else
  tar -C "$ROOT" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$RT/src" -xf -
fi

# in_root <script>: runs the script with bash in the chroot, in /src, with a
# clean environment and /proc mounted in a mount namespace of its own (so
# nothing stays mounted afterwards).
in_root() {
  unshare --mount --fork bash -c 'mount -t proc proc "$0/proc" && exec chroot "$0" /usr/bin/env -i \
      PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
      bash -c "cd /src && $1"' "$RT" "$1"
}

# 0. README quotes the script's commands and output.
if [[ $readme_building_cmd == "$building_cmd" && $readme_building_out == "$building_out" &&
      $readme_install_cmds == "$install_cmds" ]]; then
  pass "README.md's Quick start and Installing sections quote tools/quickstart.sh's commands and output"
else
  fail "README.md and tools/quickstart.sh differ:"
  diff <(printf '%s\n' "$readme_building_cmd" "$readme_building_out" "$readme_install_cmds") \
       <(printf '%s\n' "$building_cmd" "$building_out" "$install_cmds") || true
fi

# 1. The plain machine has no compiler, CMake or GoogleTest to begin with.
if in_root '! command -v cc && ! command -v c++ && ! command -v cmake && ! command -v ninja &&
            ! test -e /usr/include/gtest' >/dev/null; then
  pass "minimal $(. "$RT/etc/os-release" && echo "$PRETTY_NAME"): no compiler, CMake, Ninja or GoogleTest"
else
  fail "the minimal system already has build tools"
fi

# 2. The Building line: installs the three tools, configures with the
#    default options, builds, and prints the rule README shows.
echo "plain: sh tools/quickstart.sh building in the chroot"
status=0
in_root "sh tools/quickstart.sh building" >"$OUT/building.out" 2>"$OUT/building.err" || status=$?
lines=$(wc -l <<<"$building_out")
if [[ $status -eq 0 ]] && [[ $(tail -n "$lines" "$OUT/building.out") == "$building_out" ]]; then
  pass "quick start, Building: exit 0, prints the $lines lines README shows"
else
  fail "quick start, Building: exit $status; last lines:"
  tail -n "$((lines + 5))" "$OUT/building.out"
  tail -n 20 "$OUT/building.err"
fi

# 3. Only cmake, ninja and g++ came in: still no GoogleTest; the configure
#    said why the tests are left out; the library and the command are built,
#    no test program.
message='-- Veltrane: tests not built (GoogleTest not found)'
installed=$(in_root 'dpkg-query -W -f="\${Package}\n" | grep -E "^(cmake|ninja-build|g\+\+|libgtest-dev|googletest|clang)$" | sort | paste -sd " " -')
tests_found=$(in_root 'find build -name "*_test" -type f | wc -l')
if grep -F -- "$message" "$OUT/building.out" >/dev/null && [[ $installed == "cmake g++ ninja-build" ]] &&
   in_root 'test -f build/libveltrane.so.1.0.0 && test -L build/libveltrane.so.1 && test -x build/cli/veltrane' &&
   [[ $tests_found -eq 0 ]]; then
  pass "configure says \"${message#-- }\"; build/libveltrane.so.1.0.0 and build/cli/veltrane built, no test (installed: $installed)"
else
  fail "configure message, outputs or packages (installed: '$installed', test programs: $tests_found)"
  grep -F 'Veltrane:' "$OUT/building.out" || true
fi

# 4. The Installing commands, in a tree without the build folder of step 2
#    (whose cached options would stand in for the defaults), then the
#    installed command run from another folder.
echo "plain: sh tools/quickstart.sh installing in the chroot"
status=0
in_root "rm -rf build && sh tools/quickstart.sh installing" >"$OUT/install.out" 2>"$OUT/install.err" || status=$?
run_status=0
run_out=$(in_root "cd / && '$install_prefix/bin/veltrane' jacobi 2 --format csv" 2>&1) || run_status=$?
if [[ $status -eq 0 && $run_status -eq 0 && $run_out == node,weight* ]] &&
   in_root "test -f '$install_prefix/include/veltrane.h' && ls '$install_prefix'/lib*/libveltrane.so.1.0.0" >/dev/null; then
  pass "quick start, Installing: $install_prefix holds the library, header and command, which runs"
else
  fail "quick start, Installing: exit $status, installed command exit $run_status: $run_out"
  tail -n 20 "$OUT/install.err"
fi

# 5. Asked for explicitly, the tests need GoogleTest: the configure stops
#    and says so.
status=0
in_root 'cmake -S . -B /tmp/with-tests -G Ninja -DVELTRANE_BUILD_TESTS=ON' >"$OUT/tests-on.out" 2>&1 || status=$?
if [[ $status -ne 0 ]] && tr '\n' ' ' <"$OUT/tests-on.out" | tr -s ' ' | grep -F 'but GoogleTest was not found' >/dev/null; then
  pass "-DVELTRANE_BUILD_TESTS=ON without GoogleTest: configure stops (exit $status) and names GoogleTest"
else
  fail "-DVELTRANE_BUILD_TESTS=ON without GoogleTest: exit $status"
  tail -n 10 "$OUT/tests-on.out"
fi

# 6. This machine has GoogleTest: the default configure builds the tests
#    and says so.
rm -rf "$BUILD/host"
status=0
cmake -S "$ROOT" -B "$BUILD/host" -G Ninja >"$OUT/host-configure.out" 2>&1 || status=$?
if [[ $status -eq 0 ]] && grep -F -- '-- Veltrane: tests built (GoogleTest found)' "$OUT/host-configure.out" >/dev/null &&
   grep -q '^build [^:]*gausscore_test:' "$BUILD/host/build.ninja"; then
  pass "with GoogleTest installed the default configure builds the tests, and says so"
else
  fail "default configure with GoogleTest: exit $status"
  grep -F 'Veltrane:' "$OUT/host-configure.out" || tail -n 10 "$OUT/host-configure.out"
fi

rm -rf "$RT"
echo "$passed passed, $failed failed"
((failed == 0))
