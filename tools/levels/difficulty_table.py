#!/usr/bin/env python3
"""Writes the difficulty table of docs/levels.md from `reef-sim bot` runs of both policies.

    python3 tools/levels/difficulty_table.py REEF_SIM [GAMES] > table.md
"""
import math
import re
import subprocess
import sys

import make_levels

LINE = re.compile(r"level (\d+) games (\d+) wins (\d+) winrate ([\d.]+) movesleft ([\d.]+) stars (\d+) (\d+) (\d+) (\d+)")
NAMES = {"a": "1", "b": "2", "c": "3", "d": "4", "e": "5", "f": "6", "g": "9", "h": "11", "i": "12"}


def run(sim, policy, games):
    out = subprocess.run([sim, "bot", "--level", "all", "--games", str(games), "--policy", policy, "--seed", "1"],
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            rows[int(m.group(1))] = [int(m.group(2)), int(m.group(3)), float(m.group(5))] + [int(m.group(i)) for i in range(6, 10)]
        elif line.startswith("levels"):
            rows["total"] = line
    return rows


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = wins / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, centre - half), min(1.0, centre + half)


def main():
    sim = sys.argv[1]
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    greedy = run(sim, "greedy", games)
    random_ = run(sim, "random", games)
    print("| level | goals | moves | introduces | greedy win rate (95 %) | random win rate (95 %) | "
          "moves left (greedy) | stars 0/1/2/3 (greedy) |")
    print("|---|---|---|---|---|---|---|---|")
    for n in sorted(make_levels.LEVELS):
        lv = make_levels.LEVELS[n]
        goals = ", ".join("%s × kind %s" % (v, NAMES[k]) for k, v in lv["goals"])
        moves = make_levels.MOVES.get(n, lv["moves"])
        g, r = greedy[n], random_[n]
        gl, gh = wilson(g[1], g[0])
        rl, rh = wilson(r[1], r[0])
        print("| %d | %s | %d | %s | %.2f (%.2f–%.2f) | %.2f (%.2f–%.2f) | %.1f | %d/%d/%d/%d |" % (
            n, goals, moves, lv["teaches"] or "–", g[1] / g[0], gl, gh, r[1] / r[0], rl, rh, g[2], *g[3:7]))
    print()
    print("Greedy run: `%s`; random run: `%s`." % (greedy.get("total", ""), random_.get("total", "")))


if __name__ == "__main__":
    main()
