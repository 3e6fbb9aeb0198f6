#!/usr/bin/env python3
"""Writes the level files resources/mapdata.xml, mapdata2.xml and target.xml from the table below.

Each level: moves, spawn letters, sleep, goals (element name, number), the board's piece map
(mapdata: '0' random, '1'-'8' kinds, '9' blocker, 'a' hole, 'b'/'c' frozen) and the cover map
(mapdata2: 'a' cage, 'b' sleeping, 'c' repair square, 'd' caged repair, 'e' sleeping repair),
both with row 7 first. `moves` is what the tuning with `reef-sim bot` settled on.

    python3 tools/levels/make_levels.py [RESOURCES_DIR]
"""
import sys

FULL = ["00000000"] * 8


def board(*rows):
    assert len(rows) == 8 and all(len(r) == 8 for r in rows), rows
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

# ---- blockers, cages, merge pieces, frozen pieces, repair squares -------------------------------
BLOCKERS_A = board("00000000", "00000000", "00000000", "00900900",
                   "09000090", "00000000", "00000000", "00000000")
BLOCKERS_B = board("00000000", "00000000", "09000090", "00099000",
                   "00099000", "09000090", "00000000", "00000000")
BLOCKERS_C = board("a000000a", "00000000", "90000009", "00900900",
                   "00900900", "90000009", "00000000", "a000000a")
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

CAGE_ROW = board("00000000", "00000000", "00000000", "00000000",
                 "00000000", "00000000", "00aaaa00", "00000000")
CAGE_CORNERS = board("00000000", "00000000", "0a0000a0", "00000000",
                     "00000000", "0a0000a0", "00000000", "00000000")
CAGE_BAND = board("00000000", "00000000", "00000000", "aa0000aa",
                  "aa0000aa", "00000000", "00000000", "00000000")
CAGE_CENTRE = board("00000000", "00000000", "00000000", "000aa000",
                    "000aa000", "00000000", "00000000", "00000000")
REPAIR_A = board("00000000", "00000000", "00000000", "000cc000",
                 "000cc000", "00000000", "00000000", "00000000")
REPAIR_B = board("00000000", "00000000", "0c0000c0", "00000000",
                 "00000000", "0c0000c0", "00000000", "00000000")
REPAIR_CAGE = board("00000000", "00000000", "00000000", "00dccd00",
                    "00000000", "00000000", "00000000", "00000000")


def L(moves, rand, goals, kinds=FULL, covers=FULL, sleep=0, teaches=""):
    return dict(moves=moves, rand=rand, goals=goals, kinds=kinds, covers=covers, sleep=sleep, teaches=teaches)


def merge(a, b):
    """Map `a` laid over map `b`: every square that `a` does not leave random ('0')."""
    return [''.join(y if x == '0' else x for x, y in zip(ra, rb)) for ra, rb in zip(a, b)]


LEVELS = {
    1: L(7, "abcd", [("a", 10)], TUTORIAL_1, teaches="a swap that runs three"),
    2: L(9, "abcd", [("b", 12), ("c", 12)], TUTORIAL_2, teaches="a run of four and its line"),
    3: L(7, "abcde", [("a", 6), ("d", 6)], TUTORIAL_3, teaches="a run of five and its colour marker"),
    4: L(22, "abcde", [("c", 20), ("e", 15)], teaches="the harpoon"),
    5: L(22, "abcde", [("a", 18), ("b", 18)], teaches="the tornado"),
    6: L(24, "abcde", [("d", 20), ("e", 20), ("a", 12)], teaches="the potion"),
    7: L(25, "abcde", [("b", 15), ("c", 15)], teaches="the bomb"),
    8: L(25, "abcde", [("b", 20), ("c", 20)], CORNERS, teaches="a board with notches"),
    9: L(25, "abcdef", [("e", 18), ("f", 18), ("a", 15)], CENTRE_HOLE, teaches="holes in the board"),
    10: L(28, "abcdef", [("a", 15), ("b", 15), ("c", 15), ("d", 15)]),
    11: L(25, "abcde", [("b", 22), ("d", 22)], NOTCHES),
    12: L(25, "abcde", [("a", 20), ("c", 20), ("e", 15)], SIDE_COLUMN),
    13: L(25, "abcde", [("b", 25), ("e", 25)], PILLARS),
    14: L(25, "abcde", [("c", 25), ("d", 20)], DIAMOND),
    15: L(25, "abcdef", [("a", 25), ("b", 25), ("f", 20)], CROSS),
    16: L(25, "abcde", [("a", 22), ("c", 22)], BLOCKERS_A, teaches="blockers"),
    17: L(25, "abcde", [("b", 22), ("d", 22)], BLOCKERS_B),
    18: L(25, "abcde", [("e", 25), ("a", 20)], merge(CORNERS, BLOCKERS_A)),
    19: L(25, "abcde", [("c", 20), ("d", 20), ("b", 15)], BLOCKERS_C),
    20: L(25, "abcdef", [("a", 25), ("e", 25), ("f", 15)], BLOCKERS_B),
    21: L(25, "abcde", [("b", 20), ("c", 20)], covers=CAGE_ROW, teaches="cages"),
    22: L(25, "abcde", [("a", 22), ("d", 22)], covers=CAGE_CORNERS),
    23: L(25, "abcde", [("e", 22), ("b", 22)], CORNERS, CAGE_BAND),
    24: L(25, "abcde", [("a", 20), ("c", 20), ("d", 15)], covers=CAGE_CENTRE),
    25: L(25, "abcdef", [("b", 25), ("d", 25)], BLOCKERS_A, CAGE_BAND),
    26: L(25, "abcde", [("g", 1), ("a", 20)], MERGE_A, teaches="merge pieces and a goal of 9s"),
    27: L(25, "abcde", [("g", 2), ("c", 18)], MERGE_B),
    28: L(25, "abcde", [("g", 1), ("e", 22), ("b", 15)], MERGE_C),
    29: L(25, "abcde", [("g", 2), ("d", 20)], MERGE_D),
    30: L(25, "abcdef", [("g", 2), ("a", 22), ("b", 22)], MERGE_B),
    31: L(25, "abcde", [("h", 4), ("a", 15)], FROZEN_A, teaches="frozen pieces under ice"),
    32: L(25, "abcde", [("h", 2), ("i", 2)], FROZEN_B),
    33: L(25, "abcde", [("h", 6), ("c", 18)], FROZEN_C),
    34: L(25, "abcde", [("i", 7), ("b", 15)], FROZEN_D),
    35: L(25, "abcdef", [("h", 2), ("i", 2), ("d", 20)], FROZEN_B),
    36: L(25, "abcde", [("a", 18), ("c", 18)], covers=REPAIR_A, sleep=1, teaches="sleeping pieces and repair squares"),
    37: L(25, "abcde", [("b", 20), ("e", 20)], covers=REPAIR_B, sleep=1),
    38: L(25, "abcde", [("d", 20), ("a", 15)], CORNERS, REPAIR_A, sleep=1),
    39: L(25, "abcde", [("c", 20), ("e", 20)], covers=REPAIR_CAGE, sleep=1),
    40: L(25, "abcdef", [("a", 20), ("b", 20), ("f", 15)], covers=REPAIR_B, sleep=1),
}

# Mixtures: levels 41 to 80 combine what came before.
MIXES = [
    (L(25, "abcde", [("a", 22), ("e", 22)], merge(NOTCHES, BLOCKERS_A), CAGE_CORNERS)),
    (L(25, "abcde", [("g", 1), ("b", 20), ("d", 15)], merge(NOTCHES, MERGE_A), CAGE_CENTRE)),
    (L(25, "abcde", [("h", 4), ("c", 20)], merge(CENTRE_HOLE, FROZEN_A))),
    (L(25, "abcde", [("a", 20), ("d", 20)], BLOCKERS_B, REPAIR_B, sleep=1)),
    (L(25, "abcdef", [("b", 22), ("c", 22), ("e", 18)], merge(DIAMOND, BLOCKERS_A), CAGE_BAND)),
    (L(25, "abcde", [("g", 2), ("a", 18)], MERGE_D, CAGE_CORNERS)),
    (L(25, "abcde", [("i", 6), ("e", 18)], merge(CORNERS, FROZEN_D))),
    (L(25, "abcde", [("c", 20), ("d", 20)], merge(PILLARS, BLOCKERS_A), REPAIR_A, sleep=1)),
    (L(25, "abcde", [("h", 2), ("g", 1), ("b", 15)], MERGE_FROZEN)),
    (L(25, "abcdef", [("a", 22), ("b", 22), ("c", 22)], BLOCKERS_C, CAGE_CORNERS)),
]


def mixtures():
    """Levels 41 to 80: the ten mixtures four times, each round with more to collect."""
    what = ["notches, blockers, cages", "merge pieces, notches, cages", "frozen pieces, holes",
            "blockers, sleep, repair squares", "a diamond, blockers, cages", "merge pieces, cages",
            "frozen pieces, notches", "pillars, blockers, sleep, repair squares", "frozen and merge pieces",
            "blockers, cages, six colours"]
    out = {}
    n = 41
    for round_ in range(4):
        for m in MIXES:
            level = dict(m)
            level["goals"] = [(k, v if k in "ghi" else v + 2 * round_) for k, v in m["goals"]]
            if round_ % 2 == 1:
                level["rand"] = m["rand"] if len(m["rand"]) == 6 else m["rand"] + "f"
                level["goals"] = [(k, v) for k, v in level["goals"]]
            level["teaches"] = ("mixture: " + what[MIXES.index(m)]) if round_ == 0 else ""
            out[n] = level
            n += 1
    return out


LEVELS.update(mixtures())


def entry(level, body):
    return '  <level id="%d">\n%s  </level>\n' % (level, ''.join('    <row>%s</row>\n' % r for r in body))


def write(directory):
    with open(directory + "/mapdata.xml", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<levels>\n')
        for n in sorted(LEVELS):
            f.write(entry(n, LEVELS[n]["kinds"]))
        f.write('</levels>\n')
    with open(directory + "/mapdata2.xml", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<levels>\n')
        for n in sorted(LEVELS):
            f.write(entry(n, LEVELS[n]["covers"]))
        f.write('</levels>\n')
    with open(directory + "/target.xml", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<levels>\n')
        for n in sorted(LEVELS):
            lv = LEVELS[n]
            goals = ''.join('<%s>%d</%s>' % (k, v, k) for k, v in lv["goals"])
            f.write('  <level id="%d" moves="%d" rand="%s" sleep="%d">%s</level>\n' %
                    (n, MOVES.get(n, lv["moves"]), lv["rand"], lv["sleep"], goals))
        f.write('</levels>\n')


# Moves after tuning with the greedy bot (1,000 games a level); levels not named keep the table's.
MOVES = {
    1: 7,
    2: 9,
    3: 7,
    4: 13,
    5: 12,
    6: 14,
    7: 12,
    8: 14,
    9: 26,
    10: 13,
    11: 15,
    12: 12,
    13: 14,
    14: 12,
    15: 17,
    16: 16,
    17: 17,
    18: 14,
    19: 14,
    20: 22,
    21: 14,
    22: 12,
    23: 12,
    24: 10,
    25: 18,
    26: 11,
    27: 11,
    28: 12,
    29: 9,
    30: 15,
    31: 31,
    32: 22,
    33: 19,
    34: 23,
    35: 24,
    36: 20,
    37: 20,
    38: 16,
    39: 16,
    40: 24,
    41: 18,
    42: 14,
    43: 32,
    44: 25,
    45: 18,
    46: 11,
    47: 26,
    48: 22,
    49: 11,
    50: 19,
    51: 29,
    52: 23,
    53: 51,
    54: 45,
    55: 20,
    56: 20,
    57: 38,
    58: 40,
    59: 16,
    60: 20,
    61: 20,
    62: 17,
    63: 32,
    64: 29,
    65: 21,
    66: 13,
    67: 26,
    68: 25,
    69: 11,
    70: 21,
    71: 32,
    72: 27,
    73: 51,
    74: 49,
    75: 23,
    76: 23,
    77: 38,
    78: 45,
    79: 18,
    80: 22,
}

if __name__ == "__main__":
    write(sys.argv[1] if len(sys.argv) > 1 else "resources")
