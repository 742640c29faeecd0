"""veltrane.grids' evaluation of f: an executor's batches give the serial
run's bits (a process pool, a local Dask cluster of two worker processes),
progress reports, and a value that is not finite stops with its node."""

import concurrent.futures
import contextlib
import functools
import io
import sys
import unittest
import warnings

try:
    import numpy
    from veltrane import grids
except ImportError:
    numpy = None

try:
    import distributed
except ImportError:
    distributed = None


def model_laws():
    return [grids.beta(2.0, 5.0), grids.gamma(0.7, scale=2.0), grids.norm(1.0, 2.0)]


def integrand():
    """|x|, from numpy functions alone, so that it pickles by reference into
    any worker. Its values are arithmetic and a square root, the same bits
    whatever the batch: numpy's vector loops of exp or cos may take another
    path by the arrays' memory layout, which changes last bits even between
    two serial runs."""
    return functools.partial(numpy.linalg.norm, axis=1)


def bits(r):
    return tuple(float(v).hex() if isinstance(v, float) else v for v in r)


@unittest.skipIf(numpy is None, "numpy is needed")
class Executors(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", grids.GridWarning)
            cls.serial = grids.expect(integrand(), model_laws(), rtol=1e-9, max_evaluations=3000)

    def same(self, r, what):
        self.assertEqual(bits(r), bits(self.serial), what)

    def test_process_pool_any_batch(self):
        with concurrent.futures.ProcessPoolExecutor(2) as pool, warnings.catch_warnings():
            warnings.simplefilter("ignore", grids.GridWarning)
            for batch in (None, 1, 7, 100000):
                self.same(grids.expect(integrand(), model_laws(), rtol=1e-9, max_evaluations=3000, executor=pool,
                                       batch_size=batch), "batch_size=%r" % batch)

    @unittest.skipIf(distributed is None, "python3-distributed is not installed: no Dask cluster to test on")
    def test_dask_cluster_of_two_processes(self):
        with contextlib.ExitStack() as stack, warnings.catch_warnings():
            warnings.simplefilter("ignore")
            cluster = stack.enter_context(distributed.LocalCluster(n_workers=2, threads_per_worker=1,
                                                                   processes=True, host="127.0.0.1",
                                                                   dashboard_address=None))
            client = stack.enter_context(distributed.Client(cluster))
            self.assertEqual(len(client.scheduler_info()["workers"]), 2)
            r = grids.expect(integrand(), model_laws(), rtol=1e-9, max_evaluations=3000, executor=client.get_executor(),
                             batch_size=300)
        self.same(r, "Dask")

    def test_errors_from_a_batch_reach_the_caller(self):
        class Mine(Exception):
            pass

        def f(x):
            if x.shape[0] < 5:
                raise Mine("small batch")
            return x[:, 0]

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            with self.assertRaises(Mine):
                grids.expect(f, model_laws(), executor=pool, batch_size=4)
            with self.assertRaisesRegex(ValueError, r"f must return 4 values .* got shape \(3,\)"):
                grids.expect(lambda x: x[:3, 0], model_laws(), executor=pool, batch_size=4)
        with self.assertRaisesRegex(TypeError, "executor must be a concurrent.futures.Executor"):
            grids.expect(integrand(), model_laws(), executor=map)
        with self.assertRaisesRegex(ValueError, "batch_size must be a whole number of 1 or more, got 0"):
            grids.expect(integrand(), model_laws(), executor=concurrent.futures.ThreadPoolExecutor(1), batch_size=0)


    def test_interrupt_while_waiting_for_batches(self):
        # SIGINT while expect waits on a pool whose batches each take a
        # second: a KeyboardInterrupt at once, the batches not yet started
        # cancelled.
        import os
        import signal
        import threading
        import time
        started = []

        def slow(x):
            started.append(x.shape[0])
            time.sleep(1.0)
            return x[:, 0]

        with concurrent.futures.ThreadPoolExecutor(1) as pool:
            timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
            timer.start()
            t = time.monotonic()
            with self.assertRaises(KeyboardInterrupt):
                grids.expect(slow, [grids.norm()] * 3, executor=pool, batch_size=1)
            self.assertLess(time.monotonic() - t, 0.9)
        self.assertEqual(len(started), 1)  # the one running finished; the rest were cancelled
        self.assertIs(signal.getsignal(signal.SIGINT), signal.default_int_handler)


@unittest.skipIf(numpy is None, "numpy is needed")
class NonFinite(unittest.TestCase):
    def test_stops_at_once_naming_the_node(self):
        calls = []

        def f(x):
            calls.append(x.shape[0])
            v = x[:, 0] ** 4
            v[x[:, 0] < -1.5] = numpy.nan
            return v

        with self.assertRaises(ValueError) as caught:
            grids.expect(f, [grids.norm()] * 2, rule="gauss", adaptive=False)
        error = caught.exception
        self.assertEqual(len(calls), 3)  # levels 1, 2 have no node below -1.5; level 3 (-sqrt 3) stops
        self.assertRegex(str(error), r"expect: f returned nan at node \d+, x = \[-\d")
        self.assertTrue(error.node[0] < -1.5)
        with self.assertRaisesRegex(ValueError, r"f returned inf at node 0"):
            grids.expect(lambda x: 1 / (x[:, 0] - x[:, 0]), [grids.uniform()])


@unittest.skipIf(numpy is None, "numpy is needed")
class Progress(unittest.TestCase):
    def run_with(self, tqdm_module):
        saved = sys.modules.get("tqdm", "absent")
        sys.modules["tqdm"] = tqdm_module
        err = io.StringIO()
        try:
            with contextlib.redirect_stderr(err):
                r = grids.expect(lambda x: numpy.exp(x[:, 0]), [grids.norm()], rtol=1e-12, rule="gauss",
                                 adaptive=False, progress=True)
        finally:
            if saved == "absent":
                del sys.modules["tqdm"]
            else:
                sys.modules["tqdm"] = saved
        return r, err.getvalue()

    def test_lines_without_tqdm(self):
        r, text = self.run_with(None)  # None in sys.modules: import tqdm raises ImportError
        lines = text.splitlines()
        self.assertEqual(len(lines), r.steps)
        self.assertRegex(lines[0], r"^expect: level 1, 1 evaluations, estimate ")
        self.assertEqual(lines[-1], "expect: level %d, %d evaluations, estimate %.12g, error %.2g"
                         % (r.level, r.evaluations, r.value, r.error))

    def test_a_function_watches_and_stops(self):
        seen = []

        def watch(level, evaluations, estimate, error):
            seen.append((level, evaluations, estimate, error))
            return len(seen) < 4

        with self.assertWarnsRegex(grids.GridWarning, "the progress function returned False after"):
            r = grids.expect(lambda x: numpy.exp(x[:, 0]), [grids.norm()] * 2, rtol=1e-12, progress=watch)
        self.assertEqual((r.reason, r.converged, r.steps), ("stopped", False, 4))
        self.assertEqual(seen[-1], (r.level, r.evaluations, r.value, r.error))
        full = grids.expect(lambda x: numpy.exp(x[:, 0]), [grids.norm()] * 2, rtol=1e-12, progress=lambda **k: None)
        self.assertTrue(full.converged)  # None is not False: the run goes on

    def test_bar_with_tqdm(self):
        try:
            import tqdm
        except ImportError:
            self.skipTest("python3-tqdm is not installed")
        r, text = self.run_with(tqdm)
        self.assertIn("evaluations %d, estimate %.12g" % (r.evaluations, r.value), text)
        self.assertIn("%d/131072" % r.evaluations, text)
