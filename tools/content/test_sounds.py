#!/usr/bin/env python3
"""Cases of the sound build: its refusals, the loop measure, and the composed music."""
import array
import contextlib
import io
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import unittest.mock

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import build_content  # noqa: E402
import music  # noqa: E402
import sounds  # noqa: E402

BIN = os.environ.get("VENDARO_BIN", os.path.join(ROOT, "build", "bin"))
HAVE_TOOLS = all(os.access(os.path.join(BIN, t), os.X_OK) for t in ("sndsynth", "sndcheck", "mkogg"))


def build(tmp, recipes=None, tracks=None):
    """The sound step on a content folder of its own: (error text or None, printed text)."""
    src = os.path.join(tmp, "content")
    os.makedirs(os.path.join(src, "sounds"), exist_ok=True)
    for name, text in (("recipes.txt", recipes), ("music.txt", tracks)):
        if text is not None:
            with open(os.path.join(src, "sounds", name), "w") as f:
                f.write(text)
    printed = io.StringIO()
    try:
        with contextlib.redirect_stdout(printed):
            sounds.build(src, os.path.join(tmp, "rez"), os.path.join(tmp, "work"), BIN, [],
                         set(), build_content.copy_if_changed)
    except sounds.SoundError as e:
        return str(e), printed.getvalue()
    return None, printed.getvalue()


def wave(samples, rate=44100):
    data = array.array("h", (int(max(-1, min(1, s)) * 32767) for s in samples)).tobytes()
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


@unittest.skipUnless(HAVE_TOOLS, "needs the built sound tools (VENDARO_BIN)")
class SoundBuildTest(unittest.TestCase):
    CASES = [
        ("clipping", "voice wave=square f=200 vol=0", "GAME_X clips"),
        ("silence", "voice wave=sine f=440 vol=-90", "GAME_X is silent"),
        ("too quiet", "voice wave=sine f=440 vol=-40", "outside the effects band"),
        ("bad field", "voice wave=sine f=440 loud=3", "line 2: unknown field"),
    ]

    def test_bad_recipes_stop_the_build_naming_the_sound(self):
        for name, voice, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                error, _ = build(tmp, "sound GAME_X ms=400 gain=6\n  %s\n" % voice)
                self.assertIn(expected, error or "")
                self.assertIn("recipes.txt", error)

    def test_second_build_makes_nothing(self):
        recipes = ("sound GAME_X ms=300\n  voice wave=sine f=660 d=80 s=0 vol=-10\n"
                   "sound AMBIENTS_HUM ms=2000 loop channels=2 type=ogg reverb=0.5\n"
                   "  voice wave=noise filter=bp cut=500 jit=3,0.7 vol=-12\n"
                   "  voice wave=saw f=140 vowel=o dur=300 a=50 r=100 vol=-30 scatter=8,2000\n")
        with tempfile.TemporaryDirectory() as tmp:
            error, printed = build(tmp, recipes)
            self.assertIsNone(error)
            self.assertIn("2 synthesised", printed)
            error, printed = build(tmp)
            self.assertIsNone(error)
            self.assertIn("0 synthesised, 0 music rendered, 0 encoded, 0 measured", printed)
            self.assertTrue(os.path.isfile(os.path.join(tmp, "rez", "AMBIENTS", "HUM.OGG")))
            self.assertTrue(os.path.isfile(os.path.join(tmp, "rez", "GAME", "SOUNDS", "X.WAV")))

    def test_missing_soundfont_stops_the_build(self):
        with tempfile.TemporaryDirectory() as tmp, unittest.mock.patch.dict(
                os.environ, {"VENDARO_SOUNDFONT": os.path.join(tmp, "none.sf2")}):
            error, _ = build(tmp, tracks="MUSIC_X seed=1 key=C_major bpm=120 bars=32 style=pop "
                             "lead=flute chords=piano bass=finger-bass\n")
            self.assertIn("no General MIDI soundfont", error or "")

    def test_the_loop_measure_finds_a_seam(self):
        rate = 44100
        cases = [("whole cycles", 441.0, False), ("a cycle cut short", 437.3, True)]
        for name, freq, seam in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "x.wav")
                with open(path, "wb") as f:
                    f.write(wave([0.5 * math.sin(2 * math.pi * freq * i / rate)
                                  for i in range(rate)]))
                out = subprocess.run([os.path.join(BIN, "sndcheck"), "measure", "--loop", path],
                                     capture_output=True, text=True, check=True).stdout
                m = {k: float(v) for k, v in (w.split("=") for w in out.split())}
                self.assertEqual(m["seamjump"] > 6 or m["seamslope"] > 6, seam, out)


class MusicTest(unittest.TestCase):
    TRACKS = os.path.join(ROOT, "content", "sounds", "music.txt")

    @staticmethod
    def notes(midi):
        """(tick, channel, note, on) of every note event of a format 1 file."""
        events, at = [], 14
        while at < len(midi):
            size = struct.unpack(">I", midi[at + 4:at + 8])[0]
            data, i, tick, status = midi[at + 8:at + 8 + size], 0, 0, 0
            while i < len(data):
                delta = 0
                while True:
                    delta = (delta << 7) | (data[i] & 0x7F)
                    i += 1
                    if not data[i - 1] & 0x80:
                        break
                tick += delta
                if data[i] == 0xFF:
                    i += 3 + data[i + 2]
                    continue
                status = data[i]
                kind = status & 0xF0
                n = 2 if kind == 0xC0 else 3
                if kind in (0x80, 0x90):
                    events.append((tick, status & 0x0F, data[i + 1], kind == 0x90))
                i += n
            at += 8 + size
        return events

    def test_every_track_loops_and_differs(self):
        tracks = music.read_tracks(self.TRACKS)
        self.assertEqual({t.name for t in tracks},
                         {"MUSIC_TITLE", "MUSIC_MALL"} | {"MUSIC_PLAY%d" % i for i in range(1, 9)})
        self.assertEqual(len({(t.key_text, t.bpm) for t in tracks}), len(tracks))
        self.assertEqual(len({tuple(sorted(t.parts.items())) for t in tracks}), len(tracks))
        for t in tracks:
            with self.subTest(t.name):
                self.assertTrue(60 <= t.loop_ms / 1000 <= 90)
                loop = t.bars * 4 * music.TICKS
                events = self.notes(music.compose(t))
                passes = [sorted((e[0] - p * loop,) + e[1:] for e in events
                                 if p * loop <= e[0] < (p + 1) * loop)
                          for p in range(music.PASSES)]
                self.assertTrue(passes[0])
                for p in passes[1:]:
                    self.assertEqual(p, passes[0])  # the same notes every time round
                self.assertEqual(music.compose(t), music.compose(t))

    def test_track_lines_that_cannot_loop_are_refused(self):
        cases = [("bpm=121 bars=32", "whole number of 640 ms blocks"),
                 ("bpm=120 bars=30", "multiple of 4"), ("bpm=120 bars=32 lead=kazoo",
                                                         "lead must name an instrument")]
        for fields, expected in cases:
            with self.subTest(fields), tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "music.txt")
                with open(path, "w") as f:
                    f.write("# tracks\nMUSIC_X seed=1 key=C_major style=pop lead=flute "
                            "chords=piano bass=finger-bass " + fields + "\n")
                with self.assertRaises(music.MusicError) as caught:
                    music.read_tracks(path)
                self.assertIn("music.txt:2", str(caught.exception))
                self.assertIn(expected, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
