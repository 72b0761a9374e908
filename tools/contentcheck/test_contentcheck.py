#!/usr/bin/env python3
"""Cases of the content check and of the content build's refusals, on tiny fixtures."""
import contextlib
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import contentcheck  # noqa: E402


def png(w, h):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"\0\0\0\xff" * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ogg(comments, count=None):
    """An Ogg stream holding just the identification and comment headers (the comment count
    as given, else the true one)."""
    ident = b"\x01vorbis" + b"\0" * 23
    count = len(comments) if count is None else count
    body = b"\x03vorbis" + struct.pack("<I", 4) + b"test" + struct.pack("<I", count)
    for c in comments:
        body += struct.pack("<I", len(c)) + c.encode()
    body += b"\x01"
    out = b""
    for seq, packet in enumerate((ident, body)):
        lacing = bytes([255] * (len(packet) // 255) + [len(packet) % 255])
        out += (b"OggS\0" + (b"\x02" if seq == 0 else b"\0") + b"\0" * 8 + b"\0" * 4
                + struct.pack("<I", seq) + b"\0" * 4 + bytes([len(lacing)]) + lacing + packet)
    return out


class Link(str):
    """A symbolic link to the given target instead of a file."""


GOOD = {
    "GAME/IMAGES/DIALOGS/BUTTONS/OK/FRAME1.PNG": png(12, 8),
    "GAME/IMAGES/DIALOGS/BUTTONS/OK/FRAME2.PNG": png(12, 8),
    "GAME/IMAGES/DIALOGS/PANES/GENERIC/FRAME0.PNG": png(9, 7),
    "GAME/IMAGES/DIALOGS/PANES/GENERIC/FRAME1.PNG": png(9, 7),
    "TITLE/IMAGES/SHOPS/SHOP01/FRAME1.PNG": png(4, 4),
    "TITLE/IMAGES/SHOPS/SHOP02/FRAME1.PNG": png(4, 4),
    "WIDESCREEN/FRAMES/BLACK.PNG": png(6, 3),
    "GAME/SOUNDS/TICK.WAV": b"RIFF",
    "MUSIC/TITLE.OGG": ogg(["ORIGSIZE=1000"]),
    "INFO/LANG-ENGLISH.QVF": b"[string]\nID=GAME_TITLE\nval=Vendaro!\n",
    "INFO/FEATURES.QVF": b"[Bakery]\nID=1\n",
}
NAMES = """# fixture
imageset GAME_DIALOGS_BUTTONS_OK frames 1-2 size 12x8
imageset TITLE_SHOPS_SHOP{01..02} frames 1
imageset GAME_DIALOGS_PANES_GENERIC frames 0,1 size same
picture  WIDESCREEN_FRAMES_BLACK size 6x3
sound    GAME_TICK
music    MUSIC_TITLE
text     GAME_TITLE
info     INFO_FEATURES section Bakery
"""

# name, files to add or replace (None removes), extra names, expected message part
CASES = [
    ("missing set", {"TITLE/IMAGES/SHOPS/SHOP02/FRAME1.PNG": None}, "",
     "image set TITLE_SHOPS_SHOP02 is missing"),
    ("missing frame", {"GAME/IMAGES/DIALOGS/BUTTONS/OK/FRAME2.PNG": None}, "", "has no frame 2"),
    ("wrong size", {"WIDESCREEN/FRAMES/BLACK.PNG": png(5, 3)}, "", "is 5x3, expected 6x3"),
    ("working copy of another size", {"GAME/IMAGES/DIALOGS/PANES/GENERIC/FRAME1.PNG": png(9, 6)},
     "", "frames differ in size"),
    ("folder with _", {"GAME/IMAGES/BAD_NAME/FRAME1.PNG": png(1, 1)}, "", '"BAD_NAME" has "_"'),
    ("two digit runs", {"GAME/IMAGES/X/SHOP2FRAME1.PNG": png(1, 1)}, "",
     "digits besides the frame number"),
    ("same frame twice", {"GAME/IMAGES/X/FRAME1.PNG": png(1, 1), "GAME/IMAGES/X/A01.PNG": png(1, 1)},
     "", "frame 1 is also"),
    ("ogg without ORIGSIZE", {"MUSIC/TITLE.OGG": ogg(["ARTIST=us"])}, "", '"ORIGSIZE"'),
    ("missing sound", {"GAME/SOUNDS/TICK.WAV": None}, "", "sound GAME_TICK is missing"),
    ("missing text", {}, "text ZRS_NOPE\n", "text id ZRS_NOPE"),
    ("missing section", {}, "info INFO_FEATURES section Toys\n", "has no section Toys"),
    ("bad line", {}, "imageset\n", "expected '<kind> <name>"),
    # Malformed content: one line naming the file, never a hang or a traceback.
    ("ogg claiming 2^32 - 1 comments", {"MUSIC/TITLE.OGG": ogg(["ORIGSIZE=1"], 0xFFFFFFFF)}, "",
     "MUSIC/TITLE.OGG: not a readable Ogg Vorbis file"),
    ("png cut to 20 bytes", {"WIDESCREEN/FRAMES/BLACK.PNG": png(6, 3)[:20]}, "",
     "BLACK.PNG is unreadable, expected 6x3"),
    ("jpeg cut after its size marker", {"WIDESCREEN/FRAMES/BLACK.PNG": None,
                                        "WIDESCREEN/FRAMES/BLACK.JPG": b"\xff\xd8\xff\xc0\x00\x11\x08"},
     "", "BLACK.JPG is unreadable, expected 6x3"),
    ("broken link", {"MUSIC/TITLE.OGG": Link("nowhere.ogg")}, "",
     "MUSIC/TITLE.OGG: a link that leads nowhere"),
    ("names file not UTF-8", {}, b"text \xff\xfe\n", "content.names: the names file is not UTF-8"),
    ("numbered run too long", {}, "imageset X{1..300000000} frames 1\n",
     "content.names:10: the run 1..300000000 holds more than"),
    ("frame range too long", {}, "imageset GAME_DIALOGS_BUTTONS_OK frames 9999999999999-99999999999999\n",
     "content.names:10: the run 9999999999999..99999999999999 holds more than"),
]


class ContentCheckTest(unittest.TestCase):
    def run_check(self, changes, extra_names):
        with tempfile.TemporaryDirectory() as tmp:
            rez = os.path.join(tmp, "VENDARO.rez")
            files = dict(GOOD)
            files.update(changes)
            for rel, data in files.items():
                if data is None:
                    continue
                path = os.path.join(rez, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                if isinstance(data, Link):
                    os.symlink(data, path)
                    continue
                with open(path, "wb") as f:
                    f.write(data)
            names = os.path.join(tmp, "content.names")
            with open(names, "wb") as f:
                f.write(NAMES.encode() + (extra_names if isinstance(extra_names, bytes)
                                          else extra_names.encode()))
            err = io.StringIO()
            with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                code = contentcheck.main([rez, "--names", names])
            return code, err.getvalue()

    def test_good_fixture_passes(self):
        code, err = self.run_check({}, "")
        self.assertEqual(code, 0, err)

    def test_each_fault_is_reported(self):
        for name, changes, extra, expected in CASES:
            with self.subTest(name):
                code, err = self.run_check(changes, extra)
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)

    def test_names_files_found_by_name(self):
        with tempfile.TemporaryDirectory() as tmp:
            for rel in ("content.names", "game/sim/content-art.names", "game/sim/notes.names",
                        "game/sim/content-Art.names", "build/content.names"):
                os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
                open(os.path.join(tmp, rel), "w").close()
            found = [os.path.relpath(p, tmp) for p in contentcheck.find_names_files(tmp)]
            self.assertEqual(found, ["content.names", os.path.join("game", "sim",
                                                                   "content-art.names")])

    def test_missing_names_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            missing = os.path.join(tmp, "content.names")
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                code = contentcheck.main([tmp, "--names", missing])
            self.assertEqual(code, 1)
            self.assertIn(missing + ": the names file cannot be read", err.getvalue())


class ContentBuildRefusalTest(unittest.TestCase):
    """A bad source stops the content build with a message naming the source file."""

    OK_SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>'
    CASES = [
        ("missing recipe", "TITLE/IMAGES/X/FRAME1.svg", OK_SVG, "no recipe for sound GAME_NOPE"),
        ("broken svg", "TITLE/IMAGES/X/FRAME1.svg", '<svg width="4" height="4"><rect',
         "FRAME1.svg"),
        ("bad name", "TITLE/IMAGES/X/SHOP2FRAME1.svg",
         '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>', "SHOP2FRAME1.svg"),
        ("folder with _", "TITLE/IMAGES/A_B/FRAME1.svg",
         '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>', "A_B"),
        ("unknown colour", "TITLE/IMAGES/X/FRAME1.svg",
         '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" fill="{{nope}}"/>',
         "unknown palette colour"),
    ]

    def test_bad_sources_stop_the_build(self):
        for name, rel, source, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "content")
                path = os.path.join(src, "art", rel)
                os.makedirs(os.path.dirname(path))
                with open(path, "w") as f:
                    f.write(source)
                with open(os.path.join(tmp, "content.names"), "w") as f:
                    f.write("sound GAME_NOPE\n" if name == "missing recipe" else "")
                result = subprocess.run(
                    [sys.executable, os.path.join(ROOT, "tools", "content", "build_content.py"),
                     "--src", src, "--out", os.path.join(tmp, "rez"), "--work",
                     os.path.join(tmp, "work"), "--bin", os.path.join(tmp, "bin")],
                    capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(expected, result.stderr)
                source_named = {"folder with _": "A_B", "missing recipe": "content.names:1"}
                self.assertIn(source_named.get(name, rel.split("/")[-1]), result.stderr)


if __name__ == "__main__":
    unittest.main()
