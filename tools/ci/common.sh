# What the CI stages share; each stage script sources it after changing to
# the repository root.
#
#   ci_packages STAGE [PACKAGE...]  installs those of the Debian packages
#                                  that are not installed yet (one apt run):
#                                  the ones given, or without any the
#                                  stage's line of tools/ci/packages.txt
#                                  ("all": every line's)
#   ci_native_build DIR [TARGET...] sets $NATIVE to a native Release build
#                                  of the library and the command (warnings
#                                  as errors, compile_commands.json): the
#                                  build test-all.sh shares
#                                  ($VELTRANE_CI_BUILD) when there is one,
#                                  else DIR, configured and built here
#   pass TEXT, fail TEXT           print a result line and count it in
#                                  $passed and $failed

# ci_stage_packages STAGE: the packages of the stage's line ("all": of every
# line), one a line.
ci_stage_packages() {
  local list=tools/ci/packages.txt
  [[ -f $list ]] || { echo "ci: $list is missing" >&2; return 1; }
  if [[ $1 == all ]]; then
    sed -n 's/^[a-z0-9-]*: *//p' "$list" | tr ' ' '\n' | sed '/^$/d' | sort -u
  else
    grep -q "^$1:" "$list" || { echo "ci: no line for stage $1 in $list" >&2; return 1; }
    sed -n "s/^$1: *//p" "$list" | tr ' ' '\n' | sed '/^$/d'
  fi
}

ci_packages() {
  local stage=$1 pkg alt have
  shift
  local wanted=("$@")
  if ((${#wanted[@]} == 0)); then
    mapfile -t wanted < <(ci_stage_packages "$stage") || return 1
    ((${#wanted[@]})) || return 1
  fi
  local need=()
  for pkg in "${wanted[@]}"; do
    have=0
    for alt in ${pkg//|/ }; do
      dpkg-query -W -f='${Status}' "$alt" 2>/dev/null | grep -q 'install ok installed' && { have=1; break; }
    done
    ((have)) || need+=("${pkg%%|*}")
  done
  ((${#need[@]})) || return 0
  echo "$stage: installing packages (missing: ${need[*]})"
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${need[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  # Another apt run on the machine holds the lock for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

ci_native_build() {
  local dir=$1
  shift
  if [[ -n ${VELTRANE_CI_BUILD:-} ]]; then
    if [[ -f $VELTRANE_CI_BUILD/libveltrane.so && -f $VELTRANE_CI_BUILD/compile_commands.json ]]; then
      NATIVE=$VELTRANE_CI_BUILD
      echo "using the shared native build $NATIVE"
      return 0
    fi
    echo "ci: VELTRANE_CI_BUILD=$VELTRANE_CI_BUILD holds no finished build" >&2
    return 1
  fi
  mkdir -p "$dir"
  cmake -S "$PWD" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_WERROR=ON \
    -DVELTRANE_BUILD_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  ninja -C "$dir" "$@" >"$dir/build.log" 2>&1 || { tail -n 60 "$dir/build.log"; return 1; }
  NATIVE=$dir
}

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
