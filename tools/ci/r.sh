#!/usr/bin/env bash
# CI stage: the R package.
#
# Installs R from Debian (r-base-dev, r-cran-testthat, r-cran-statmod),
# assembles the package from the library's sources and builds the tarball
# (tools/r-package.sh), runs R CMD check --no-manual on it (its testthat
# suite compares the drop-ins with statmod and with the references; it must
# run tests and skip none: tools/checks/testthat-summary.sh), installs
# it into a scratch library and makes calls from a fresh R process: a
# drop-in rule, and refused exponents (those the library's guard would stop
# on) that must be R errors naming the argument, not the end of the
# process. Last, the package's rules must be the same bits as those
# of libveltrane.so built by CMake (another optimisation level, the
# library's own flags; test-all.sh's build-ci/, or one made in
# build-r-package/cmake when run alone), called through the Python binding.
# Work folder: build-r-package/.
#
# Usage, from the repository root: bash tools/ci/r.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh
ROOT=$PWD
BUILD=$ROOT/build-r-package

# ---------------------------------------------------------------- packages
ci_packages r

rm -rf "$BUILD"
mkdir -p "$BUILD/lib"
version=$(sed -n 's/^Version: //p' "$ROOT/r/DESCRIPTION")
tarball=$BUILD/veltrane_$version.tar.gz

# ---------------------------------------------------------------- build
echo "r: assemble and R CMD build"
if bash "$ROOT/tools/r-package.sh" "$BUILD" >"$BUILD/build.log" 2>&1 && [[ -f $tarball ]]; then
  pass "R CMD build: $(basename "$tarball")"
else
  cat "$BUILD/build.log"
  fail "R CMD build"
  echo "r: $passed passed, $failed failed"
  exit 1
fi

# ---------------------------------------------------------------- check
echo "r: R CMD check --no-manual"
(cd "$BUILD" && R CMD check --no-manual "$tarball") >"$BUILD/check.log" 2>&1 || true
status=$(grep -E '^Status: ' "$BUILD/check.log" || echo "Status: none (check did not finish)")
if grep -qE '^Status: (OK|[0-9]+ NOTEs?)$' "$BUILD/check.log"; then
  pass "R CMD check: $status"
else
  sed -n '/\(WARNING\|ERROR\)$/,/^\* /p' "$BUILD/check.log" | head -80
  tail -n 40 "$BUILD/veltrane.Rcheck/tests/testthat.Rout.fail" 2>/dev/null || true
  fail "R CMD check: $status"
fi
# R CMD check's status is OK for a suite that ran no test or skipped them
# all; here every package the tests use is installed, so none may skip.
if summary=$(bash "$ROOT/tools/checks/testthat-summary.sh" "$BUILD/veltrane.Rcheck/tests/testthat.Rout"); then
  pass "${summary#PASS: }"
else
  echo "$summary"
  fail "testthat ran no test, skipped some or failed"
fi

# ---------------------------------------------------------------- install, fresh process
echo "r: R CMD INSTALL into $BUILD/lib"
if R CMD INSTALL -l "$BUILD/lib" "$tarball" >"$BUILD/install.log" 2>&1; then
  pass "R CMD INSTALL"
else
  tail -n 40 "$BUILD/install.log"
  fail "R CMD INSTALL"
fi

out=$(R_LIBS="$BUILD/lib" Rscript --vanilla -e '
  library(veltrane)
  r <- gauss.quad.prob(5, "normal", mu = 1, sigma = 2)
  stopifnot(identical(r$nodes[3], 1), abs(sum(r$weights) - 1) < 1e-15,
            abs(expect(function(x) x^2, r) - 5) < 1e-13)
  refused <- function(call) tryCatch({ call; "returned" }, error = function(e) conditionMessage(e))
  cat(sprintf("%.17g|%s|%s\n", r$nodes[5], refused(gauss_jacobi(2, -1)),
              refused(gauss.quad(3, "jacobi", alpha = 1, beta = -1))))' 2>&1) || true
echo "r: fresh process printed: $out"
if [[ $out == "6.71394"*"|'alpha' = -1: exponent is not a finite number above -1|'beta' = -1: "* ]]; then
  pass "fresh R process: gauss.quad.prob(5, \"normal\", 1, 2) and refused exponents as R errors"
else
  fail "fresh R process"
fi

# ---------------------------------------------------------------- same bits as the library
echo "r: libveltrane.so (CMake, Release) and the same rules through the Python binding"
if ci_native_build "$BUILD/cmake" >"$BUILD/cmake.log" 2>&1; then
  # The R side writes the requests (one "rule n alpha beta" line each, the
  # exponents in %a) and the bits of every node and weight, rule by rule.
  R_LIBS="$BUILD/lib" Rscript --vanilla -e '
    library(veltrane)
    out <- commandArgs(trailingOnly = TRUE)
    req <- character(0); bits <- numeric(0)
    for (n in c(0, 1, 2, 7, 50, 300)) for (ab in list(c(0, 0), c(0.5, -0.7), c(40, 3), c(-0.999, 0.3), c(1e4, 2))) {
      rules <- list(jacobi = gauss_jacobi(n, ab[1], ab[2]), radau_jacobi = gauss_radau_jacobi(n, ab[1], ab[2]),
                    lobatto_jacobi = gauss_lobatto_jacobi(n, ab[1], ab[2]), laguerre = gauss_laguerre(n, ab[2] + 0.5),
                    hermite = gauss_hermite(n, ab[1] + 0.25))
      a <- c(ab[1], ab[1], ab[1], ab[2] + 0.5, ab[1] + 0.25)
      req <- c(req, sprintf("%s %d %a %a", names(rules), as.integer(n), a, ab[2]))
      for (r in rules) bits <- c(bits, r$nodes, r$weights)
    }
    writeLines(req, out[1]); writeBin(bits, out[2])' "$BUILD/requests.txt" "$BUILD/r-bits.bin" 2>&1
  if VELTRANE_LIBRARY="$NATIVE/libveltrane.so" PYTHONPATH="$ROOT/python" /usr/bin/python3 - \
       "$BUILD/requests.txt" "$BUILD/r-bits.bin" <<'PY'
import struct, sys
import veltrane
mine = []
for line in open(sys.argv[1]):
    rule, n, a, b = line.split()
    n, a, b = int(n), float.fromhex(a), float.fromhex(b)
    if rule in ("laguerre", "hermite"):
        x, w = getattr(veltrane, rule)(n, a)
    else:
        x, w = getattr(veltrane, rule)(n, a, b)
    mine += list(x) + list(w)
data = open(sys.argv[2], "rb").read()
theirs = struct.unpack("<%dd" % (len(data) // 8), data)
same = len(mine) == len(theirs) and all(struct.pack("<d", p) == struct.pack("<d", q) for p, q in zip(mine, theirs))
print("r: %d doubles of %d rules compared: %s" % (len(mine), sum(1 for _ in open(sys.argv[1])),
                                                  "identical" if same else "DIFFERENT"))
sys.exit(0 if same else 1)
PY
  then
    pass "the package's rules are libveltrane.so's bits"
  else
    fail "the package's rules differ from libveltrane.so's"
  fi
else
  tail -n 30 "$BUILD/cmake.log"
  fail "CMake build of libveltrane.so"
fi

echo "r: $passed passed, $failed failed"
((failed == 0))
