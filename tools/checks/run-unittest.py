#!/usr/bin/python3
"""Runs a unittest suite and fails unless it ran a test.

unittest itself (before Python 3.12) exits 0 after "Ran 0 tests": a suite
whose files are no longer found, or whose tests all skip, would pass. Here
the run fails when no test ran, that is when every test collected was
skipped or none was collected; with --no-skips, also when any test was
skipped (CI, where every optional module the tests use is installed).
Otherwise the exit status is unittest's: 0 when every test passed.

  run-unittest.py [--no-skips] START TOP
      START  the folder discovery starts in (test*.py files)
      TOP    the top-level folder the tests import from

The output is unittest's ("Ran N tests in ...", "OK" or "FAILED (...)"),
then one line: "unittest: N ran, M skipped" and the verdict.
"""

import argparse
import sys
import unittest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--no-skips", action="store_true", help="a skipped test fails the run")
    parser.add_argument("start")
    parser.add_argument("top")
    opts = parser.parse_args()
    suite = unittest.defaultTestLoader.discover(opts.start, top_level_dir=opts.top)
    result = unittest.TextTestRunner(verbosity=1).run(suite)
    skipped = len(result.skipped)
    ran = result.testsRun - skipped
    print(f"unittest: {ran} ran, {skipped} skipped")
    if ran == 0:
        print(f"FAILED: no test ran ({result.testsRun} collected in {opts.start}, {skipped} of them skipped)")
        return 1
    if opts.no_skips and skipped:
        for test, reason in result.skipped:
            print(f"skipped: {test.id()}: {reason}")
        print(f"FAILED: {skipped} tests skipped, and --no-skips allows none")
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
