#!/usr/bin/env python3
"""The level table's faults are errors, whatever python's -O: each kind is named for its level,
and a table with one writes nothing."""
import copy
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import make_levels  # noqa: E402


def changed(level, **fields):
    lv = copy.deepcopy(make_levels.LEVELS[level])
    lv.update(fields)
    return lv


ROW = "00000000"


class TableFaults(unittest.TestCase):
    def test_each_fault_is_named_for_its_level(self):
        cases = [
            (dict(moves=0), "moves 0 is not a number from 1"),
            (dict(sleep=-1), "sleep -1 is not a number from 0"),
            (dict(rand="abcz"), "spawn letters 'z' are not among abcdef"),
            (dict(rand="aab"), "spawn letters 'aab' are not three to six distinct ones"),
            (dict(goals=[]), "0 goals, not 1 to 4"),
            (dict(goals=[(name, 1) for name in "abcde"]), "5 goals, not 1 to 4"),
            (dict(goals=[("j", 5)]), "goal name 'j' is not one of abcdefghi"),
            (dict(goals=[("ab", 5)]), "goal name 'ab' is not one of abcdefghi"),
            (dict(goals=[("a", 0)]), "goal 'a' asks for 0, not a number from 1"),
            (dict(goals=[("a", 5), ("a", 6)]), "goal 'a' is named twice"),
            (dict(kinds=[ROW] * 7 + ["0000x000"]), "its piece map's row 0 has 'x', not one of '0123456789abc'"),
            (dict(kinds=[ROW] * 7), "its piece map is not 8 rows of 8 characters"),
            (dict(covers=["0000000"] + [ROW] * 7), "its cover map is not 8 rows of 8 characters"),
            (dict(covers=["f" + ROW[1:]] + [ROW] * 7), "its cover map's row 7 has 'f', not one of '0abcde'"),
        ]
        for fields, fault in cases:
            with self.subTest(fault=fault):
                levels = dict(make_levels.LEVELS)
                levels[12] = changed(12, **fields)
                self.assertEqual(make_levels.faults(levels), ["level 12: " + fault])

    def test_a_repeated_board_is_named(self):
        levels = dict(make_levels.LEVELS)
        levels[30] = changed(30, kinds=levels[21]["kinds"], covers=levels[21]["covers"])
        self.assertEqual(make_levels.faults(levels), ["level 30: the same board as level 21"])

    def test_a_table_with_a_fault_writes_nothing(self):
        levels = dict(make_levels.LEVELS)
        levels[5] = changed(5, rand="xyz")
        with tempfile.TemporaryDirectory() as tmp:
            with self.assertRaises(make_levels.LevelError):
                make_levels.write(tmp, levels)
            self.assertEqual(os.listdir(tmp), [])

    def test_a_misshapen_map_is_refused_where_it_is_drawn(self):
        with self.assertRaises(make_levels.LevelError):
            make_levels.board(*[ROW] * 7)
        with self.assertRaises(make_levels.LevelError):
            make_levels.merge([ROW] * 8, [ROW] * 7 + ["000000000"])


if __name__ == "__main__":
    unittest.main()
