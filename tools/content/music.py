#!/usr/bin/env python3
"""Composes the game's music as Standard MIDI files, by rules and a seed per track.

    music.py TRACKS.txt OUTDIR      writes OUTDIR/<name>.mid for every track (for a listen)

A track line (content/sounds/music.txt) gives its name and its key=value settings:
    seed   the random choices (progressions, motifs, variations)
    key    tonic (C, F#, Bb ...) and mode: major, mixolydian, dorian, lydian or minor
    bpm    tempo; bars  length in 4/4 bars (a multiple of 4)
    style  bounce, pop, stroll, gallop or shuffle: the grooves of drums, bass and chords
    lead, lead2, chords, bass   General MIDI instruments by name (INSTRUMENTS); kit  drum kit
The piece is a loop: sections of eight bars (A A' B A'' and so on) whose last bar turns back to
the first. The MIDI file holds the loop PASSES times; a rendering keeps the last time round,
whose start carries the tails of the end (the first time round also settles the synthesiser's
voices, so the second and later times are alike sample for sample). A loop lasts a whole number
of 640 ms blocks, so every time round falls on the same samples of a 44.1 kHz rendering (the
synthesiser starts events every 64 samples and times them in milliseconds).
"""
import os
import random
import struct
import sys

TICKS = 480  # per beat
RATE = 44100
PASSES = 3
BLOCK_MS = 640

NOTE_NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
              "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
MODES = {"major": [0, 2, 4, 5, 7, 9, 11], "mixolydian": [0, 2, 4, 5, 7, 9, 10],
         "dorian": [0, 2, 3, 5, 7, 9, 10], "lydian": [0, 2, 4, 6, 7, 9, 11],
         "minor": [0, 2, 3, 5, 7, 8, 10]}
INSTRUMENTS = {
    "piano": 0, "bright-piano": 1, "epiano": 4, "clavinet": 7, "celesta": 8,
    "glockenspiel": 9, "music-box": 10, "vibraphone": 11, "marimba": 12, "xylophone": 13,
    "organ": 16, "accordion": 21, "harmonica": 22, "nylon-guitar": 24, "steel-guitar": 25,
    "clean-guitar": 27, "acoustic-bass": 32, "finger-bass": 33, "pick-bass": 34,
    "fretless-bass": 35, "slap-bass": 36, "synth-bass": 38, "strings": 48, "pizzicato": 45,
    "synth-strings": 50, "trumpet": 56, "tuba": 58, "brass": 61, "synth-brass": 62,
    "alto-sax": 65, "clarinet": 71, "flute": 73, "whistle": 78, "ocarina": 79,
    "square-lead": 80, "warm-pad": 89, "kalimba": 108, "steel-drums": 114,
}
KITS = {"standard": 0, "room": 8, "power": 16, "electronic": 24, "jazz": 32, "brush": 40}
STYLES = ("bounce", "pop", "stroll", "gallop", "shuffle")
# Drum notes of the General MIDI kit.
KICK, STICK, SNARE, CLAP, HAT, PEDAL, OPEN, CRASH, RIDE, TAMB = 36, 37, 38, 39, 42, 44, 46, 49, 51, 54
TOMS = (50, 48, 47, 45, 43, 41)
SHAKER = 70

# Chord progressions over four bars, as scale degrees (0 = the tonic's chord).
PROGRESSIONS = [[0, 4, 5, 3], [0, 5, 3, 4], [0, 3, 4, 3], [0, 3, 0, 4], [5, 3, 0, 4],
                [0, 2, 3, 4], [1, 4, 0, 5], [0, 3, 1, 4], [3, 4, 2, 5], [0, 1, 3, 4],
                [3, 0, 4, 5], [0, 4, 3, 4]]
# Rhythm cells of half a bar for melodies: (start, length) in beats.
CELLS = [[(0, 1), (1, 1)], [(0, 2)], [(0, 1.5), (1.5, 0.5)], [(0, 0.5), (0.5, 0.5), (1, 1)],
         [(0.5, 0.5), (1, 1)], [(0, 1), (1, 0.5), (1.5, 0.5)], [(0, 0.5), (0.5, 1.5)],
         [(0, 0.75), (0.75, 0.75), (1.5, 0.5)]]
CADENCES = [[(0, 1), (1, 3)], [(0, 2), (2, 2)], [(0, 0.5), (0.5, 0.5), (1, 3)], [(0, 4)]]


class MusicError(Exception):
    """A track line that cannot be composed: the message names the line."""


class Track:
    def __init__(self, name, fields, where):
        self.name, self.where = name, where
        self.seed = self.number(fields, "seed", 0, 10 ** 9)
        key = fields.get("key", "C major").split()
        if len(key) != 2 or key[0] not in NOTE_NAMES or key[1] not in MODES:
            raise MusicError("%s: key must be a tonic and a mode, e.g. key=F_major" % where)
        self.tonic, self.mode = NOTE_NAMES[key[0]], key[1]
        self.key_text = "%s %s" % (key[0], key[1])
        self.bpm = self.number(fields, "bpm", 60, 200)
        self.bars = self.number(fields, "bars", 8, 64)
        if self.bars % 4:
            raise MusicError("%s: bars must be a multiple of 4" % where)
        if (self.bars * 375) % self.bpm:
            raise MusicError("%s: %d bars at %d bpm do not last a whole number of %d ms blocks"
                             % (where, self.bars, self.bpm, BLOCK_MS))
        self.style = fields.get("style", "pop")
        if self.style not in STYLES:
            raise MusicError("%s: style must be one of %s" % (where, ", ".join(STYLES)))
        self.parts = {}
        for part in ("lead", "lead2", "chords", "bass"):
            name = fields.get(part)
            if name is None and part == "lead2":
                continue
            if name not in INSTRUMENTS:
                raise MusicError("%s: %s must name an instrument of %s"
                                 % (where, part, ", ".join(sorted(INSTRUMENTS))))
            self.parts[part] = name
        self.kit = fields.get("kit", "standard")
        if self.kit not in KITS:
            raise MusicError("%s: kit must be one of %s" % (where, ", ".join(KITS)))
        unknown = set(fields) - {"seed", "key", "bpm", "bars", "style", "lead", "lead2",
                                 "chords", "bass", "kit"}
        if unknown:
            raise MusicError("%s: unknown setting %s" % (where, sorted(unknown)[0]))

    def number(self, fields, key, lo, hi):
        try:
            value = int(fields[key])
        except (KeyError, ValueError):
            raise MusicError("%s: %s= needs a whole number" % (self.where, key)) from None
        if not lo <= value <= hi:
            raise MusicError("%s: %s=%d is outside %d..%d" % (self.where, key, value, lo, hi))
        return value

    @property
    def loop_ms(self):
        return self.bars * 240000 // self.bpm

    @property
    def loop_frames(self):
        return self.loop_ms * RATE // 1000

    def describe(self):
        parts = ", ".join("%s %s" % (p, n) for p, n in self.parts.items())
        return "%s, %d bpm, %d bars (%.2f s), %s, %s, %s kit" % (
            self.key_text, self.bpm, self.bars, self.loop_ms / 1000, self.style, parts, self.kit)


def read_tracks(path):
    tracks = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            fields = {}
            for word in words[1:]:
                key, eq, value = word.partition("=")
                if not eq:
                    raise MusicError("%s: expected key=value, found %r" % (where, word))
                fields[key] = value.replace("_", " ")
            tracks.append(Track(words[0], fields, where))
    return tracks


# ---- composing ------------------------------------------------------------------------------

class Song:
    """Notes per part: lists of (start beat, length in beats, MIDI note, velocity)."""

    def __init__(self, track):
        self.track = track
        self.notes = {p: [] for p in ("lead", "lead2", "chords", "bass", "drums")}

    def add(self, part, start, length, note, velocity):
        self.notes[part].append((start, length, note, max(1, min(127, int(velocity)))))


class Composer:
    def __init__(self, track):
        self.t = track
        self.rnd = random.Random(track.seed)
        self.scale = MODES[track.mode]
        self.song = Song(track)
        self.swing = {"stroll": 1 / 6, "shuffle": 1 / 6}.get(track.style, 0.0)

    # Pitches: scale steps counted from the tonic of octave 0 (MIDI 12 + tonic).
    def pitch(self, step, octave_base=0):
        octave, degree = divmod(step, 7)
        return 12 * (octave + octave_base) + self.t.tonic + self.scale[degree] + 12

    def chord_steps(self, degree):
        return [degree, degree + 2, degree + 4]

    def quality_ok(self, degree):
        a, b, c = (self.pitch(s) for s in self.chord_steps(degree))
        return (c - a) == 7  # a perfect fifth: no diminished chords

    def progression(self):
        for _ in range(50):
            prog = list(self.rnd.choice(PROGRESSIONS))
            if all(self.quality_ok(d) for d in prog):
                return prog
        return [0, 3, 4, 0]

    def form(self):
        """Section letters of eight bars, with a four-bar tag where the bars ask for one."""
        sections = {2: "AB", 3: "AAB", 4: "AABA", 5: "AABBA", 6: "AABACA", 7: "AABABCA",
                    8: "AABAACBA"}[self.t.bars // 8]
        form = [(letter, 8) for letter in sections]
        if self.t.bars % 8:
            form.insert(len(form) - 1, ("T", 4))
        return form

    def swung(self, beat):
        frac = beat % 1
        if self.swing and abs(frac - 0.5) < 1e-9:
            return beat + self.swing
        return beat

    def compose(self):
        letters = {}
        for letter in "ABCT":
            prog = self.progression() if letter != "A" else [0] + self.progression()[1:]
            letters[letter] = {"prog": prog, "motif": self.motif(), "seen": 0}
        bars = []  # (section letter, bar in section, chord degree, times the letter came before)
        for letter, length in self.form():
            info = letters[letter]
            for b in range(length):
                bars.append((letter, b, info["prog"][b % 4], info["seen"]))
            info["seen"] += 1
        # The last bar turns back to the start: the dominant.
        last = bars[-1]
        bars[-1] = (last[0], last[1], 4 if self.quality_ok(4) else 3, last[3])
        self.bars = bars
        self.melody(letters)
        self.counter()
        self.chords()
        self.bass()
        self.drums()
        return self.song

    # ---- melody ----
    def motif(self):
        rhythm = [self.rnd.choice(CELLS), self.rnd.choice(CELLS)]
        steps = [self.rnd.choice([-2, -1, -1, 1, 1, 2, 2, 3, -3, 0, 4]) for _ in range(8)]
        return {"rhythm": rhythm, "steps": steps, "cadence": self.rnd.choice(CADENCES)}

    def nearest_chord_tone(self, step, degree):
        tones = [s + 7 * o for s in self.chord_steps(degree) for o in range(-1, 4)]
        return min(tones, key=lambda s: (abs(s - step), s))

    def melody(self, letters):
        lo, hi = 30, 41  # scale steps: a range of about an octave and a half
        step = 35
        for index, (letter, b, degree, seen) in enumerate(self.bars):
            m = letters[letter]["motif"]
            start = index * 4
            phrase_end = b % 4 == 3
            if index == len(self.bars) - 1:
                # Pickup into the first bar: the dominant's fifth, then a run.
                target = self.nearest_chord_tone(step, degree)
                self.lead(start, 2, target, 92)
                first = self.first_step
                run = [first + 2, first + 1] if target > first else [first - 2, first - 1]
                self.lead(start + 2, 0.5, target, 80)
                self.lead(start + 2.5, 0.5, run[0], 84)
                self.lead(start + 3, 0.5, run[1], 88)
                self.lead(start + 3.5, 0.5, first + (1 if target > first else -1), 90)
                continue
            if letter == "T":
                # A tag: long notes on the chords, a breath before the last section.
                tone = self.nearest_chord_tone(step, degree)
                self.lead(start, 3, tone, 78)
                step = tone
                continue
            cells = [m["cadence"]] if phrase_end else m["rhythm"]
            positions = []
            for half, cell in enumerate(cells):
                offset = 0 if phrase_end else half * 2
                positions += [(offset + s, l) for s, l in cell]
            # Variation when a section comes back: a second ending, an octave lift, passing notes.
            if seen and b % 4 == 1 and self.rnd.random() < 0.6:
                positions = self.split_long(positions)
            lift = 7 if (seen >= 2 and letter == "A") else 0
            for n, (pos, length) in enumerate(positions):
                interval = m["steps"][(n + b) % len(m["steps"])]
                if b % 4 == 2:
                    interval = -interval if seen % 2 else interval  # answering phrase inverts
                step += interval
                strong = pos % 2 == 0
                if strong:
                    step = self.nearest_chord_tone(step, degree)
                if phrase_end and n == len(positions) - 1:
                    # Phrase ends: the tonic at the close of a section, else a chord tone.
                    step = self.nearest_chord_tone(step, 0 if b == 7 else degree)
                while step > hi:
                    step -= 7
                while step < lo:
                    step += 7
                if index == 0 and n == 0:
                    self.first_step = step
                velocity = (98 if strong else 86) + self.rnd.randint(-6, 6)
                self.lead(start + pos, length, step + lift, velocity)
        self.song.notes["lead"].sort()

    def split_long(self, positions):
        out = []
        for pos, length in positions:
            if length >= 1 and len(out) < 6:
                out += [(pos, length / 2), (pos + length / 2, length / 2)]
            else:
                out.append((pos, length))
        return out

    def lead(self, beat, length, step, velocity):
        gate = 0.55 if self.t.parts["lead"] in ("marimba", "xylophone", "kalimba", "steel-drums",
                                                 "pizzicato", "glockenspiel") else 0.9
        self.song.add("lead", self.swung(beat), max(0.2, length * gate), self.pitch(step), velocity)

    def counter(self):
        """A second voice in the later sections: long chord tones above the melody, or the
        melody an octave up on a bell-like instrument."""
        if "lead2" not in self.t.parts:
            return
        bell = self.t.parts["lead2"] in ("glockenspiel", "celesta", "music-box", "vibraphone",
                                          "xylophone", "kalimba")
        lead = self.song.notes["lead"]
        for index, (letter, b, degree, seen) in enumerate(self.bars):
            if not (letter in "BC" or (letter == "A" and seen >= 2)):
                continue
            start = index * 4
            if bell:
                for (s, l, note, v) in lead:
                    if start <= s < start + 4:
                        self.song.add("lead2", s, l, note + 12, v - 20)
            else:
                tones = [self.pitch(s) for s in self.chord_steps(degree)]
                top = tones[1] + 12 if b % 2 else tones[2] + 12
                self.song.add("lead2", start, 3.9, top, 64)

    # ---- chords ----
    def voicing(self, degree, previous):
        base = [self.pitch(s, 4) - 12 for s in self.chord_steps(degree)]
        candidates = []
        for inversion in range(3):
            notes = sorted(base[inversion:] + [n + 12 for n in base[:inversion]])
            for shift in (-12, 0, 12):
                v = [n + shift for n in notes]
                if 52 <= v[0] and v[-1] <= 79:
                    candidates.append(v)
        if not previous:
            return min(candidates, key=lambda v: abs(v[0] - 60))
        return min(candidates, key=lambda v: sum(abs(a - b) for a, b in zip(v, previous)))

    COMP = {
        "bounce": [(0, 0.9, 84), (1.5, 0.4, 70), (2.5, 0.4, 74), (3.5, 0.4, 68)],
        "pop": [(0, 1.4, 80), (1.5, 0.9, 68), (2.5, 0.5, 72), (3, 0.9, 70)],
        "stroll": [(0, 1.4, 66), (1.5, 0.4, 58), (2.5, 1.4, 62)],
        "gallop": [(1, 0.45, 76), (3, 0.45, 76), (3.5, 0.4, 64)],
        "shuffle": [(1, 0.6, 72), (3, 0.6, 72), (3.5, 0.4, 60)],
    }

    def chords(self):
        previous = None
        pattern = self.COMP[self.t.style]
        for index, (letter, b, degree, seen) in enumerate(self.bars):
            voice = self.voicing(degree, previous)
            previous = voice
            start = index * 4
            if letter == "T":
                for note in voice:
                    self.song.add("chords", start, 3.9, note, 66)
                continue
            for pos, length, vel in pattern:
                vel += self.rnd.randint(-5, 5) - (6 if letter == "B" else 0)
                for note in voice:
                    self.song.add("chords", self.swung(start + pos), length, note, vel)

    # ---- bass ----
    BASS = {
        "bounce": [(0, 0.9, "R"), (1.5, 0.4, "R"), (2, 0.9, "5"), (3, 0.4, "8"), (3.5, 0.4, "A")],
        "pop": [(0, 0.45, "R"), (0.5, 0.45, "R"), (1, 0.45, "R"), (1.5, 0.45, "8"),
                (2, 0.45, "R"), (2.5, 0.45, "5"), (3, 0.45, "R"), (3.5, 0.45, "A")],
        "stroll": [(0, 0.9, "R"), (1, 0.9, "3"), (2, 0.9, "5"), (3, 0.9, "A")],
        "gallop": [(0, 0.45, "R"), (2, 0.45, "5"), (3.5, 0.4, "A")],
        "shuffle": [(0, 0.8, "R"), (1.5, 0.4, "5"), (2, 0.8, "8"), (3.5, 0.4, "A")],
    }

    def bass(self):
        for index, (letter, b, degree, seen) in enumerate(self.bars):
            nxt = self.bars[(index + 1) % len(self.bars)][2]
            root = self.pitch(degree, 2)
            while root > 47:
                root -= 12
            next_root = self.pitch(nxt, 2)
            while next_root > 47:
                next_root -= 12
            third = self.pitch(degree + 2, 2)
            fifth = self.pitch(degree + 4, 2)
            while third < root:
                third += 12
            while fifth < root:
                fifth += 12
            start = index * 4
            pattern = self.BASS[self.t.style] if letter != "T" else [(0, 3.8, "R")]
            for pos, length, role in pattern:
                if role == "R":
                    note = root
                elif role == "3":
                    note = third
                elif role == "5":
                    note = fifth
                elif role == "8":
                    note = root + 12
                else:  # a step into the next bar's root
                    note = next_root + (1 if next_root < root else -1) if nxt != degree else fifth
                vel = (100 if pos == 0 else 86) + self.rnd.randint(-5, 5)
                self.song.add("bass", self.swung(start + pos), length, note, vel)

    # ---- drums ----
    def drums(self):
        style = self.t.style
        grid = 12 if style == "shuffle" else 16  # steps per bar
        patterns = {
            "bounce": {KICK: [0, 6, 8], SNARE: [4, 12], HAT: [0, 2, 4, 6, 8, 10, 12, 14],
                       TAMB: [4, 12]},
            "pop": {KICK: [0, 7, 8, 10], SNARE: [4, 12], HAT: [0, 2, 4, 6, 8, 10, 12],
                    OPEN: [14], SHAKER: list(range(1, 16, 2))},
            "stroll": {KICK: [0, 8], STICK: [4, 12], RIDE: [0, 4, 6, 8, 12, 14], PEDAL: [4, 12]},
            "gallop": {KICK: [0, 8], SNARE: [4, 12], HAT: list(range(16)), TAMB: [4, 12]},
            "shuffle": {KICK: [0, 6], SNARE: [3, 9], HAT: [0, 2, 3, 5, 6, 8, 9, 11]},
        }[style]
        swing_steps = style == "stroll"
        for index, (letter, b, degree, seen) in enumerate(self.bars):
            start = index * 4
            fill = b == 7 or index == len(self.bars) - 1 or (letter == "T" and b == 3)
            if b == 0 and letter != "T":
                self.song.add("drums", start, 1, CRASH, 92 if index else 84)
            for note, steps in patterns.items():
                for step in steps:
                    beat = step * 4 / grid
                    if fill and beat >= 2:
                        continue
                    if swing_steps and step % 4 == 2:
                        beat += 1 / 6
                    vel = 96 if step % 4 == 0 else 74
                    if note in (HAT, RIDE, SHAKER, PEDAL):
                        vel = (82 if step % 4 == 0 else 62) - (10 if note == SHAKER else 0)
                    if letter == "T":
                        vel -= 18
                    self.song.add("drums", start + beat, 0.2, note, vel + self.rnd.randint(-6, 6))
            if fill:
                self.fill(start + 2, grid)

    def fill(self, beat, grid):
        kind = self.rnd.randrange(3)
        steps = 8 if grid == 16 else 6
        for i in range(steps):
            at = beat + i * 2 / steps
            if kind == 0:
                note = SNARE
            elif kind == 1:
                note = TOMS[min(len(TOMS) - 1, i * len(TOMS) // steps)]
            else:
                note = SNARE if i % 2 else TOMS[min(5, i // 2 + 1)]
            self.song.add("drums", at, 0.2, note, 70 + i * 5 + self.rnd.randint(-4, 4))
        self.song.add("drums", beat + 1.75, 0.2, KICK, 90)


# ---- MIDI -----------------------------------------------------------------------------------

CHANNELS = {"lead": 0, "lead2": 1, "chords": 2, "bass": 3, "drums": 9}
LEVELS = {"lead": 104, "lead2": 76, "chords": 80, "bass": 100, "drums": 92}
PANS = {"lead": 60, "lead2": 84, "chords": 44, "bass": 64, "drums": 64}


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track_chunk(events):
    """events: (tick, order, bytes); note-offs sort before note-ons at one tick."""
    data, now = b"", 0
    for tick, _, body in sorted(events, key=lambda e: (e[0], e[1])):
        data += varlen(tick - now) + body
        now = tick
    data += varlen(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def midi_file(song, passes=PASSES):
    t = song.track
    loop_ticks = t.bars * 4 * TICKS
    end = loop_ticks * passes + TICKS
    tempo = 60000000 // t.bpm
    head = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
            (0, 0, b"\xff\x58\x04\x04\x02\x18\x08")]
    chunks = [track_chunk(head + [(end, 9, b"\xff\x01\x00")])]
    for part, notes in song.notes.items():
        if not notes or (part != "drums" and part not in t.parts):
            continue
        ch = CHANNELS[part]
        program = KITS[t.kit] if part == "drums" else INSTRUMENTS[t.parts[part]]
        events = [(0, 0, bytes([0xC0 | ch, program])),
                  (0, 0, bytes([0xB0 | ch, 7, LEVELS[part]])),
                  (0, 0, bytes([0xB0 | ch, 10, PANS[part]])),
                  (0, 0, bytes([0xB0 | ch, 91, 0])), (0, 0, bytes([0xB0 | ch, 93, 0]))]
        for p in range(passes):
            for start, length, note, vel in notes:
                on = int(round(start * TICKS)) % loop_ticks + p * loop_ticks
                off = min(on + max(1, int(round(length * TICKS))), (p + 1) * loop_ticks - 1)
                events.append((on, 2, bytes([0x90 | ch, note, vel])))
                events.append((off, 1, bytes([0x80 | ch, note, 0])))
        chunks.append(track_chunk(events))
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS) + b"".join(chunks)


def compose(track):
    """The MIDI file of a track, holding its loop PASSES times."""
    return midi_file(Composer(track).compose())


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        tracks = read_tracks(argv[1])
    except (OSError, MusicError) as e:
        print("music: %s" % e, file=sys.stderr)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    for t in tracks:
        with open(os.path.join(argv[2], t.name + ".mid"), "wb") as f:
            f.write(compose(t))
        print("%s: %s" % (t.name, t.describe()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
