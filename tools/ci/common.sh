# What the CI stages share; each stage script sources it after changing to
# the repository root.
#
#   ci_packages STAGE PACKAGE...   installs those of the Debian packages
#                                  that are not installed yet (one apt run)
#   pass TEXT, fail TEXT           print a result line and count it in
#                                  $passed and $failed

ci_packages() {
  local stage=$1 pkg
  shift
  local need=()
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  ((${#need[@]})) || return 0
  echo "$stage: installing packages (missing: ${need[*]})"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
