#!/usr/bin/python3
"""The bot's games spread over a Dask cluster: the same summary lines as one `reef-sim bot`.

    tools/levels/cluster_table.py [--scheduler ADDRESS] --reef-sim PATH --levels LIST
        --games G --policy random|greedy|lookahead [--seed S] [--shard-games N]
        [--resources DIR] [--ship] [--workers W]

Each level's games (seeds S, S+1, ..., as `reef-sim bot --seed S` plays them) are cut into shards
of N games; each shard is one `reef-sim bot ... --games-out FILE` process on a worker of the
scheduler at ADDRESS, and its per-game lines come back to be merged. For each level the line
`reef-sim bot --level L --games G --policy P --seed S` prints on one machine is printed, computed
from the games, so it is identical whatever the number of workers, the order shards finish in,
or a worker lost mid-run (Dask runs its shards again elsewhere). LIST is `all`, a list `10,40`,
a range `1-20`, or a mix `1-5,40`.

Every worker needs the reef-sim binary at PATH and the game's resources: at DIR (given to
reef-sim as --resources) or where that binary finds its own; with --ship the resources are sent
from here instead, once per worker. Without --scheduler a local cluster of W worker processes
(default: one per core) is started on this machine. A progress bar goes to standard error.
"""
import argparse
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

LEVEL_COUNT = 80
LONG_MAX = 2 ** 63 - 1
HERE = os.path.dirname(os.path.abspath(__file__))


def parse_levels(text):
    """`all`, `10,40`, `1-20`, or a mix: the level numbers, in the order given, each once."""
    if text == "all":
        return list(range(1, LEVEL_COUNT + 1))
    levels = []
    for part in text.split(","):
        lo, sep, hi = part.strip().partition("-")
        try:
            first, last = int(lo), int(hi) if sep else int(lo)
        except ValueError:
            raise ValueError("--levels: '%s' is not a level, a list or a range" % part)
        if first < 1 or last > LEVEL_COUNT or first > last:
            raise ValueError("--levels: '%s' is not within 1-%d" % (part, LEVEL_COUNT))
        levels += [n for n in range(first, last + 1) if n not in levels]
    return levels


def shards(levels, games, size, seed):
    """(level, seed of the shard's first game, games in it) for every shard."""
    return [(level, seed + first, min(size, games - first)) for level in levels for first in range(0, games, size)]


def summary_line(level, games):
    """The line `reef-sim bot` prints for one level (bot::LevelSummary::line), from its games."""
    wins = sum(1 for g in games if g["won"])
    moves = sum(g["movesleft"] for g in games if g["won"])
    stars = [0, 0, 0, 0]
    for g in games:
        stars[min(max(g["stars"], 0), 3)] += 1
    n = len(games)
    line = "level %d games %d wins %d winrate %.2f movesleft %.1f stars %d %d %d %d" % (
        level, n, wins, wins / n if n else 0.0, moves / wins if wins else 0.0, *stars)
    abnormal = sum(g["abnormal"] for g in games)
    return line + (" abnormal %d" % abnormal if abnormal else "")


def resources_archive(directory):
    """The resources as a gzipped tar, and its digest (the name of the worker's copy)."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as tar:
        tar.add(directory, arcname="resources")
    data = buffer.getvalue()
    return data, hashlib.sha256(data).hexdigest()[:16]


def shipped_resources(archive):
    """On a worker: the shipped resources unpacked once into its temporary folder."""
    data, digest = archive
    target = os.path.join(tempfile.gettempdir(), "reef-resources-" + digest)
    if not os.path.isdir(target):
        unpacking = tempfile.mkdtemp(prefix="reef-resources-", dir=tempfile.gettempdir())
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
            if hasattr(tarfile, "data_filter"):
                tar.extractall(unpacking, filter="data")
            else:
                tar.extractall(unpacking)
        try:
            os.rename(os.path.join(unpacking, "resources"), target)
        except OSError:
            pass  # another process of this machine unpacked it first
        shutil.rmtree(unpacking, ignore_errors=True)
    return target


def play_shard(reef_sim, policy, level, seed, games, resources=None, archive=None):
    """On a worker: one reef-sim bot process for the shard; its games as dicts, in seed order."""
    if archive is not None:
        resources = shipped_resources(archive)
    with tempfile.TemporaryDirectory(prefix="reef-shard-") as tmp:
        out = os.path.join(tmp, "games.jsonl")
        args = [reef_sim]
        if resources:
            args += ["--resources", resources]
        args += ["bot", "--level", str(level), "--games", str(games), "--policy", policy, "--seed", str(seed),
                 "--workers", "1", "--games-out", out]
        done = subprocess.run(args, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("%s exited with %d: %s" % (" ".join(args), done.returncode, done.stderr.strip()[-500:]))
        with open(out) as f:
            played = [json.loads(line) for line in f if line.strip()]
    if len(played) != games or any(g["level"] != level for g in played):
        raise RuntimeError("shard of level %d from seed %d: %d games back, %d asked" % (level, seed, len(played), games))
    return played


def progress(done, total, started, stream=sys.stderr):
    width = 40
    filled = width * done // total if total else width
    stream.write("\r[%s%s] %d/%d shards, %.0f s" % ("#" * filled, "." * (width - filled), done, total,
                                                   time.monotonic() - started))
    if done == total:
        stream.write("\n")
    stream.flush()


def play(client, reef_sim, levels, games, policy, seed=1, shard_games=25, resources=None, ship=False, show=True):
    """The summary line of each level, in the order of `levels`, from games played on `client`."""
    from distributed import as_completed

    if games < 1:
        raise ValueError("--games must be at least 1")
    if seed < 0 or seed + games - 1 > LONG_MAX:
        raise ValueError("--seed: the games' seeds must lie within 0-%d" % LONG_MAX)
    if __name__ != "__main__":
        # Imported (difficulty_table, the tests): the workers need this module to run its shards.
        client.upload_file(os.path.abspath(__file__))
    archive = None
    if ship:
        archive = client.scatter(resources_archive(resources or os.path.join(HERE, "..", "..", "resources")),
                                 broadcast=True)
    work = shards(levels, games, max(1, shard_games), seed)
    futures = {}
    for level, first, count in work:
        key = "reef-shard-%s-%d-%d-%d" % (policy, level, first, count)
        futures[client.submit(play_shard, reef_sim, policy, level, first, count,
                              None if ship else resources, archive, key=key, pure=False, retries=2)] = (level, first)
    played = {level: {} for level in levels}
    started = time.monotonic()
    done = 0
    if show:
        progress(0, len(futures), started)
    for future in as_completed(futures):
        level, first = futures[future]
        played[level][first] = future.result()
        done += 1
        if show:
            progress(done, len(futures), started)
    lines = []
    for level in levels:
        merged = [g for first in sorted(played[level]) for g in played[level][first]]
        lines.append(summary_line(level, merged))
        stuck = sum(1 for g in merged if g["stuck"])
        if stuck:
            sys.stderr.write("cluster: level %d: %d game(s) stopped with the board not answering\n" % (level, stuck))
    return lines


def connect(scheduler, workers):
    """A client of the scheduler at `scheduler`, or of a local cluster of `workers` processes."""
    try:
        from distributed import Client, LocalCluster
    except ImportError:
        sys.exit("cluster_table: Dask's distributed scheduler is not installed (Debian: python3-distributed)")
    if scheduler:
        return Client(scheduler)
    cluster = LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1, processes=True,
                           dashboard_address=None)
    return Client(cluster)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="the Dask scheduler's address (default: a local cluster)")
    parser.add_argument("--reef-sim", required=True, help="the reef-sim binary, at this path on every worker")
    parser.add_argument("--levels", required=True, help="all, a list 10,40 or a range 1-20")
    parser.add_argument("--games", type=int, required=True, help="games per level")
    parser.add_argument("--policy", choices=("random", "greedy", "lookahead"), default="greedy")
    parser.add_argument("--seed", type=int, default=1, help="the first game's seed, as reef-sim bot's --seed")
    parser.add_argument("--shard-games", type=int, default=25, help="games per shard (default 25)")
    parser.add_argument("--resources", help="the resources' folder on the workers (or here, with --ship)")
    parser.add_argument("--ship", action="store_true", help="send the resources to the workers")
    parser.add_argument("--workers", type=int, default=0, help="a local cluster's worker processes")
    args = parser.parse_args()
    try:
        levels = parse_levels(args.levels)
    except ValueError as e:
        parser.error(str(e))
    started = time.monotonic()
    with connect(args.scheduler, args.workers) as client:
        lines = play(client, os.path.abspath(args.reef_sim) if not args.scheduler else args.reef_sim, levels,
                     args.games, args.policy, args.seed, args.shard_games, args.resources, args.ship)
    for line in lines:
        print(line)
    if len(levels) > 1:
        print("levels %d games %d seconds %.1f" % (len(levels), len(levels) * args.games, time.monotonic() - started))


if __name__ == "__main__":
    main()
