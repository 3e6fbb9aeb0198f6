#!/usr/bin/python3
"""The bot's table on a real Dask cluster: a scheduler and two workers, each its own process on
127.0.0.1, give the summary lines one reef-sim process gives, also when a worker is killed while
its shards run.

    tests/cluster/test_cluster_table.py REEF_SIM

Exits 77 (skipped) with a message where Dask's distributed scheduler is not installed.
"""
import os
import signal
import socket
import subprocess
import sys
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))

try:
    import distributed  # noqa: F401
except ImportError:
    print("cluster tests: SKIPPED: Dask's distributed scheduler is not installed (Debian: python3-distributed)")
    sys.exit(77)

import cluster_table  # noqa: E402

REEF_SIM = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tools", "sim", "reef-sim")
RESOURCES = os.path.join(ROOT, "resources")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def one_machine(levels, games, policy):
    args = [REEF_SIM, "--resources", RESOURCES, "bot", "--games", str(games), "--policy", policy, "--workers", "2"]
    for n in levels:
        args += ["--level", str(n)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if line.startswith("level ")]


class Cluster:
    """A scheduler and `workers` worker processes (no nanny, so a killed worker stays dead)."""

    def __init__(self, workers):
        self.port = free_port()
        self.address = "tcp://127.0.0.1:%d" % self.port
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.scheduler = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                           "--port", str(self.port), "--dashboard-address", ":0"], **quiet)
        self.workers = [subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker", self.address,
                                          "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                                          "--dashboard-address", ":0"], **quiet) for _ in range(workers)]

    def client(self, workers):
        from distributed import Client
        client = Client(self.address, timeout=60)
        client.wait_for_workers(workers, timeout=60)
        return client

    def stop(self):
        for p in self.workers + [self.scheduler]:
            if p.poll() is None:
                p.kill()
            p.wait()


class ClusterTableTest(unittest.TestCase):
    def setUp(self):
        self.cluster = Cluster(2)
        self.addCleanup(self.cluster.stop)

    def test_two_workers_give_one_machines_lines(self):
        # The command line, as a designer runs it: shards of 3 games finish in any order.
        out = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "levels", "cluster_table.py"),
                              "--scheduler", self.cluster.address, "--reef-sim", REEF_SIM, "--resources", RESOURCES,
                              "--levels", "4,10", "--games", "20", "--policy", "greedy", "--shard-games", "3"],
                             capture_output=True, text=True, timeout=300)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = [line for line in out.stdout.splitlines() if line.startswith("level ")]
        self.assertEqual(lines, one_machine([4, 10], 20, "greedy"))
        self.assertIn("14/14 shards", out.stderr)   # 7 shards a level

    def test_a_worker_killed_while_its_shards_run_changes_nothing(self):
        client = self.cluster.client(2)
        self.addCleanup(client.close)
        victim_pid = self.cluster.workers[0].pid
        victim = next(addr for addr, pid in client.run(os.getpid).items() if pid == victim_pid)
        killed = []

        def kill_when_busy():
            # The first moment the victim is running a shard, it dies with it.
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                if client.processing(workers=[victim]).get(victim):
                    os.kill(victim_pid, signal.SIGKILL)
                    killed.append(True)
                    return
                time.sleep(0.01)

        import threading
        watcher = threading.Thread(target=kill_when_busy)
        watcher.start()
        # One game a shard: many short tasks, so the victim has one running when it is killed.
        lines = cluster_table.play(client, REEF_SIM, [10, 20], 16, "greedy", shard_games=1, resources=RESOURCES,
                                   show=False)
        watcher.join()
        self.assertTrue(killed, "the worker never ran a shard")
        self.assertEqual(self.cluster.workers[0].wait(timeout=30), -signal.SIGKILL)
        self.assertEqual(lines, one_machine([10, 20], 16, "greedy"))


class PartsTest(unittest.TestCase):
    def test_levels_and_shards(self):
        cases = [("all", list(range(1, 81))), ("10,40", [10, 40]), ("1-3", [1, 2, 3]), ("1-3,2,7", [1, 2, 3, 7])]
        for text, levels in cases:
            self.assertEqual(cluster_table.parse_levels(text), levels, text)
        for bad in ("0", "81", "3-1", "x", "1-", ""):
            with self.assertRaises(ValueError, msg=bad):
                cluster_table.parse_levels(bad)
        self.assertEqual(cluster_table.shards([5], 7, 3, 10), [(5, 10, 3), (5, 13, 3), (5, 16, 1)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
