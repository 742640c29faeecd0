"""Calls from several threads at once give the serial results, bit for bit.

ctypes releases the GIL around each call and the library keeps its solver
state on the caller's stack, so overlapping solves must not disturb each
other.  Each thread runs the requests in its own rotation, so that
different rules and counts overlap.
"""

import threading
import unittest

import veltrane

from .support import bits

THREADS = 8
ROUNDS = 25
REQUESTS = [
    ("jacobi", (25, 0.5, 1.5)),
    ("radau_jacobi", (20, -0.5, 0.0)),
    ("lobatto_jacobi", (18, 1.0, 2.0)),
    ("laguerre", (30, 0.5)),
    ("laguerre", (40, 2.5)),
    ("hermite", (31, 1.0)),
    ("hermite", (24, 0.0)),
    ("gauss_master", (22, 0.5, 0.5, 0)),
]


def run(name, args):
    nodes, weights = getattr(veltrane, name)(*args)
    return bits(nodes), bits(weights)


class Threads(unittest.TestCase):
    def test_concurrent_calls_match_serial_results(self):
        serial = [run(name, args) for name, args in REQUESTS]
        start = threading.Barrier(THREADS)
        mismatches, failures = [], []

        def worker(rotation):
            try:
                start.wait()
                for _ in range(ROUNDS):
                    for k in range(len(REQUESTS)):
                        i = (k + rotation) % len(REQUESTS)
                        if run(*REQUESTS[i]) != serial[i]:
                            mismatches.append((rotation, REQUESTS[i]))
            except BaseException as error:  # reported below, not lost in the thread
                failures.append(error)

        threads = [threading.Thread(target=worker, args=(t,)) for t in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertEqual(mismatches, [])


if __name__ == "__main__":
    unittest.main()
