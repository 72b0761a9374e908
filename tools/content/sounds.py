"""The sound step of the content build.

Effects and ambient loops are synthesised by sndsynth from content/sounds/recipes.txt; the music
is composed by music.py from content/sounds/music.txt, rendered with FluidSynth and a General
MIDI soundfont, and cut into a seamless loop and levelled by sndcheck; items of type ogg are
encoded by mkogg (with the "ORIGSIZE" comment). Every sound is then measured as the game will
play it (an Ogg item through the game's own decoder) and checked: no clipping, no silence,
loudness within its group's band, loops without a seam, lengths as written. A failure stops the
build naming the sound and its line.

Every product is cached under the work folder by the hash of what it is made from (the recipe
text, the MIDI file, the tools, the soundfont), so a build without changes renders nothing.
The measures and a picture of every sound (waveform and spectrogram) are left in
<work>/sounds/pictures/ for the contact sheet.
"""
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music  # noqa: E402
import rezname  # noqa: E402


class SoundError(Exception):
    """A sound that cannot be made or fails its checks: the message names it."""


# Loudness bands (LUFS-like, see sndcheck) per group, so no sound is much louder than its
# neighbours. Music is levelled to MUSIC_LOUDNESS; effects and ambience are set by their recipes.
BANDS = {"effects": (-24.0, -12.0), "ambient": (-32.0, -24.0), "music": (-17.0, -15.0)}
PEAK_CEILING = -0.5  # dBFS: a peak above it counts as clipping
SILENCE = -60.0
SEAM_LIMIT = 6.0       # step or slope change across a loop's join against those near it
SEAM_LEVEL_DB = 10.0   # level of the last quarter second against the first
MUSIC_LOUDNESS, MUSIC_CEILING = -16.0, -1.5  # the ceiling leaves room for the encoding
MUSIC_SECONDS = (60, 90)
MUSIC_REVERB = ("0.55", "0.14")  # room and wet of the reverb added after rendering
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SOUNDFONT_PACKAGE = "fluid-soundfont-gm"


def group_of(name):
    return {"MUSIC": "music", "AMBIENTS": "ambient"}.get(name.split("_")[0], "effects")


def item_path(name, item_type, where):
    """Archive path of a sound by its game name: "GAME_BAR_GOALCHECK" is GAME/SOUNDS/BAR/
    GOALCHECK, music and ambient loops are looked up by path ("MUSIC_TITLE" is MUSIC/TITLE),
    and any other name is a state's sound ("TITLE_LOGOPULSE" is TITLE/SOUNDS/LOGOPULSE)."""
    parts = name.upper().split("_")
    if len(parts) < 2 or not all(parts) or any(not rezname.NAME_CHARS.match(p) for p in parts):
        raise SoundError("%s: sound name %r must be a path of name parts joined by \"_\""
                         % (where, name))
    if parts[0] in ("MUSIC", "AMBIENTS"):
        folders = parts[:-1]
    else:
        folders = [parts[0], "SOUNDS"] + parts[1:-1]
    return "/".join(folders + [parts[-1]]) + "." + item_type.upper()


class Sound:
    """One sound to make: its name, item type, whether it loops, its length in frames (None
    when the maker decides), its source text (hashed for the cache) and where it is written."""

    def __init__(self, name, item_type, loop, frames, text, where, track=None):
        self.name, self.type, self.loop, self.frames = name, item_type, loop, frames
        self.text, self.where, self.track = text, where, track
        self.group = group_of(name)


def read_recipes(path):
    """The sound blocks of the recipe file (a "sound" line and its "voice" lines); sndsynth
    reads the fields themselves, this only needs names, types, loops and lengths."""
    sounds, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "sound" and len(words) > 1:
                fields = dict(w.split("=", 1) for w in words[2:] if "=" in w)
                try:
                    frames = int(fields.get("ms", "0")) * music.RATE // 1000
                except ValueError:
                    frames = None
                current = Sound(words[1], fields.get("type", "wav"), "loop" in words[2:], frames,
                                line, "%s:%d" % (path, number))
                sounds.append(current)
            elif current is not None:
                current.text += line
    return sounds


def file_hash(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()[:16]


def key_of(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode())
        h.update(b"\0")
    return h.hexdigest()[:24]


def run(cmd, what):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise SoundError("%s: %s" % (what, (result.stderr or result.stdout).strip()
                                     or "exit code %d" % result.returncode))
    return result.stdout


def run_pool(func, jobs):
    errors = []
    workers = max(1, min(6, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for future in [pool.submit(func, job) for job in jobs]:
            try:
                future.result()
            except SoundError as e:
                errors.append(str(e))
    if errors:
        raise SoundError("\n".join(errors))


class Toolbox:
    """The built tools and the renderer, with the hashes that go into the cache keys."""

    def __init__(self, bin_dir, need_music):
        self.paths, self.hashes = {}, {}
        for tool in ("sndsynth", "sndcheck", "mkogg"):
            path = os.path.join(bin_dir, tool)
            if not os.access(path, os.X_OK):
                raise SoundError("the sounds need the built tool %s" % path)
            self.paths[tool], self.hashes[tool] = path, file_hash(path)
        if not need_music:
            return
        self.fluidsynth = os.environ.get("FLUIDSYNTH") or shutil.which("fluidsynth")
        if not self.fluidsynth:
            raise SoundError("fluidsynth not found (Debian package fluidsynth; tools/setup.sh "
                             "installs it): the music cannot be rendered")
        self.soundfont = os.environ.get("VENDARO_SOUNDFONT", SOUNDFONT)
        if not os.path.isfile(self.soundfont):
            raise SoundError("no General MIDI soundfont at %s (Debian package %s; tools/setup.sh "
                             "installs it): the music cannot be rendered"
                             % (self.soundfont, SOUNDFONT_PACKAGE))
        st = os.stat(self.soundfont)
        version = run([self.fluidsynth, "--version"], "fluidsynth").split("\n")[0]
        self.renderer = key_of(os.path.realpath(self.soundfont), st.st_size, st.st_mtime_ns,
                               version)


class SoundBuild:
    def __init__(self, src, work, bin_dir):
        self.work = os.path.join(work, "sounds")
        self.cache = os.path.join(self.work, "cache")
        self.tmp = os.path.join(self.work, "tmp")
        self.pictures = os.path.join(self.work, "pictures")
        for d in (self.cache, self.tmp, self.pictures):
            os.makedirs(d, exist_ok=True)
        self.recipes_path = os.path.join(src, "sounds", "recipes.txt")
        self.music_path = os.path.join(src, "sounds", "music.txt")
        self.bin = bin_dir
        self.counts = {"synthesised": 0, "rendered": 0, "encoded": 0, "measured": 0}
        self.keep = set()

    def cached(self, key, ext):
        path = os.path.join(self.cache, key + ext)
        self.keep.add(key + ext)
        return path

    # ---- making ----
    def synthesise(self, sounds, tools):
        missing = []
        for s in sounds:
            s.key = key_of("synth", tools.hashes["sndsynth"], s.text)
            s.wav = self.cached(s.key, ".wav")
            if not os.path.exists(s.wav):
                missing.append(s)
        if not missing:
            return
        run([tools.paths["sndsynth"], self.recipes_path, self.tmp] + [s.name for s in missing],
            "%s: sndsynth failed" % self.recipes_path)
        for s in missing:
            os.replace(os.path.join(self.tmp, s.name + ".wav"), s.wav)
        self.counts["synthesised"] += len(missing)

    def render_music(self, tracks, tools):
        jobs = []
        for s in tracks:
            try:
                midi = music.compose(s.track)
            except music.MusicError as e:
                raise SoundError(str(e)) from None
            s.key = key_of("music", midi, tools.renderer, tools.hashes["sndcheck"],
                           MUSIC_REVERB, MUSIC_LOUDNESS, MUSIC_CEILING)
            s.wav = self.cached(s.key, ".wav")
            if not os.path.exists(s.wav):
                jobs.append((s, midi))

        def render(job):
            s, midi = job
            mid = os.path.join(self.tmp, s.name + ".mid")
            raw = os.path.join(self.tmp, s.name + ".render.wav")
            with open(mid, "wb") as f:
                f.write(midi)
            try:
                run([tools.fluidsynth, "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5", "-r",
                     str(music.RATE), "-O", "float", "-T", "wav", "-F", raw, tools.soundfont, mid],
                    "%s: %s: fluidsynth failed" % (s.where, s.name))
                frames = s.track.loop_frames
                run([tools.paths["sndcheck"], "loop", raw, s.wav + ".tmp",
                     str(frames * (music.PASSES - 1)), str(frames), MUSIC_REVERB[0],
                     MUSIC_REVERB[1], str(MUSIC_LOUDNESS), str(MUSIC_CEILING)],
                    "%s: %s" % (s.where, s.name))
                os.replace(s.wav + ".tmp", s.wav)
            finally:
                for p in (mid, raw):
                    if os.path.exists(p):
                        os.remove(p)
        run_pool(render, jobs)
        self.counts["rendered"] += len(jobs)

    def encode(self, sounds, tools):
        jobs = []
        for s in sounds:
            s.item = s.wav
            if s.type == "ogg":
                s.key = key_of("ogg", s.key, tools.hashes["mkogg"])
                s.item = self.cached(s.key, ".ogg")
                if not os.path.exists(s.item):
                    jobs.append(s)

        def encode_one(s):
            run([tools.paths["mkogg"], s.wav, s.item + ".tmp"], "%s: %s: mkogg failed"
                % (s.where, s.name))
            os.replace(s.item + ".tmp", s.item)
        run_pool(encode_one, jobs)
        self.counts["encoded"] += len(jobs)

    def measure(self, sounds, tools):
        jobs = []
        for s in sounds:
            mkey = key_of("measure", s.key, tools.hashes["sndcheck"], s.loop)
            s.report = self.cached(mkey, ".txt")
            s.picture = self.cached(mkey, ".png")
            if not (os.path.exists(s.report) and os.path.exists(s.picture)):
                jobs.append(s)

        def measure_one(s):
            cmd = [tools.paths["sndcheck"], "measure", "--picture", s.picture + ".tmp.png"]
            out = run(cmd + (["--loop"] if s.loop else []) + [s.item],
                      "%s: %s: sndcheck failed" % (s.where, s.name))
            os.replace(s.picture + ".tmp.png", s.picture)
            with open(s.report + ".tmp", "w") as f:
                f.write(out)
            os.replace(s.report + ".tmp", s.report)
        run_pool(measure_one, jobs)
        self.counts["measured"] += len(jobs)
        for s in sounds:
            with open(s.report) as f:
                s.m = {k: float(v) for k, v in (w.split("=") for w in f.read().split())}

    # ---- checking ----
    @staticmethod
    def problems(s):
        """What is wrong with a measured sound, as texts (empty when it passes)."""
        m, out = s.m, []
        if m["clipped"] or m["peak"] > PEAK_CEILING:
            out.append("clips (peak %.2f dBFS, %d samples at full scale)"
                       % (m["peak"], m["clipped"]))
        if m["loudness"] < SILENCE:
            out.append("is silent (loudness %.1f)" % m["loudness"])
        else:
            lo, hi = BANDS[s.group]
            if not lo <= m["loudness"] <= hi:
                out.append("loudness %.1f is outside the %s band %g..%g"
                           % (m["loudness"], s.group, lo, hi))
        if s.frames is not None and abs(m["frames"] - s.frames) > 1:
            out.append("lasts %d frames, its recipe says %d" % (m["frames"], s.frames))
        if s.track is not None:
            seconds = m["frames"] / music.RATE
            if not MUSIC_SECONDS[0] <= seconds <= MUSIC_SECONDS[1]:
                out.append("lasts %.1f s, music lasts %d to %d s" % ((seconds,) + MUSIC_SECONDS))
        if s.loop and (m["seamjump"] > SEAM_LIMIT or m["seamslope"] > SEAM_LIMIT
                       or m["seamlevel"] > SEAM_LEVEL_DB):
            out.append("has a seam where it loops (step %.1f, slope %.1f, at most %g; level "
                       "change %.1f dB, at most %g)" % (m["seamjump"], m["seamslope"], SEAM_LIMIT,
                                                        m["seamlevel"], SEAM_LEVEL_DB))
        return out

    def write_pictures(self, sounds):
        """Pictures and measures for the contact sheet, named by sound."""
        lines = []
        for s in sounds:
            m = s.m
            seam = (" seam %.1f/%.1f" % (m["seamjump"], m["seamslope"])) if s.loop else ""
            desc = s.track.describe() if s.track else ""
            lines.append("%s\t%s\t%s\t%.2f s, loudness %.1f, peak %.1f dBFS%s\t%s"
                         % (s.name, s.group, s.type, m["frames"] / music.RATE, m["loudness"],
                            m["peak"], seam, desc))
            dst = os.path.join(self.pictures, s.name + ".png")
            if not os.path.exists(dst) or file_hash(dst) != file_hash(s.picture):
                shutil.copyfile(s.picture, dst)
        names = {s.name + ".png" for s in sounds}
        for old in os.listdir(self.pictures):
            if old.endswith(".png") and old not in names:
                os.remove(os.path.join(self.pictures, old))
        with open(os.path.join(self.pictures, "sounds.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def prune(self):
        for name in os.listdir(self.cache):
            if name not in self.keep:
                os.remove(os.path.join(self.cache, name))


def build(src, out, work, bin_dir, wanted, produced, copy_if_changed):
    """Makes every sound into the archive folder `out`; `wanted` are the (name, kind, where)
    the code asks for, each of which needs a recipe or a track."""
    b = SoundBuild(src, work, bin_dir)
    sounds = read_recipes(b.recipes_path) if os.path.isfile(b.recipes_path) else []
    try:
        tracks = music.read_tracks(b.music_path) if os.path.isfile(b.music_path) else []
    except music.MusicError as e:
        raise SoundError(str(e)) from None
    music_sounds = [Sound(t.name, "ogg", True, t.loop_frames, "", t.where, t) for t in tracks]
    seen = {}
    for s in sounds + music_sounds:
        if s.name.upper() in seen:
            raise SoundError("%s: %s is also made by %s" % (s.where, s.name, seen[s.name.upper()]))
        seen[s.name.upper()] = s.where
    missing = [w for w in wanted if w[0].upper() not in seen]
    if missing:
        raise SoundError("\n".join("%s: no recipe for %s %s in %s or %s"
                                   % (where, kind, name, b.recipes_path, b.music_path)
                                   for name, kind, where in missing))
    every = sounds + music_sounds
    if not every:
        return
    for s in every:
        s.rel = item_path(s.name, s.type, s.where)
        problem = rezname.item_problem(s.rel)
        if problem:
            raise SoundError("%s: %s: %s" % (s.where, s.rel, problem))
    tools = Toolbox(bin_dir, bool(music_sounds))
    b.synthesise(sounds, tools)
    b.render_music(music_sounds, tools)
    b.encode(every, tools)
    b.measure(every, tools)
    failures = ["%s: %s %s" % (s.where, s.name, p) for s in every for p in b.problems(s)]
    if failures:
        raise SoundError("\n".join(failures))
    b.write_pictures(every)
    for s in every:
        copy_if_changed(s.item, os.path.join(out, s.rel))
        produced.add(os.path.normpath(s.rel))
    b.prune()
    groups = {}
    for s in every:
        groups.setdefault(s.group, []).append(s.m["loudness"])
    print("build_content: sounds: %d synthesised, %d music rendered, %d encoded, %d measured, "
          "%d unchanged; loudness %s" % (
              b.counts["synthesised"], b.counts["rendered"], b.counts["encoded"],
              b.counts["measured"], len(every) - b.counts["measured"],
              ", ".join("%s %.1f..%.1f" % (g, min(v), max(v)) for g, v in sorted(groups.items()))))
