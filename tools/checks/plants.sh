# What the planted-break tests share (sourced): a scratch folder, removed at
# exit, and counted expectations.
#   expect <text> <status> <output part> <command...>
#       runs the command; it must end with that status and print that part
#   plants_done <what>
#       prints "<what>: N passed, M failed" and fails if any failed
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0
expect() {
  local text=$1 want=$2 part=$3 status=0 out
  shift 3
  out=$("$@" 2>&1) || status=$?
  if [[ $status -eq $want && $out == *"$part"* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $text: status $status (expected $want), output:"
    echo "$out" | tail -20
  fi
}
plants_done() {
  echo "$1: $passed passed, $failed failed"
  ((failed == 0))
}
