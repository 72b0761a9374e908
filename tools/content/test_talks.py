#!/usr/bin/env python3
"""The per-level talks generator on a small table and small pools: each level's talks name its
own goals; a bad pool stops it with the file and line named."""
import os
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simdata  # noqa: E402
import talks  # noqa: E402

FEATURES = "[Candy]\nID=1\nLevel=1\n[Cookies]\nID=2\nLevel=2\n[Sale]\nLevel=2\n"
TEXTS = ('<qelinfo><string ID="ZRS_SHOP_NAME_CANDY">Candy Shop</string>'
         '<string ID="ZRS_SHOP_NAME_COOKIES">Cookie Bakery</string></qelinfo>')
TABLE = ("1 | 1 | 120 | 2000 | 1 | - | - | Candy\n"
         "2 | 3 | 150 | 1000 | 2 | Money:3000 Sales:5:Cookies Ad:2:-:Sale | - | Cookies Sale\n"
         "sandbox | 1 | 600 | 2000 | 1 | - | - |\n")
NEEDED = ["ContractIntro", "LevelPassed", "Goals", "Hurry", "Praise", "LevelEnd", "Hint.None",
          "Sandbox.Welcome", "Sandbox.Hint"] + ["Hint." + p for p in talks.HINT_POOLS.values()]


def pools(extra="", welcome="= Welcome to level {level} in the {area}! {new}\n"):
    text = "[Welcome]\nMood=happy\n" + welcome + extra
    for name in NEEDED:
        text += "[%s]\n= %s: {goals} {goal}\n" % (name, name)
    return text


class Talks(unittest.TestCase):
    def build(self, pool_text):
        self.tmp = tempfile.TemporaryDirectory()
        src, out = os.path.join(self.tmp.name, "src"), os.path.join(self.tmp.name, "out")
        for rel, text in ((simdata.FEATURES, FEATURES), (simdata.PROGRESSION, TABLE), (talks.POOLS, pool_text),
                          (talks.TEXTS, TEXTS)):
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w") as f:
                f.write(text)
        old = simdata.CAREER_LEVELS
        simdata.CAREER_LEVELS = 2
        try:
            produced = set()
            talks.talks_step(types.SimpleNamespace(src=src, out=out), produced)
            return out, produced
        finally:
            simdata.CAREER_LEVELS = old

    def tearDown(self):
        if hasattr(self, "tmp"):
            self.tmp.cleanup()

    def read(self, out, track, level):
        with open(os.path.join(out, "TALKS", "TRACKS", "TRACK%d" % track, "LEVELS", "LEVEL%02d.QVF" % level)) as f:
            return f.read()

    def test_each_level_names_its_own_goals_area_and_news(self):
        out, produced = self.build(pools())
        self.assertEqual(len(produced), 3)
        level2 = self.read(out, 2, 2)
        self.assertIn("text1=Welcome to level 2 in the Mezzanine! New here: the Cookie Bakery and sale adverts.\n",
                      level2)
        goals = "have $3,000, make 5 sales at the Cookie Bakery and run 2 sale adverts"
        self.assertIn("[ContractIntro]\ntext1=ContractIntro: %s\n" % goals, level2)
        self.assertIn("[Hint]\ntext1=Hint.Money: %s have $3,000\n" % goals, level2)
        self.assertIn("text3=Hint.Ad: %s run 2 sale adverts\n" % goals, level2)
        # The tutorial has no goals: no contract of its own, the general hints; the sandbox its own.
        level1 = self.read(out, 2, 1)
        self.assertNotIn("[ContractIntro]", level1)
        self.assertIn("[Hint]\ntext1=Hint.None:", level1)
        self.assertIn("Sandbox.Welcome", self.read(out, 3, 1))

    def test_bad_pools_name_the_file_and_line(self):
        cases = [
            (pools("= a line {nosuch}\n"), "unknown field {nosuch}", "levels.txt:4"),
            (pools(welcome="= " + "x" * 520 + "\n"), "longer than 511", "levels.txt:3"),
            ("= a line outside\n" + pools(), "a line outside any pool", "levels.txt:1"),
            (pools().replace("[Hurry]\n", "[HurryNot]\n"), "the pool [Hurry] is missing", "levels.txt"),
            (pools("[Welcome]\n"), "given twice", "levels.txt:4"),
        ]
        for text, expected, where in cases:
            with self.assertRaises(simdata.DataError) as caught:
                self.build(text)
            self.assertIn(expected, str(caught.exception))
            self.assertIn(where, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
