#!/usr/bin/env python3
"""Cases of the play screen's art generators on broken data: each stops the content build with
a message naming the data file."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "content", "art")

GOOD_PLOTS = "[Row0 Path]\nHeight=60\nyUpperLeft=405\nyUpperRight=407\n[Row0 Plot0]\nxMap=256\n" \
             "yMap=330\nShop=EMPTY\n"

# name, screen module copied, data files (path under content/ -> text), message parts
CASES = [
    ("feature table with a kind the art lacks", "SHOPS",
     {"rez/INFO/FEATURES.QVF": "[Candy]\nID=1\n[Umbrellas]\nID=33\n"},
     ["FEATURES.QVF", "UMBRELLAS"]),
    ("person type row with three fields", "PEOPLE",
     {"people/types.txt": "# types\nCUSTOMERS MAN1\nCUSTOMERS WOMAN 1\n"},
     ["types.txt:3", "a group and a type name"]),
    ("plot file without a path", "MAPS",
     dict({"rez/MAPS/PLOTS/PLOTS%02d.QVF" % a: GOOD_PLOTS for a in range(1, 9)},
          **{"rez/MAPS/PLOTS/PLOTS05.QVF": "[Row0 Plot0]\nxMap=256\nyMap=330\n"}),
     ["PLOTS05.QVF", "no row with a path"]),
    ("plot file missing", "MAPS", {}, ["PLOTS01.QVF"]),
]


class PlayArtRefusalTest(unittest.TestCase):
    def test_bad_data_stops_the_build(self):
        for name, screen, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "content")
                shutil.copytree(os.path.join(ART, screen), os.path.join(src, "art", screen),
                                ignore=shutil.ignore_patterns("__pycache__"))
                for rel, data in files.items():
                    path = os.path.join(src, rel)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w") as f:
                        f.write(data)
                result = subprocess.run(
                    [sys.executable, os.path.join(HERE, "build_content.py"), "--src", src,
                     "--out", os.path.join(tmp, "rez"), "--work", os.path.join(tmp, "work"),
                     "--bin", os.path.join(tmp, "bin")], capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
                for part in expected:
                    self.assertIn(part, result.stderr)


if __name__ == "__main__":
    unittest.main()
