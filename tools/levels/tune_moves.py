#!/usr/bin/env python3
"""Tunes each level's moves so that the greedy bot's win rate meets the difficulty curve, by
bisection over the moves (the win rate grows with them). Prints each level's tuned moves, to be
set as the first value of its L(...) in make_levels.py, and leaves the tuned files in RESOURCES.

    python3 tools/levels/tune_moves.py REEF_SIM RESOURCES [GAMES [LEVEL,LEVEL,...]]

REEF_WORKERS sets the bot's worker processes (default 6: the machine is shared).
"""
import os
import re
import subprocess
import sys

import make_levels

# Place in an episode of ten (1 to 10) -> the greedy win rate aimed at: an easy opener, a climb,
# the hard level ninth, and a breather to close the episode.
CLIMB = {1: 0.95, 2: 0.92, 3: 0.88, 4: 0.84, 5: 0.80, 6: 0.76, 7: 0.72, 8: 0.68, 9: 0.42, 10: 0.75}


def target(level):
    """The greedy win rate a level aims at. The first episode stays easy until its last level,
    which is its hard one."""
    if level <= 9:
        return 0.96
    if level == 10:
        return 0.45
    return CLIMB[(level - 1) % 10 + 1]


def rates(sim, resources, levels, games):
    args = [sim, "--resources", resources, "bot", "--games", str(games), "--seed", "100000",
            "--workers", os.environ.get("REEF_WORKERS", "6")]
    for n in levels:
        args += ["--level", str(n)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"level (\d+) games \d+ wins (\d+) winrate ([\d.]+)", line)
        if m:
            found[int(m.group(1))] = int(m.group(2)) / games
    return found


def set_moves(moves):
    for n, m in moves.items():
        make_levels.LEVELS[n]["moves"] = m


def main():
    sim, resources = sys.argv[1], sys.argv[2]
    games = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    fixed = {1, 2, 3}   # the tutorials keep their moves
    tabled = {n: lv["moves"] for n, lv in make_levels.LEVELS.items()}
    moves = dict(tabled)
    lo = {n: 4 for n in moves}      # moves known too few
    hi = {n: 80 for n in moves}     # moves known enough
    best = {}
    only = [int(n) for n in sys.argv[4].split(",")] if len(sys.argv) > 4 else None
    todo = [n for n in sorted(moves) if n not in fixed and (only is None or n in only)]
    while todo:
        set_moves(moves)
        make_levels.write(resources)
        got = rates(sim, resources, todo, games)
        nxt = []
        for n in todo:
            r = got.get(n, 0.0)
            t = target(n)
            if n not in best or abs(r - t) < abs(best[n][1] - t):
                best[n] = (moves[n], r)
            if r >= t:
                hi[n] = min(hi[n], moves[n])
            else:
                lo[n] = max(lo[n], moves[n])
            if hi[n] - lo[n] <= 1:
                moves[n] = hi[n] if hi[n] < 80 else best[n][0]
                continue
            moves[n] = (lo[n] + hi[n]) // 2
            nxt.append(n)
        print("round: %d levels left" % len(nxt), file=sys.stderr, flush=True)
        todo = nxt
    set_moves(moves)
    make_levels.write(resources)
    for n in sorted(moves):
        print("level %d moves %d%s" % (n, moves[n], "" if moves[n] == tabled[n] else " (was %d)" % tabled[n]))


if __name__ == "__main__":
    main()
