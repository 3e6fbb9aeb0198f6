#!/usr/bin/env python3
"""Writes the level files resources/mapdata.xml, mapdata2.xml and target.xml from the table below.

Each level: moves, spawn letters (three to six of a-f), goals (element name a-i, number), the
board's piece map (mapdata: '0' random, '1'-'8' kinds, '9' blocker, 'a' hole, 'b'/'c' frozen),
the cover map (mapdata2: 'a' cage, 'b' sleeping, 'c' repair square, 'd' caged repair, 'e'
sleeping repair), both with row 7 first, and sleep. The moves are what tools/levels/tune_moves.py
settled on with the greedy bot (1,000 games a level); the tutorials keep theirs. A level the
table gets wrong stops the script with one line per fault, before anything is written.

    python3 tools/levels/make_levels.py [RESOURCES_DIR]
    python3 tools/levels/make_levels.py --check [RESOURCES_DIR]   compare, byte for byte
"""
import os
import sys
import tempfile

FILES = ("mapdata.xml", "mapdata2.xml", "target.xml")
KIND_LETTERS = "0123456789abc"
COVER_LETTERS = "0abcde"
SPAWN_LETTERS = "abcdef"
GOAL_NAMES = "abcdefghi"
MAX_GOALS = 4
FULL = ["00000000"] * 8


class LevelError(Exception):
    """A level the table describes wrongly; the message says which and how."""


def board(*rows):
    if len(rows) != 8 or any(len(r) != 8 for r in rows):
        raise LevelError("a map is 8 rows of 8 characters, not %r" % (rows,))
    return list(rows)


# ---- shapes (holes and notches) ------------------------------------------------------------
CORNERS = board("a000000a", "00000000", "00000000", "00000000",
                "00000000", "00000000", "00000000", "a000000a")
CENTRE_HOLE = board("a000000a", "00000000", "00000000", "000aa000",
                    "000aa000", "00000000", "00000000", "a000000a")
NOTCHES = board("00000000", "00000000", "a000000a", "aa0000aa",
                "aa0000aa", "a000000a", "00000000", "00000000")
DIAMOND = board("aaa00aaa", "aa0000aa", "a000000a", "00000000",
                "00000000", "a000000a", "aa0000aa", "aaa00aaa")
PILLARS = board("00000000", "00000000", "0a0000a0", "0a0000a0",
                "00000000", "00000000", "0a0000a0", "0a0000a0")
# The hole column stands on the left: a board with an odd number of columns is drawn half a square
# to the left, which centres exactly this shape.
SIDE_COLUMN = board("a0000000", "a0000000", "a0000000", "a0000000",
                    "a0000000", "a0000000", "a0000000", "a0000000")
BOTTOM_ROW = board("00000000", "00000000", "00000000", "00000000",
                   "00000000", "00000000", "00000000", "aaaaaaaa")
CROSS = board("aa0000aa", "a000000a", "00000000", "00000000",
              "00000000", "00000000", "a000000a", "aa0000aa")
RING = board("00000000", "00000000", "00a00a00", "00000000",
             "00000000", "00a00a00", "00000000", "a000000a")

# ---- tutorial boards (levels 1 to 3) -----------------------------------------------------------
# Level 1: (5,3), (5,5) and (4,4) share a kind, (5,4) is another: swiping (4,4) up runs three.
TUTORIAL_1 = board("00000000", "00000000", "00012100", "00001000",
                   "00000000", "00000000", "00000000", "00000000")
# Level 2, fixed whole: row 3 columns 2, 3, 5 and square (2,4) are kind 1, (3,4) kind 2, so
# swiping (2,4) up runs four and leaves a line on (3,4). Row 4 then falls into row 3: its columns
# 3 and 5 are kind 2 and column 4 is not, so the same swipe (now of the kind-2 piece on (2,4))
# runs three through the line. The rest is laid so that neither the fall nor the new pieces
# entering row 7 make a run below row 7.
TUTORIAL_2 = board("21343212",
                   "31434133",
                   "13243323",
                   "21324242",
                   "34112132",
                   "42431124",
                   "23311313",
                   "23342322")
# Level 3: column 4 rows 2, 3, 5, 6 and square (4,5) are kind 1, (4,4) kind 2: swiping (4,5) left
# runs five down column 4 and leaves a colour marker on (4,4).
TUTORIAL_3 = board("00000000", "00001000", "00001000", "00002100",
                   "00001000", "00001000", "00000000", "00000000")

# ---- more shapes -----------------------------------------------------------------------------
TOP_CORNERS = board("aa0000aa", "a000000a", "00000000", "00000000",
                    "00000000", "00000000", "00000000", "00000000")
BOTTOM_CORNERS = board("00000000", "00000000", "00000000", "00000000",
                       "00000000", "00000000", "a000000a", "aa0000aa")
EDGE_BITES = board("00000000", "00000000", "a000000a", "00000000",
                   "00000000", "a000000a", "00000000", "00000000")
# Six columns wide below the top two rows, which feed it from all eight.
NARROW = board("00000000", "00000000", "a000000a", "a000000a",
               "a000000a", "a000000a", "a000000a", "a000000a")
ARCH = board("00000000", "00000000", "00000000", "00000000",
             "00000000", "00000000", "000aa000", "00aaaa00")
# Two squares wide in the middle: the halves below are fed diagonally through the waist.
HOURGLASS = board("00000000", "a000000a", "aa0000aa", "aaa00aaa",
                  "aaa00aaa", "aa0000aa", "a000000a", "00000000")
TWIN_WELLS = board("00000000", "00000000", "00a00a00", "00a00a00",
                   "00a00a00", "00000000", "00000000", "00000000")
STEPS = board("00000000", "00000000", "00000000", "00000000",
              "00000000", "a000000a", "aa0000aa", "aaa00aaa")
SPLIT = board("00000000", "00000000", "00000000", "000aa000",
              "000aa000", "000aa000", "000aa000", "000aa000")
GATES = board("00000000", "00000000", "aaa00aaa", "00000000",
              "00000000", "aaa00aaa", "00000000", "00000000")

# ---- blockers, cages, merge pieces, frozen pieces, repair squares -------------------------------
BLOCKERS_A = board("00000000", "00000000", "00000000", "00900900",
                   "09000090", "00000000", "00000000", "00000000")
BLOCKERS_B = board("00000000", "00000000", "09000090", "00099000",
                   "00099000", "09000090", "00000000", "00000000")
BLOCKERS_C = board("a000000a", "00000000", "90000009", "00900900",
                   "00900900", "90000009", "00000000", "a000000a")
BLOCKERS_ROW = board("00000000", "00000000", "00000000", "00000000",
                     "09900990", "00000000", "00000000", "00000000")
BLOCKERS_LOW = board("00000000", "00000000", "00000000", "00000000",
                     "00000000", "00000000", "90900909", "09099090")
BLOCKERS_DIAG = board("00000000", "00000000", "90000000", "09000000",
                      "00900000", "00090000", "00009000", "00000900")
BLOCKERS_RING = board("00000000", "00000000", "00999900", "00900900",
                      "00900900", "00999900", "00000000", "00000000")
BLOCKERS_X = board("00000000", "09000090", "00900900", "00000000",
                   "00000000", "00900900", "09000090", "00000000")
BLOCKERS_SIDES = board("00000000", "00000000", "90000009", "90000009",
                       "90000009", "90000009", "00000000", "00000000")
# Merge pieces stand where nothing can pull them apart: on the bottom row, or low in a column
# where a fall only brings them together (no effect clears a free 7 or 8). Each group allows one
# merging swap and no other run of merge pieces.
MERGE_A = board("00000000", "00000000", "00000000", "00000000",
                "00000000", "00000000", "00000000", "88080000")
MERGE_B = board("00000000", "00000000", "00000000", "00000000",
                "00000008", "00000000", "00000008", "88080008")
MERGE_C = board("00000000", "00000000", "00000000", "00000000",
                "00000000", "00000000", "77070000", "88080000")
MERGE_D = board("00000000", "00000000", "00000000", "00000000",
                "80000000", "00000000", "80000000", "80008088")
MERGE_E = board("00000000", "00000000", "00000000", "00000000",
                "00000000", "00000000", "00000000", "08808000")
MERGE_F = board("00000000", "00000000", "00000000", "00000000",
                "00000000", "00000000", "00000000", "88088088")
MERGE_FROZEN = board("00000000", "00000000", "00000000", "00000000",
                     "00000000", "0b0000b0", "00000000", "88080000")
FROZEN_A = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00b00b00", "0b0000b0")
FROZEN_B = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00c00c00", "0b0000b0")
FROZEN_C = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "0b0bb0b0", "00000000", "b0b00b0b")
FROZEN_D = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "0c0000c0", "00c00c00", "0c0cc0c0")
FROZEN_E = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00000000", "b00bb00b")
FROZEN_F = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "0c0000c0", "c00cc00c")
FROZEN_G = board("00000000", "00000000", "00000000", "00000000",
                 "000bc000", "00000000", "0b0000c0", "00000000")
FROZEN_I = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00c00c00", "0c0000c0")
FROZEN_J = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "000b0000", "0b0000b0")
FROZEN_H = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "b000000b", "00000000", "0bc00cb0")

CAGE_ROW = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00aaaa00", "00000000")
CAGE_CORNERS = board("00000000", "00000000", "0a0000a0", "00000000",
                     "00000000", "0a0000a0", "00000000", "00000000")
CAGE_BAND = board("00000000", "00000000", "00000000", "aa0000aa",
                  "aa0000aa", "00000000", "00000000", "00000000")
CAGE_CENTRE = board("00000000", "00000000", "00000000", "000aa000",
                    "000aa000", "00000000", "00000000", "00000000")
CAGE_X = board("00000000", "0a0000a0", "00a00a00", "000aa000",
               "000aa000", "00a00a00", "0a0000a0", "00000000")
CAGE_COLUMNS = board("00000000", "00000000", "0a0000a0", "0a0000a0",
                     "0a0000a0", "0a0000a0", "00000000", "00000000")
CAGE_FLOOR = board("00000000", "00000000", "00000000", "00000000",
                   "00000000", "00000000", "aaaaaaaa", "aaaaaaaa")
CAGE_CHECKER = board("00000000", "00000000", "0a0a0a0a", "a0a0a0a0",
                     "0a0a0a0a", "a0a0a0a0", "00000000", "00000000")
CAGE_TOP = board("00000000", "aaaaaaaa", "00000000", "00000000",
                 "00000000", "00000000", "00000000", "00000000")
REPAIR_A = board("00000000", "00000000", "00000000", "000cc000",
                 "000cc000", "00000000", "00000000", "00000000")
REPAIR_B = board("00000000", "00000000", "0c0000c0", "00000000",
                 "00000000", "0c0000c0", "00000000", "00000000")
REPAIR_CAGE = board("00000000", "00000000", "00000000", "00dccd00",
                    "00000000", "00000000", "00000000", "00000000")
REPAIR_ROW = board("00000000", "00000000", "00000000", "00000000",
                   "00000000", "00000000", "cccccccc", "00000000")
REPAIR_LONE = board("00000000", "00000000", "00000000", "00000000",
                    "00000000", "00000000", "000c0000", "00000000")
REPAIR_SLEEPERS = board("00000000", "00000000", "00b00b00", "00000000",
                        "000ee000", "00000000", "00b00b00", "00000000")
REPAIR_DIAG = board("00000000", "c0000000", "0c000000", "00c00000",
                    "00000c00", "000000c0", "0000000c", "00000000")
REPAIR_EDGES = board("00000000", "00000000", "c000000c", "00000000",
                     "00000000", "c000000c", "00000000", "00000000")
REPAIR_CAGED = board("00000000", "00000000", "00d00d00", "00000000",
                     "00000000", "0d0000d0", "00000000", "00000000")


def L(moves, rand, goals, kinds=FULL, covers=FULL, sleep=0, teaches=""):
    return dict(moves=moves, rand=rand, goals=goals, kinds=kinds, covers=covers, sleep=sleep, teaches=teaches)


def merge(a, b):
    """Map `a` laid over map `b`: every square that `a` does not leave random ('0')."""
    if len(a) != len(b) or any(len(ra) != len(rb) for ra, rb in zip(a, b)):
        raise LevelError("maps of different sizes laid over each other: %r and %r" % (a, b))
    return [''.join(y if x == '0' else x for x, y in zip(ra, rb)) for ra, rb in zip(a, b)]


def lift(a, rows):
    """Map `a` moved up by `rows` rows (its top rows dropped, plain rows below)."""
    return list(a[rows:]) + ["00000000"] * rows


def mirror(a):
    """Map `a` seen in a mirror: columns right to left."""
    return [r[::-1] for r in a]


LEVELS = {
    # The lessons' goals ask for more than their first swaps and the cascades after them bring
    # (tried over 200 games a level, as a new player plays): they are won in the moves after.
    1: L(12, "abcdef", [("a", 10), ("b", 10)], TUTORIAL_1, teaches="a swap that runs three"),
    2: L(11, "abcde", [("b", 18), ("c", 18)], TUTORIAL_2, teaches="a run of four and its line"),
    3: L(11, "abcdef", [("a", 12), ("d", 10)], TUTORIAL_3, teaches="a run of five and its colour marker"),
    # Episode 1, first steps: the boosters, one a level, on open boards; then the first holes.
    4: L(13, "abcde", [("c", 20), ("e", 15)], teaches="the harpoon"),
    5: L(12, "abcde", [("a", 18), ("b", 18)], TOP_CORNERS, teaches="the tornado"),
    6: L(15, "abcde", [("d", 20), ("e", 20), ("a", 12)], BOTTOM_CORNERS, teaches="the potion"),
    7: L(11, "abcde", [("b", 15), ("c", 15)], CORNERS, teaches="the bomb"),
    8: L(14, "abcde", [("b", 20), ("c", 20)], EDGE_BITES, teaches="a board with notches"),
    9: L(15, "abcde", [("e", 15), ("b", 15), ("a", 12)], CENTRE_HOLE, teaches="holes in the board"),
    10: L(14, "abcdef", [("a", 15), ("b", 15), ("c", 15), ("d", 15)], ARCH),
    # Episode 2, board shapes: outlines that steer the falls.
    11: L(15, "abcde", [("b", 20), ("d", 20)], NOTCHES, teaches="shapes: notches and narrows"),
    12: L(12, "abcde", [("a", 20), ("c", 20), ("e", 15)], SIDE_COLUMN),
    13: L(15, "abcde", [("b", 25), ("e", 22)], PILLARS),
    14: L(14, "abcde", [("c", 25), ("d", 20)], DIAMOND),
    15: L(13, "abcde", [("a", 24), ("d", 24)], NARROW),
    16: L(16, "abcde", [("b", 22), ("c", 22), ("e", 15)], TWIN_WELLS),
    17: L(13, "abcde", [("a", 25), ("e", 25)], CROSS),
    18: L(16, "abcde", [("c", 22), ("d", 22)], SPLIT),
    19: L(20, "abcdef", [("a", 22), ("b", 22), ("f", 18)], HOURGLASS),
    20: L(16, "abcde", [("b", 25), ("d", 25)], RING),
    # Episode 3, blockers: pieces that never match and clog the falls.
    21: L(16, "abcde", [("a", 20), ("c", 20)], BLOCKERS_A, teaches="blockers"),
    22: L(15, "abcde", [("b", 22), ("d", 22)], merge(TOP_CORNERS, BLOCKERS_ROW)),
    23: L(18, "abcde", [("e", 22), ("a", 20)], merge(CORNERS, BLOCKERS_B)),
    24: L(13, "abcde", [("c", 22), ("d", 22)], merge(EDGE_BITES, BLOCKERS_LOW)),
    25: L(15, "abcde", [("c", 20), ("d", 20), ("b", 15)], BLOCKERS_C),
    26: L(14, "abcde", [("a", 24), ("e", 22)], merge(BOTTOM_CORNERS, BLOCKERS_DIAG)),
    27: L(17, "abcde", [("b", 24), ("c", 24)], merge(NOTCHES, BLOCKERS_X)),
    28: L(19, "abcde", [("a", 24), ("d", 24)], merge(CORNERS, BLOCKERS_RING)),
    29: L(19, "abcdef", [("a", 22), ("e", 22), ("f", 15)], BLOCKERS_X),
    30: L(14, "abcde", [("b", 24), ("e", 24)], merge(TOP_CORNERS, mirror(BLOCKERS_DIAG))),
    # Episode 4, cages: pieces held in place until a match or a line frees them.
    31: L(14, "abcde", [("b", 20), ("c", 20)], covers=CAGE_ROW, teaches="cages"),
    32: L(15, "abcde", [("a", 22), ("d", 22)], DIAMOND, CAGE_CORNERS),
    33: L(12, "abcde", [("e", 22), ("b", 22)], CORNERS, CAGE_BAND),
    34: L(13, "abcde", [("a", 20), ("c", 20), ("d", 15)], CORNERS, CAGE_CENTRE),
    35: L(13, "abcde", [("c", 24), ("e", 22)], TOP_CORNERS, CAGE_COLUMNS),
    36: L(13, "abcde", [("a", 22), ("b", 22)], covers=CAGE_FLOOR),
    37: L(14, "abcde", [("b", 24), ("d", 24)], CORNERS, CAGE_X),
    38: L(17, "abcde", [("c", 24), ("e", 24)], PILLARS, lift(CAGE_ROW, 4)),
    39: L(18, "abcdef", [("a", 22), ("d", 22), ("f", 18)], covers=CAGE_CHECKER),
    40: L(14, "abcde", [("b", 24), ("c", 24)], BLOCKERS_A, CAGE_BAND),
    # Episode 5, merge pieces: three 7s make an 8, three 8s a 9, and the goals ask for 9s.
    41: L(12, "abcde", [("g", 1), ("a", 20)], MERGE_A, teaches="merge pieces and a goal of 9s"),
    42: L(10, "abcde", [("g", 1), ("c", 20)], mirror(MERGE_A)),
    43: L(13, "abcde", [("g", 1), ("e", 22), ("b", 15)], MERGE_C),
    44: L(10, "abcde", [("g", 2), ("c", 18)], MERGE_B),
    45: L(11, "abcde", [("g", 1), ("d", 22)], merge(MERGE_E, TOP_CORNERS)),
    46: L(10, "abcde", [("g", 2), ("d", 20)], MERGE_D),
    47: L(11, "abcde", [("g", 1), ("a", 22), ("e", 18)], mirror(MERGE_C), CAGE_CORNERS),
    48: L(11, "abcde", [("g", 1), ("b", 22)], merge(MERGE_A, NOTCHES), CAGE_ROW),
    49: L(17, "abcdef", [("g", 2), ("a", 20), ("b", 20)], merge(MERGE_B, BLOCKERS_ROW)),
    50: L(12, "abcde", [("g", 2), ("e", 22)], merge(mirror(MERGE_D), BLOCKERS_A)),
    # Episode 6, frozen pieces: ice that breaks on the third hit from the matches beside it.
    51: L(14, "abcde", [("h", 3), ("a", 18)], lift(FROZEN_J, 3), teaches="frozen pieces under ice"),
    52: L(13, "abcde", [("h", 3), ("c", 20)], lift(FROZEN_E, 3)),
    53: L(17, "abcde", [("h", 2), ("i", 2), ("b", 20)], lift(FROZEN_B, 2)),
    54: L(13, "abcde", [("h", 6), ("d", 20)], lift(FROZEN_C, 2)),
    55: L(15, "abcde", [("h", 2), ("i", 2), ("e", 20)], FROZEN_G),
    56: L(15, "abcde", [("i", 5), ("a", 20)], lift(FROZEN_F, 2)),
    57: L(19, "abcde", [("i", 7), ("b", 20)], lift(FROZEN_D, 1)),
    58: L(17, "abcde", [("h", 4), ("i", 2), ("c", 20)], merge(lift(FROZEN_H, 1), TOP_CORNERS)),
    59: L(22, "abcde", [("h", 4), ("d", 22), ("e", 22)], merge(lift(FROZEN_A, 1), BLOCKERS_A)),
    60: L(22, "abcde", [("i", 4), ("a", 20)], merge(lift(FROZEN_I, 1), NOTCHES)),
    # Episode 7, sleeping pieces: matched sleepers count for nothing until a repair square wakes them.
    61: L(17, "abcde", [("a", 15), ("c", 15)], covers=REPAIR_A, sleep=1, teaches="sleeping pieces and repair squares"),
    62: L(20, "abcde", [("b", 20), ("e", 20)], covers=REPAIR_B, sleep=1),
    63: L(18, "abcde", [("d", 20), ("a", 18)], CORNERS, REPAIR_A, sleep=1),
    64: L(19, "abcde", [("c", 20), ("e", 20)], covers=REPAIR_CAGE, sleep=1),
    65: L(18, "abcde", [("a", 22), ("b", 20)], covers=REPAIR_ROW, sleep=1),
    66: L(19, "abcde", [("d", 22), ("e", 20)], covers=REPAIR_SLEEPERS, sleep=1),
    67: L(16, "abcde", [("b", 22), ("c", 22)], covers=REPAIR_DIAG, sleep=1),
    68: L(25, "abcde", [("a", 22), ("d", 22)], NOTCHES, REPAIR_EDGES, sleep=1),
    69: L(30, "abcdef", [("a", 20), ("b", 20), ("f", 15)], covers=REPAIR_LONE, sleep=1),
    70: L(24, "abcde", [("c", 22), ("e", 22)], PILLARS, REPAIR_CAGED, sleep=1),
    # Episode 8, everything together: each level a mixture of what the episodes brought.
    71: L(18, "abcde", [("a", 22), ("e", 22)], merge(NOTCHES, BLOCKERS_A), CAGE_CORNERS, teaches="mixtures of everything"),
    72: L(16, "abcde", [("g", 1), ("b", 20), ("d", 15)], merge(NOTCHES, MERGE_A), CAGE_CENTRE),
    73: L(18, "abcde", [("h", 3), ("c", 20)], merge(CENTRE_HOLE, lift(FROZEN_J, 1))),
    74: L(22, "abcde", [("a", 16), ("d", 16)], BLOCKERS_B, REPAIR_B, sleep=1),
    75: L(10, "abcde", [("g", 2), ("a", 20)], MERGE_D, CAGE_CORNERS),
    76: L(21, "abcde", [("i", 6), ("e", 20)], merge(CORNERS, FROZEN_D)),
    77: L(22, "abcde", [("c", 22), ("d", 22)], merge(PILLARS, BLOCKERS_A), REPAIR_A, sleep=1),
    78: L(13, "abcde", [("h", 2), ("g", 1), ("b", 18)], MERGE_FROZEN, CAGE_ROW),
    79: L(20, "abcdef", [("b", 22), ("c", 22), ("e", 18)], merge(DIAMOND, BLOCKERS_A), CAGE_BAND),
    80: L(27, "abcdef", [("a", 22), ("b", 22), ("c", 22)], BLOCKERS_C, CAGE_X),
}

EPISODES = [
    (1, "first steps: the four boosters and the first holes"),
    (11, "board shapes"),
    (21, "blockers"),
    (31, "cages"),
    (41, "merge pieces"),
    (51, "frozen pieces under ice"),
    (61, "sleeping pieces and repair squares"),
    (71, "everything together"),
]


def map_faults(name, rows, letters):
    if len(rows) != 8 or any(len(r) != 8 for r in rows):
        return ["its %s map is not 8 rows of 8 characters" % name]
    return ["its %s map's row %d has %r, not one of %r" % (name, 7 - i, ch, letters)
            for i, row in enumerate(rows) for ch in sorted(set(row) - set(letters))]


def level_faults(lv):
    """What is wrong with one level of the table, a sentence each."""
    faults = []
    if not isinstance(lv["moves"], int) or lv["moves"] < 1:
        faults.append("moves %r is not a number from 1" % (lv["moves"],))
    if not isinstance(lv["sleep"], int) or lv["sleep"] < 0:
        faults.append("sleep %r is not a number from 0" % (lv["sleep"],))
    wrong = sorted(set(lv["rand"]) - set(SPAWN_LETTERS))
    if wrong:
        faults.append("spawn letters %s are not among %s" % (", ".join(map(repr, wrong)), SPAWN_LETTERS))
    elif not 3 <= len(set(lv["rand"])) <= 6:
        faults.append("spawn letters %r are not three to six distinct ones" % lv["rand"])
    names = [name for name, _ in lv["goals"]]
    if not 1 <= len(names) <= MAX_GOALS:
        faults.append("%d goals, not 1 to %d" % (len(names), MAX_GOALS))
    for name, number in lv["goals"]:
        if not (isinstance(name, str) and len(name) == 1 and name in GOAL_NAMES):
            faults.append("goal name %r is not one of %s" % (name, GOAL_NAMES))
        if not isinstance(number, int) or number < 1:
            faults.append("goal %r asks for %r, not a number from 1" % (name, number))
    for name in sorted(set(n for n in names if names.count(n) > 1)):
        faults.append("goal %r is named twice" % name)
    faults += map_faults("piece", lv["kinds"], KIND_LETTERS)
    faults += map_faults("cover", lv["covers"], COVER_LETTERS)
    return faults


def faults(levels):
    """Every fault of the table, "level N: what" a line; every level is also a board of its own
    (both maps), as the level checker demands."""
    found = []
    seen = {}
    for n in sorted(levels):
        lv = levels[n]
        found += ["level %d: %s" % (n, f) for f in level_faults(lv)]
        key = (tuple(lv["kinds"]), tuple(lv["covers"]))
        if key in seen:
            found.append("level %d: the same board as level %d" % (n, seen[key]))
        seen.setdefault(key, n)
    return found


def entry(level, body):
    return '  <level id="%d">\n%s  </level>\n' % (level, ''.join('    <row>%s</row>\n' % r for r in body))


def contents(levels):
    """The three files' texts, by file name."""
    header = '<?xml version="1.0" encoding="UTF-8"?>\n<levels>\n'
    targets = []
    for n in sorted(levels):
        lv = levels[n]
        goals = ''.join('<%s>%d</%s>' % (k, v, k) for k, v in lv["goals"])
        targets.append('  <level id="%d" moves="%d" rand="%s" sleep="%d">%s</level>\n' %
                       (n, lv["moves"], lv["rand"], lv["sleep"], goals))
    return {
        "mapdata.xml": header + ''.join(entry(n, levels[n]["kinds"]) for n in sorted(levels)) + '</levels>\n',
        "mapdata2.xml": header + ''.join(entry(n, levels[n]["covers"]) for n in sorted(levels)) + '</levels>\n',
        "target.xml": header + ''.join(targets) + '</levels>\n',
    }


def write(directory, levels=None):
    """Writes the three files into `directory`; LevelError, and nothing written, when the table
    has faults."""
    levels = LEVELS if levels is None else levels
    found = faults(levels)
    if found:
        raise LevelError("\n".join(found))
    for name, text in contents(levels).items():
        with open(os.path.join(directory, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def check(directory):
    """The files in `directory` that differ from what the table writes."""
    with tempfile.TemporaryDirectory() as tmp:
        write(tmp)
        return [name for name in FILES if read(os.path.join(tmp, name)) != read(os.path.join(directory, name))]


def read(path):
    """The file's bytes; None when there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def main(args):
    checking = args[:1] == ["--check"]
    if checking:
        args = args[1:]
    directory = args[0] if args else "resources"
    try:
        if not checking:
            write(directory)
            return 0
        differ = check(directory)
    except LevelError as e:
        for line in str(e).splitlines():
            print("make_levels.py: %s" % line, file=sys.stderr)
        return 1
    for name in differ:
        print("differs from its generator: %s" % os.path.join(directory, name))
    if differ:
        print("run tools/levels/make_levels.py and commit the level files")
        return 1
    print("all %d level files match" % len(FILES))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
