#!/usr/bin/env python3
"""Plays levels as a new player would and measures the seconds in which no input is possible.

Each level starts from a fresh store with `goto level N`; the player taps a lesson card away, makes
the taught move (the swaps of the tutorials, the booster drag of a booster lesson), then the swap that makes the
longest run (the first from the bottom-left on a tie), until the won or lost dialog opens. After
each move the frames are stepped 0.05 s at a time until the board takes touches again or a result
dialog is open. Printed per level and seed: the wait before the first touch (entrance), the waits
between moves (cascades), the wait from the last move to the dialog (end: the show and the bonus
phase), and their sum. With --tap the player taps the screen as soon as "Tap to skip" shows.

    python3 tools/sim/no_input_seconds.py REEF_SIM [--resources DIR] [--seeds 1,2,3] [--tap] LEVEL...
"""
import subprocess
import sys

STEP = 0.05
# The taught moves: swaps of the tutorials, booster drags (booster, row, column) of the lessons.
TAUGHT = {
    1: ["swap 4 4 up"],
    2: ["swap 2 4 up", "swap 2 4 up"],
    3: ["swap 4 5 left"],
    4: ["drop 0 4 4"],
    5: ["drop 1 4 4"],
    6: ["drop 2 goal"],   # the potion works on a goal piece: the one nearest (4, 4)
    7: ["drop 3 4 4"],
}
RESULTS = ("SuccessLayer", "LoseLayer")


class Sim:
    def __init__(self, args):
        self.p = subprocess.Popen(args + ["run", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def do(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def ask(self, what, lines=1):
        self.do("print " + what)
        return [self.p.stdout.readline().rstrip("\n") for _ in range(lines)]

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def run_length(board, r, c, kind):
    best = 0
    for dr, dc in ((0, 1), (1, 0)):
        n = 1
        for side in (-1, 1):
            rr, cc = r + side * dr, c + side * dc
            while 0 <= rr < 8 and 0 <= cc < 8 and board[rr][cc] == kind:
                n += 1
                rr, cc = rr + side * dr, cc + side * dc
        best = max(best, n)
    return best


def best_swap(board):
    """The swap making the longest run, as 'swap R C DIR'; None when there is none."""
    best, found = 2, None
    for r in range(8):
        for c in range(8):
            for dr, dc, name in ((0, 1, "right"), (1, 0, "up")):
                r2, c2 = r + dr, c + dc
                if r2 > 7 or c2 > 7:
                    continue
                a, b = board[r][c], board[r2][c2]
                if not (1 <= a <= 9 and 1 <= b <= 9) or a == b:
                    continue
                board[r][c], board[r2][c2] = b, a
                n = max(run_length(board, r, c, b), run_length(board, r2, c2, a))
                board[r][c], board[r2][c2] = a, b
                if n > best:
                    best, found = n, "swap %d %d %s" % (r, c, name)
    return found


def nearest_goal_piece(sim):
    """'R C' of the goal piece nearest the board's centre square (4, 4)."""
    board = [[int(v) for v in row.split()] for row in reversed(sim.ask("board kind", 8))]
    sim.do("print goals")
    sim.do("print scene")
    kinds = set()
    while True:
        line = sim.p.stdout.readline().rstrip("\n")
        if line == "GameScene" or not line:
            break
        kinds.add(int(line.split()[0]))
    squares = [(abs(r - 4) + abs(c - 4), r, c) for r in range(8) for c in range(8) if board[r][c] in kinds]
    if not squares:
        raise RuntimeError("no goal piece on the board")
    return "%d %d" % min(squares)[1:]


def wait_for_input(sim, tap):
    """Steps until the board takes touches or a result dialog is open; the seconds waited."""
    waited = 0.0
    while waited < 300:
        if sim.ask("touch")[0] == "1" or any(d in RESULTS for d in sim.ask("dialogs")[0].split()):
            return waited
        if tap and sim.ask("visible bonus_skip_label")[0] == "1":
            sim.do("touch down 400 640")
            sim.do("touch up 400 640")
        sim.do("wait %g" % STEP)
        waited += STEP
    raise RuntimeError("the board never took touches again")


def play(reef_sim, extra, level, seed, tap):
    sim = Sim([reef_sim, "--seed", str(seed)] + extra)
    sim.do("start")
    sim.do("goto level %d" % level)
    entrance = wait_for_input(sim, tap)
    # A lesson card over a level that brings something new: read, and taken away by a tap.
    if "LessonLayer" in sim.ask("dialogs")[0].split():
        sim.do("touch down 400 640")
        sim.do("touch up 400 640")
    taught = list(TAUGHT.get(level, []))
    cascades = []
    last = 0.0
    moves = 0
    while True:
        if taught:
            move = taught.pop(0).replace("goal", nearest_goal_piece(sim))
        else:
            rows = sim.ask("board kind", 8)
            move = best_swap([[int(v) for v in row.split()] for row in reversed(rows)])
            if move is None:
                raise RuntimeError("no swap on an idle board")
        before = sim.ask("board kind", 8) + sim.ask("board number", 8)
        sim.do(move)
        moves += 1
        waited = wait_for_input(sim, tap)
        # A move refused (outside a lesson's cut-out, a swap that makes no run) would be made again
        # and again.
        if not any(d in RESULTS for d in sim.ask("dialogs")[0].split()) and sim.ask("board kind", 8) + sim.ask("board number", 8) == before:
            raise RuntimeError("level %d seed %d: '%s' changed nothing" % (level, seed, move))
        if any(d in RESULTS for d in sim.ask("dialogs")[0].split()):
            last = waited
            break
        cascades.append(waited)
    dialog = [d for d in sim.ask("dialogs")[0].split() if d in RESULTS][0]
    stars = sim.ask("stars")[0]
    sim.close()
    return entrance, sum(cascades), last, moves, dialog, stars


def main():
    args = sys.argv[1:]
    reef_sim, extra, seeds, levels, tap = args.pop(0), [], [1, 2, 3, 4, 5], [], False
    while args:
        a = args.pop(0)
        if a == "--resources":
            extra += ["--resources", args.pop(0)]
        elif a == "--tap":
            tap = True
        elif a == "--seeds":
            seeds = [int(s) for s in args.pop(0).split(",")]
        else:
            levels.append(int(a))
    print("level seed moves result stars entrance cascades end total")
    for level in levels:
        for seed in seeds:
            e, c, end, moves, dialog, stars = play(reef_sim, extra, level, seed, tap)
            print("%d %d %d %s %s %.2f %.2f %.2f %.2f" % (level, seed, moves, dialog, stars, e, c, end, e + c + end),
                  flush=True)


if __name__ == "__main__":
    main()
