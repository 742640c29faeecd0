#!/usr/bin/env bash
# The version is written once, in CMakeLists.txt (project(... VERSION ...)),
# which gives it to the library's SONAME, the command and the CMake and
# pkg-config packages. The Python and R packages must state the same:
# python/pyproject.toml, python/veltrane/__init__.py (__version__) and
# r/DESCRIPTION, and so must VELTRANE_VERSION in include/veltrane_rules.h,
# which veltrane_version() returns. (tools/ci/install.sh reads it from the
# build.)
#   version.sh <repository root> <the project's version>
set -euo pipefail
root=$1
want=$2
failed=0
same() {  # same <file> <what the file says>
  if [[ $2 == "$want" ]]; then
    echo "PASS: $1 says $2"
  else
    echo "FAIL: $1 says '${2}', CMakeLists.txt $want"
    failed=$((failed + 1))
  fi
}
same python/pyproject.toml "$(sed -n 's/^version *= *"\(.*\)"$/\1/p' "$root/python/pyproject.toml")"
same python/veltrane/__init__.py "$(sed -n 's/^__version__ *= *"\(.*\)"$/\1/p' "$root/python/veltrane/__init__.py")"
same r/DESCRIPTION "$(sed -n 's/^Version: *//p' "$root/r/DESCRIPTION")"
same include/veltrane_rules.h "$(sed -n 's/^#define VELTRANE_VERSION "\(.*\)"$/\1/p' "$root/include/veltrane_rules.h")"
((failed == 0))
