#!/usr/bin/env python3
"""The layering check on a small tree: clean it passes; each planted violation fails, naming the
file, the line and the edge; a missing table or an unreadable file stops it with a clear line."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "archcheck.py")

ARCHITECTURE = """\
# Architecture

| folder | target | uses | holds |
|---|---|---|---|
| `platform` | `vendaro_platform` | system headers | the door to the system |
| `engine/core` | `vendaro_core` | `platform` | the core |
| `game/sim` | `vendaro_sim` | `engine/core` | the simulation |
| `game/ui` | `vendaro_ui` | `game/sim` | the presentation |

| folder | included only by |
|---|---|
| `platform/internal` | `platform` |

| area | tests |
|---|---|
| `tests/core` | `engine/core` |

| library | target | headers | linked by |
|---|---|---|---|
| SDL2 | `PkgConfig::SDL2` | `SDL.h` | `platform` |
| libogg | `PkgConfig::OGG` | `ogg/*` | `engine/core` |
| GoogleTest | `GTest::gtest` | `gtest/*` | `tests/*` |
"""

TREE = {
    "ARCHITECTURE.md": ARCHITECTURE,
    "platform/CMakeLists.txt": "vendaro_library(vendaro_platform PRIVATE_DEPS PkgConfig::SDL2)\n",
    "platform/Window.h": "#pragma once\n#include <string>\n",
    "platform/internal/Impl.h": "#pragma once\n#include <SDL.h>\n",
    "platform/Window.cpp": '#include "platform/Window.h"\n#include "platform/internal/Impl.h"\n'
                           "#include <unistd.h>\n#include <cstdio>\n"
                           'void Open() { std::fopen("x", "r"); }\n',
    "engine/core/CMakeLists.txt": "vendaro_library(vendaro_core DEPS vendaro_platform)\n",
    "engine/core/Log.h": '#pragma once\n#include "platform/Window.h"\n',
    "engine/core/Log.cpp": '#include "engine/core/Log.h"\n\n#include <vector>\n',
    "game/sim/CMakeLists.txt": "vendaro_library(vendaro_sim DEPS vendaro_core)\n",
    "game/sim/Report.h": '#pragma once\n#include "engine/core/Log.h"\n',
    "game/ui/CMakeLists.txt": "vendaro_library(vendaro_ui DEPS vendaro_sim)\n",
    "game/ui/Screen.h": '#pragma once\n#include "game/sim/Report.h"\n',
    "tests/core/CMakeLists.txt": "vendaro_test(core DEPS vendaro_core)\n",
    "tests/core/LogTest.cpp": '#include <gtest/gtest.h>\n\n#include "engine/core/Log.h"\n',
}


def add_line(path, line):
    return lambda tree: tree.__setitem__(path, tree[path] + line + "\n")


def replace(path, old, new):
    return lambda tree: tree.__setitem__(path, tree[path].replace(old, new))


# Planted violation, the exit status, and what the output must say.
CASES = [
    ("bare include", add_line("engine/core/Log.cpp", '#include "Log.h"'), 1,
     'engine/core/Log.cpp:4: bare include "Log.h"'),
    ("engine includes game", add_line("engine/core/Log.cpp", '#include "game/sim/Report.h"'), 1,
     "engine/core/Log.cpp:4: engine/core -> game/sim is not allowed"),
    ("simulation includes presentation", add_line("game/sim/Report.h", '#include "game/ui/Screen.h"'),
     1, "game/sim/Report.h:3: game/sim -> game/ui is not allowed"),
    ("system header outside platform", add_line("engine/core/Log.cpp", "#include <unistd.h>"), 1,
     "engine/core/Log.cpp:4: engine/core -> <unistd.h>: system headers belong in platform"),
    ("outside library of the platform", add_line("engine/core/Log.cpp", "#include <SDL.h>"), 1,
     "engine/core/Log.cpp:4: engine/core -> <SDL.h> (SDL2) is not allowed"),
    ("platform internals from outside",
     add_line("engine/core/Log.cpp", '#include "platform/internal/Impl.h"'), 1,
     "engine/core/Log.cpp:4: engine/core -> platform/internal is private: included only by platform"),
    ("unresolvable include", add_line("engine/core/Log.cpp", '#include "engine/core/Gone.h"'), 1,
     'engine/core/Log.cpp:4: cannot resolve #include "engine/core/Gone.h"'),
    ("library code opening a file", add_line("engine/core/Log.cpp", 'FILE* f = fopen("a", "r");'),
     1, "engine/core/Log.cpp:4: engine/core opens a file itself"),
    ("test includes what it does not test",
     add_line("tests/core/LogTest.cpp", '#include "game/sim/Report.h"'), 1,
     "tests/core/LogTest.cpp:4: tests/core -> game/sim is not allowed (tests/core tests engine/core)"),
    ("test links another library", replace("tests/core/CMakeLists.txt", "vendaro_core",
                                           "vendaro_core vendaro_sim"), 1,
     "tests/core/CMakeLists.txt:1: test_core links vendaro_sim"),
    ("test does not link its library", replace("tests/core/CMakeLists.txt", "vendaro_core",
                                               "vendaro_platform"), 1,
     "tests/core/CMakeLists.txt:1: test_core does not link vendaro_core"),
    ("link the table does not show", replace("game/ui/CMakeLists.txt", "vendaro_sim",
                                             "vendaro_sim vendaro_core"), 1,
     "game/ui/CMakeLists.txt:1: vendaro_ui links engine/core, game/sim but ARCHITECTURE.md says"),
    ("outside library linked and not used",
     replace("engine/core/CMakeLists.txt", ")", " PRIVATE_DEPS PkgConfig::OGG)"), 1,
     "engine/core/CMakeLists.txt:1: engine/core links PkgConfig::OGG (libogg), but nothing"),
    ("source outside every folder", lambda t: t.__setitem__("misc/Stray.cpp", "int x;\n"), 1,
     "misc/Stray.cpp: in no folder of ARCHITECTURE.md"),
    ("uses that go round", replace("ARCHITECTURE.md", "| `platform` | `vendaro_platform` | system",
                                   "| `platform` | `vendaro_platform` | `game/ui`, system"), 1,
     "the uses go round"),
    ("a missing table", replace("ARCHITECTURE.md", "| area | tests |", "| area | checks |"), 2,
     'no table "| area | tests |"'),
    ("no ARCHITECTURE.md", lambda t: t.pop("ARCHITECTURE.md"), 2, "ARCHITECTURE.md: missing"),
]


def write_tree(root, tree):
    for rel, text in tree.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class ArchCheck(unittest.TestCase):
    def check(self, tree):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, tree)
            return run_check(root)

    def test_clean_tree_passes(self):
        status, out = self.check(dict(TREE))
        self.assertEqual(status, 0, out)
        self.assertIn("all allowed", out)

    def test_each_planted_violation_fails(self):
        for name, plant, want_status, want_text in CASES:
            with self.subTest(name):
                tree = dict(TREE)
                plant(tree)
                status, out = self.check(tree)
                self.assertEqual(status, want_status, out)
                self.assertIn(want_text, out)

    def test_unreadable_file_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, TREE)
            os.symlink(os.path.join(root, "nowhere.cpp"), os.path.join(root, "engine/core/Lost.cpp"))
            status, out = run_check(root)
        self.assertEqual(status, 1, out)
        self.assertIn("engine/core/Lost.cpp: cannot read", out)


if __name__ == "__main__":
    unittest.main(verbosity=1)
