#!/usr/bin/env bash
# No target a consumer links, or whose objects the libraries are made of,
# offers src/ to its users: the include directories each passes on
# (INTERFACE_INCLUDE_DIRECTORIES, as the build evaluates them) are checked
# for src/ and anything under it. The internal targets, whose users are the
# tests and benchmarks, are not given here.
#   public-includes.sh <src dir> <target>=<dir>[:<dir>...] ...
set -euo pipefail
src=$(cd "$1" && pwd -P)
shift
failed=0
for arg in "$@"; do
  target=${arg%%=*}
  bad=()
  IFS=':' read -ra dirs <<<"${arg#*=}"
  for dir in "${dirs[@]}"; do
    [[ -n $dir ]] || continue
    real=$(cd "$dir" 2>/dev/null && pwd -P || echo "$dir")
    [[ $real == "$src" || $real == "$src"/* ]] && bad+=("$dir")
  done
  if ((${#bad[@]})); then
    echo "FAIL: $target passes src/ on to its users: ${bad[*]}"
    failed=$((failed + 1))
  else
    echo "PASS: $target passes on: ${arg#*=}"
  fi
done
((failed == 0))
