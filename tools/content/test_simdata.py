#!/usr/bin/env python3
"""The mall data generator on small tables: good rows become level files, bad rows stop it with
the file and line named."""
import os
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simdata  # noqa: E402

FEATURES = "[Candy]\nID=1\nLevel=1\n[Cookies]\nID=2\nLevel=2\n[Sale]\nLevel=2\n"
HEADER = "# level | area | time | bonus | person | goals | triggers | introduces\n"


def career(rows, sandbox="sandbox | 1 | 600 | 2000 | 1 | - | - |\n"):
    return HEADER + "".join(rows) + sandbox


class Generator(unittest.TestCase):
    def build(self, table, levels=2, people=None):
        self.tmp = tempfile.TemporaryDirectory()
        src, out = os.path.join(self.tmp.name, "src"), os.path.join(self.tmp.name, "out")
        for rel, text in ((simdata.FEATURES, FEATURES), (simdata.PROGRESSION, table),
                          (simdata.PEOPLE, people or "")):
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w") as f:
                f.write(text)
        old = simdata.CAREER_LEVELS
        simdata.CAREER_LEVELS = levels
        try:
            produced = set()
            simdata.levels_step(types.SimpleNamespace(src=src, out=out), produced)
            return out, produced
        finally:
            simdata.CAREER_LEVELS = old

    def tearDown(self):
        if hasattr(self, "tmp"):
            self.tmp.cleanup()

    def test_rows_become_level_files(self):
        out, produced = self.build(career([
            "1 | 1 | 120 | 2000 | 1 | - | - | Candy\n",
            "2 | 1 | 150 | 1000 | 2 | Money:3000 Sales:5:Cookies Rating:1:-:18 | 2>Sales:9@4000 | Cookies Sale\n"]))
        self.assertEqual(len(produced), 3)
        with open(os.path.join(out, "MAPS", "TRACKS", "TRACK2", "LEVELS", "LEVEL02.QVF")) as f:
            text = f.read()
        for line in ("ContractBonusRed=1000", "ContractBonusYellow=1050", "ContractBonusGreen=1100",
                     "Goal1_Type=1", "Goal1_Data1=300000", "Goal2_Data2=2", "Goal3_Data3=18",
                     "Goal4_Type=0", "TriggerGoal2_Type=2", "TriggerGoal2_RevealTimer=4000"):
            self.assertIn(line + "\n", text)

    def test_bad_rows_name_the_file_and_line(self):
        good1 = "1 | 1 | 120 | 2000 | 1 | - | - | Candy\n"
        cases = [
            ("2 | 1 | 150 | 1000 | 2 | Bogus:3 | - | Cookies Sale\n", "Kind:Amount"),
            ("2 | 1 | 150 | 1000 | 2 | Sales:5:Pets | - | Cookies Sale\n", "no shop kind 'Pets'"),
            ("2 | 1 | 150 | 1000 | 2 | Sales:-5 | - | Cookies Sale\n", "above 0"),
            ("2 | 1 | 150 | 1000 | 2 | Rating:1 | - | Cookies Sale\n", "needs its detail"),
            ("2 | 1 | 150 | 1000 | 2 | Shops:1 | - | Cookies\n", "introduces COOKIES in the table but COOKIES SALE"),
            ("2 | 1 | 150 | 1000 | 2 | Shops:1 | -\n", "expected 8 columns"),
            ("2 | 9 | 150 | 1000 | 2 | Shops:1 | - | Cookies Sale\n", "area 1..8"),
        ]
        for row, expected in cases:
            with self.assertRaises(simdata.DataError) as caught:
                self.build(career([good1, row]))
            self.assertIn(expected, str(caught.exception))
            self.assertIn("progression.txt:3", str(caught.exception))
        with self.assertRaises(simdata.DataError) as caught:
            self.build(career([good1]))
        self.assertIn("levels 1..2 in order", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
