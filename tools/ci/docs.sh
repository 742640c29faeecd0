#!/usr/bin/env bash
# CI stage: the documentation's runnable blocks.
#
# Runs every code block that README.md and docs/*.md mark as runnable
# (tools/run-doc-blocks.py: a <!-- runnable --> comment right before the
# block), in a scratch copy of the source tree, in document order; each
# block installs what it needs, as on a fresh Debian 12, and a block marked
# <!-- output --> must match what the block before it printed. The first
# failure fails the stage. The plain stage runs README's build and install
# commands on a minimal system; this one runs the rest as written.
#
# Usage, from the repository root: bash tools/ci/docs.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source tools/ci/common.sh

ci_packages docs

echo "docs: tools/run-doc-blocks.py"
if /usr/bin/python3 tools/run-doc-blocks.py; then
  pass "every runnable block of README.md and docs/*.md"
else
  fail "a runnable block of README.md or docs/*.md (above)"
fi
echo "$passed passed, $failed failed"
((failed == 0))
