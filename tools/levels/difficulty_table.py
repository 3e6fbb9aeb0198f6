#!/usr/bin/python3
"""Writes the difficulty table of docs/levels.md and the plot of the three policies' win rates
(docs/levels-winrates.svg) from `reef-sim bot` runs of the random, greedy and lookahead players.

    python3 tools/levels/difficulty_table.py [--scheduler ADDRESS] REEF_SIM [GAMES [LOOKAHEAD_GAMES]] > table.md

Random and greedy play GAMES games (default 1,000) on every level. Lookahead costs a forked copy
of the game per candidate swap and sample, so it plays GAMES games on the levels where skill is
measured (level 10 on, greedy below 0.6) and LOOKAHEAD_GAMES (default GAMES) on the others.
Each run's bot output is kept in RUNS_DIR (REEF_RUNS, default build/levels-runs), so that the
table and the plot can be written again from the same games, or a long run taken up where it
stopped, with REEF_REUSE=1.
REEF_WORKERS sets the bot's worker processes (default 6: the machine is shared). With --scheduler
the games are played on the Dask cluster at ADDRESS instead (tools/levels/cluster_table.py; every
worker needs REEF_SIM at that path and the resources, or --ship sends them), with the same figures.
"""
import argparse
import math
import os
import re
import subprocess
import sys

import cluster_table
import make_levels

LINE = re.compile(r"level (\d+) games (\d+) wins (\d+) winrate ([\d.]+) movesleft ([\d.]+) stars (\d+) (\d+) (\d+) (\d+)")
NAMES = {"a": "1", "b": "2", "c": "3", "d": "4", "e": "5", "f": "6", "g": "9", "h": "11", "i": "12"}
SKILL_BELOW = 0.6
HERE = os.path.dirname(os.path.abspath(__file__))


def parse(text):
    rows = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if m:
            rows[int(m.group(1))] = [int(m.group(2)), int(m.group(3)), float(m.group(5))] + [int(m.group(i)) for i in range(6, 10)]
    return rows


def run(sim, policy, levels, games, runs, name, cluster=None):
    path = os.path.join(runs, name + ".txt")
    if os.environ.get("REEF_REUSE") and os.path.exists(path):
        with open(path) as f:
            return parse(f.read())
    if cluster:
        client, ship = cluster
        out = "\n".join(cluster_table.play(client, sim, levels, games, policy, seed=1, ship=ship)) + "\n"
    else:
        args = [sim, "bot", "--games", str(games), "--policy", policy, "--seed", "1",
                "--workers", os.environ.get("REEF_WORKERS", "6")]
        for n in levels:
            args += ["--level", str(n)]
        out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    with open(path, "w") as f:
        f.write(out)
    return parse(out)


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = wins / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, centre - half), min(1.0, centre + half)


def rate(row):
    return row[1] / row[0] if row[0] else 0.0


def plot(path, rates):
    """An SVG line chart: win rate (0 to 1) over the levels, one line per policy, the episodes
    marked by vertical bands."""
    w, h, left, right, top, bottom = 960, 360, 50, 130, 20, 40
    levels = sorted(rates["greedy"])
    x = lambda n: left + (n - 1) * (w - left - right) / (len(levels) - 1)
    y = lambda r: top + (1 - r) * (h - top - bottom)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="12">' % (w, h),
           '<rect width="100%" height="100%" fill="white"/>']
    for i, (first, _) in enumerate(make_levels.EPISODES):
        if i % 2 == 0:
            out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="#f0f0f0"/>' % (
                x(first) - 0.5 * (x(2) - x(1)), top, 10 * (x(2) - x(1)), h - top - bottom))
    for r in (0, 0.2, 0.4, 0.5, 0.6, 0.8, 1.0):
        out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="%s" stroke-dasharray="%s"/>' % (
            left, w - right, y(r), y(r), "#999" if r in (0.2, 0.5, 0.6) else "#ddd", "4 3" if r in (0.2, 0.5, 0.6) else ""))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%.1f</text>' % (left - 6, y(r) + 4, r))
    for n in range(10, 81, 10):
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(n), h - bottom + 16, n))
    out.append('<text x="%.1f" y="%d" text-anchor="middle">level</text>' % ((left + w - right) / 2, h - 6))
    colours = {"random": "#999999", "greedy": "#1f77b4", "lookahead": "#d62728"}
    for i, policy in enumerate(("random", "greedy", "lookahead")):
        points = " ".join("%.1f,%.1f" % (x(n), y(rates[policy][n])) for n in levels if n in rates[policy])
        out.append('<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>' % (colours[policy], points))
        out.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2"/>' % (
            w - right + 12, w - right + 32, top + 20 + 20 * i, top + 20 + 20 * i, colours[policy]))
        out.append('<text x="%d" y="%d">%s</text>' % (w - right + 38, top + 24 + 20 * i, policy))
    out.append('</svg>')
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="play the games on the Dask cluster at this address")
    parser.add_argument("--ship", action="store_true", help="send the resources to the cluster's workers")
    parser.add_argument("sim", metavar="REEF_SIM")
    parser.add_argument("games", metavar="GAMES", type=int, nargs="?", default=1000)
    parser.add_argument("lookahead_games", metavar="LOOKAHEAD_GAMES", type=int, nargs="?")
    args = parser.parse_args()
    sim, games = args.sim, args.games
    lookahead_games = args.lookahead_games or games
    runs = os.environ.get("REEF_RUNS", "build/levels-runs")
    os.makedirs(runs, exist_ok=True)
    cluster = (cluster_table.connect(args.scheduler, 0), args.ship) if args.scheduler else None
    levels = sorted(make_levels.LEVELS)
    greedy = run(sim, "greedy", levels, games, runs, "greedy", cluster)
    random_ = run(sim, "random", levels, games, runs, "random", cluster)
    skill = [n for n in levels if n >= 10 and rate(greedy[n]) < SKILL_BELOW]
    lookahead = run(sim, "lookahead", skill, games, runs, "lookahead-skill", cluster)
    # The other levels episode by episode: a long run can be taken up again with REEF_REUSE.
    for e, (first, _) in enumerate(make_levels.EPISODES):
        rest = [n for n in levels if first <= n < first + 10 and n not in skill]
        if rest:
            lookahead.update(run(sim, "lookahead", rest, lookahead_games, runs, "lookahead-episode%d" % (e + 1), cluster))
    rates = {"random": {n: rate(random_[n]) for n in levels}, "greedy": {n: rate(greedy[n]) for n in levels},
             "lookahead": {n: rate(lookahead[n]) for n in levels}}
    plot(os.path.join(HERE, "..", "..", "docs", "levels-winrates.svg"), rates)

    episode = {first: what for first, what in make_levels.EPISODES}
    print("| level | goals | moves | introduces | random | greedy (95 %) | lookahead (95 %, games) | "
          "moves left (greedy) | stars 0/1/2/3 (greedy) |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in levels:
        lv = make_levels.LEVELS[n]
        goals = ", ".join("%s × kind %s" % (v, NAMES[k]) for k, v in lv["goals"])
        moves = lv["moves"]
        g, r, a = greedy[n], random_[n], lookahead[n]
        gl, gh = wilson(g[1], g[0])
        al, ah = wilson(a[1], a[0])
        what = lv["teaches"] or "–"
        if n in episode:
            what = "**episode: %s**; %s" % (episode[n], what) if lv["teaches"] else "**episode: %s**" % episode[n]
        print("| %d | %s | %d | %s | %.2f | %.2f (%.2f–%.2f) | %.2f (%.2f–%.2f, %d) | %.1f | %d/%d/%d/%d |" % (
            n, goals, moves, what, rate(r), rate(g), gl, gh, rate(a), al, ah, a[0], g[2], *g[3:7]))
    print()
    # The curve's rules, checked on these figures.
    g = rates["greedy"]
    left = [greedy[n][2] for n in levels if n >= 4]
    print("- levels 1–9, greedy at least 0.9: lowest %.2f (level %d)" % min((g[n], n) for n in levels if n <= 9))
    print("- greedy never below 0.2: lowest %.2f (level %d)" % min((g[n], n) for n in levels))
    pairs = [n for n in levels if n > 1 and g[n] < 0.5 and g[n - 1] < 0.5]
    print("- two levels in a row below 0.5 (greedy): %s" % (", ".join("%d–%d" % (n - 1, n) for n in pairs) or "none"))
    print("- from level 10 on, greedy below 0.6: %s" % ", ".join(
        "%d (random %.2f, greedy %.2f, lookahead %.2f, gain %+.2f)" % (
            n, rates["random"][n], g[n], rates["lookahead"][n], rates["lookahead"][n] - g[n]) for n in skill))
    print("- moves left by a greedy win, levels 4–80: mean %.2f" % (sum(left) / len(left)))
    gains = [rates["lookahead"][n] - g[n] for n in levels]
    print("- lookahead over greedy, all levels: mean gain %+.2f" % (sum(gains) / len(gains)))


if __name__ == "__main__":
    main()
