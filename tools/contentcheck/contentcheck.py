#!/usr/bin/env python3
"""Checks an assembled folder archive against the names the code asks for.

    contentcheck [--names FILE]... [--root DIR] VENDARO.rez

Without --names it reads every "content.names" and "content-<topic>.names" file (a part of
the names kept apart, such as the pictures a subsystem names) under the source root (default:
the source tree this script lives in). Each names file lies beside the code that asks for the
names. One name a line, "#" starts a comment:

    imageset GAME_DIALOGS_BUTTONS_OK  frames 1-4  size 120x48
    imageset TITLE_SHOPS_SHOP{01..32} frames 1-3
    picture  WIDESCREEN_FRAMES_BLACK  size 1366x792   (by file name; .PNG, .JPG, .JP2 tried)
    page     LOADING_SCREENS_LOADING  size 1024x768   (a state's background picture)
    sound    GAME_TICK                                (a state or global sound, WAV or OGG)
    music    MUSIC_TITLE                              (an item by path, WAV or OGG)
    ani      GAME_CYCLE100
    text     ZRS_TITLE_WELCOME_USER                   (a "string" id of the English texts)
    info     INFO_FEATURES  section ShopBakery        (an info item, optionally a section)
    item     FONTS_DEJAVUSANS.TTF                     (any item by file name)

"{a..b}" expands to a numbered run (zero-padded to the width of a). "frames" takes a list
such as 0,1 or 1,2,4-21. "size" fixes the pixel size of every listed frame; "size same"
asks only that they all have one size (a pane and its working copy).

Besides the listed names, every item of the archive is checked: no "_" in a folder name,
no digits in a picture's name beyond its frame number, no two pictures of one set on the
same frame, every Ogg item carries an "ORIGSIZE" comment.
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "content"))
import rezname  # noqa: E402
from imagesize import picture_size  # noqa: E402

KINDS = ("imageset", "picture", "page", "sound", "music", "ani", "text", "info", "item")
PAGE_TYPES = ("PCX", "JPG", "PNG", "JP2", "QVM")
SOUND_TYPES = ("WAV", "OGG")
LANGUAGE_FILES = ("INFO/LANG-ENGLISH.QVF",)
SKIP_DIRS = {".git", "node_modules"}
NAMES_FILE = re.compile(r"^content(-[a-z0-9]+)?\.names$")
SET_FOLDERS = set()  # folders found as image sets (besides every folder under an IMAGES one)
MAX_RUN = 1000  # most names one "{a..b}" run, or frames one "frames" list, may stand for


class Archive:
    """The folder archive as the engine sees it: upper-case folders, items by name and type."""

    def __init__(self, root):
        self.root = root
        self.dirs = {}  # "A/B" -> {(NAME, TYPE): path}
        self.broken = []  # links that lead nowhere
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            key = "" if rel == "." else rel.upper()
            items = self.dirs.setdefault(key, {})
            for name in sorted(files):
                if not os.path.exists(os.path.join(folder, name)):
                    self.broken.append(os.path.join(folder, name))
                    continue
                stem, dot, ext = name.rpartition(".")
                if not dot:
                    stem, ext = name, ""
                items[(stem.upper(), ext.upper())] = os.path.join(folder, name)

    def items(self, folder):
        return self.dirs.get("/".join(folder).upper())

    def find(self, parts, types):
        items = self.items(parts[:-1])
        if items is None:
            return None
        for t in types:
            path = items.get((parts[-1].upper(), t))
            if path:
                return path
        return None


def split_name(name):
    return [p for p in re.split(r"[^\x20-\x2e0-9A-Za-z]+", name) if p]


def candidates(parts, folder):
    """Folder paths a state or global resource may live in: the state's path, then the
    resource folder ("IMAGES", "SOUNDS", "ANIS"), then the rest; the plain path last."""
    for k in range(1, len(parts)):
        yield parts[:k] + [folder] + parts[k:]
    yield parts


class TooMany(ValueError):
    """A run of names or frames longer than any content needs (and than memory holds)."""


def number_run(a, b):
    """The numbers a..b, refused when there are more than MAX_RUN of them."""
    if b - a + 1 > MAX_RUN:
        raise TooMany("the run %d..%d holds more than %d numbers" % (a, b, MAX_RUN))
    return range(a, b + 1)


def expand(name):
    m = re.search(r"\{(\d+)\.\.(\d+)\}", name)
    if not m:
        return [name]
    a, b = m.group(1), m.group(2)
    width = len(a) if a.startswith("0") else 1
    out = []
    for n in number_run(int(a), int(b)):
        out += expand(name[:m.start()] + str(n).zfill(width) + name[m.end():])
        if len(out) > MAX_RUN:
            raise TooMany("%s stands for more than %d names" % (name, MAX_RUN))
    return out


def parse_frames(text):
    frames = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            frames += number_run(int(a), int(b))
        else:
            frames.append(int(part))
        if len(frames) > MAX_RUN:
            raise TooMany("more than %d frames" % MAX_RUN)
    return frames


def read_bytes(path):
    """The file's bytes, or None when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class Options:
    """The options of a names line, read once for every name the line stands for."""

    def __init__(self, options):
        self.frames = parse_frames(options["frames"]) if "frames" in options else None
        self.size, self.same_size = None, False
        if options.get("size") == "same":
            self.same_size = True
        elif "size" in options:
            w, _, h = options["size"].partition("x")
            self.size = (int(w), int(h))
        self.section = options.get("section")


class Entry:
    def __init__(self, where, kind, name, options):
        self.where, self.kind, self.name = where, kind, name
        self.frames, self.size, self.same_size = options.frames, options.size, options.same_size
        self.section = options.section


def read_names(path, problems):
    entries = []
    data = read_bytes(path)
    if data is None:
        problems.append("%s: the names file cannot be read" % path)
        return entries
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        problems.append("%s: the names file is not UTF-8 text (byte %d)" % (path, e.start))
        return entries
    for number, line in enumerate(text.splitlines(), start=1):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        where = "%s:%d" % (path, number)
        if line[0] not in KINDS or len(line) < 2 or len(line) % 2:
            problems.append("%s: expected '<kind> <name> [key value]...' with kind one of "
                            "%s" % (where, ", ".join(KINDS)))
            continue
        options = dict(zip(line[2::2], line[3::2]))
        unknown = set(options) - {"frames", "size", "section"}
        if unknown:
            problems.append("%s: unknown option %s" % (where, ", ".join(sorted(unknown))))
            continue
        try:
            parsed = Options(options)
            for name in expand(line[1]):
                entries.append(Entry(where, line[0], name, parsed))
        except TooMany as e:
            problems.append("%s: %s" % (where, e))
        except ValueError:
            problems.append("%s: bad frames or size value" % where)
    return entries


def image_set_frames(archive, name):
    """The folder and frames ({frame: path}) of an image set, or (None, None)."""
    parts = split_name(name)
    for folder in candidates(parts, "IMAGES"):
        items = archive.items(folder)
        if not items:
            continue
        frames = {}
        for (stem, ext), path in items.items():
            if ext in rezname.PICTURE_TYPES:
                frames.setdefault(rezname.frame_number(stem), path)
        if frames:
            SET_FOLDERS.add("/".join(folder).upper())
            return folder, frames
    return None, None


def check_size(entry, path, problems):
    if entry.size is None:
        return
    size = picture_size(path)
    if size != entry.size:
        problems.append("%s: %s is %s, expected %dx%d" % (
            entry.where, os.path.relpath(path, problems.root),
            "%dx%d" % size if size else "unreadable", entry.size[0], entry.size[1]))


def language_text(archive):
    texts = []
    for rel in LANGUAGE_FILES:
        path = archive.find(rel.split("/")[:-1] + [rel.split("/")[-1].rpartition(".")[0]],
                            ["QVF"])
        data = read_bytes(path) if path else None
        if data is not None:
            texts.append(data.decode("utf-8", "replace"))
    return "\n".join(texts)


def check_entry(archive, entry, problems, cache):
    kind, name = entry.kind, entry.name
    parts = split_name(name)
    if kind == "imageset":
        folder, frames = image_set_frames(archive, name)
        if frames is None:
            problems.append("%s: image set %s is missing" % (entry.where, name))
            return
        wanted = entry.frames if entry.frames is not None else sorted(frames)
        for f in wanted:
            if f not in frames:
                problems.append("%s: image set %s has no frame %d" % (entry.where, name, f))
            else:
                check_size(entry, frames[f], problems)
        if entry.same_size:
            sizes = {f: picture_size(frames[f]) for f in wanted if f in frames}
            if len(set(sizes.values())) > 1:
                problems.append("%s: image set %s frames differ in size: %s" % (
                    entry.where, name, ", ".join("%d is %s" % (f, "%dx%d" % sz if sz else "?")
                                                 for f, sz in sorted(sizes.items()))))
    elif kind in ("picture", "page", "item"):
        stem, dot, ext = parts[-1].rpartition(".") if kind == "item" else ("", "", "")
        if kind == "item" and dot:
            path = archive.find(parts[:-1] + [stem], [ext.upper()])
        else:
            types = PAGE_TYPES if kind == "page" else ("PNG", "JPG", "JP2")
            path = archive.find(parts, types)
        if not path:
            problems.append("%s: %s %s is missing" % (entry.where, kind, name))
        else:
            check_size(entry, path, problems)
    elif kind in ("sound", "ani"):
        types, folder = (SOUND_TYPES, "SOUNDS") if kind == "sound" else (("ANI",), "ANIS")
        if not any(archive.find(c, types) for c in candidates(parts, folder)):
            problems.append("%s: %s %s is missing" % (entry.where, kind, name))
    elif kind == "music":
        if not archive.find(parts, SOUND_TYPES):
            problems.append("%s: music %s is missing" % (entry.where, name))
    elif kind == "text":
        if "lang" not in cache:
            cache["lang"] = language_text(archive)
        pattern = r'(?im)^\s*ID\s*=\s*"?%s"?\s*$|\bID\s*=\s*"%s"' % (re.escape(name),
                                                                    re.escape(name))
        if not re.search(pattern, cache["lang"]):
            problems.append("%s: text id %s is not among the English texts (%s)"
                            % (entry.where, name, ", ".join(LANGUAGE_FILES)))
    elif kind == "info":
        path = archive.find(parts, ("QVF",))
        if not path:
            problems.append("%s: info item %s is missing" % (entry.where, name))
        elif entry.section:
            data = read_bytes(path)
            if data is None:
                problems.append("%s: info item %s cannot be read" % (entry.where, name))
                return
            body = data.decode("utf-8", "replace")
            pattern = r"(?im)^\s*\[%s\]|<%s[\s>/]" % ((re.escape(entry.section),) * 2)
            if not re.search(pattern, body):
                problems.append("%s: info item %s has no section %s" % (entry.where, name,
                                                                        entry.section))


def ogg_comments(path):
    """The comment strings of an Ogg Vorbis file's comment header, or None if unreadable."""
    data = read_bytes(path)
    if data is None:
        return None
    packets, current, at = [], b"", 0
    while at + 27 <= len(data) and len(packets) < 2:
        if data[at:at + 4] != b"OggS":
            return None
        count = data[at + 26]
        lacing = data[at + 27:at + 27 + count]
        at += 27 + count
        for lace in lacing:
            current += data[at:at + lace]
            at += lace
            if lace < 255:
                packets.append(current)
                current = b""
    if len(packets) < 2 or not packets[1].startswith(b"\x03vorbis"):
        return None
    p = packets[1]
    # Every length is checked against the packet: a count or length that claims more than the
    # packet holds makes the header unreadable.
    if len(p) < 11:
        return None
    vendor = int.from_bytes(p[7:11], "little")
    at = 11 + vendor
    if at + 4 > len(p):
        return None
    count = int.from_bytes(p[at:at + 4], "little")
    at += 4
    if count * 4 > len(p) - at:
        return None
    comments = []
    for _ in range(count):
        if at + 4 > len(p):
            return None
        n = int.from_bytes(p[at:at + 4], "little")
        if at + 4 + n > len(p):
            return None
        comments.append(p[at + 4:at + 4 + n].decode("utf-8", "replace"))
        at += 4 + n
    return comments


def check_archive(archive, problems):
    for path in archive.broken:
        problems.append("%s: a link that leads nowhere" % os.path.relpath(path, archive.root))
    for folder, items in sorted(archive.dirs.items()):
        for part in folder.split("/") if folder else []:
            if "_" in part:
                problems.append('%s: folder "%s" has "_" in its name ("_" separates path parts)'
                                % (folder, part))
        is_set = folder in SET_FOLDERS or "IMAGES" in folder.split("/")[:-1]
        taken = {}
        for (stem, ext), path in sorted(items.items()):
            rel = os.path.relpath(path, archive.root)
            if ext in rezname.PICTURE_TYPES:
                if len(rezname.DIGIT_RUN.findall(stem)) > 1:
                    problems.append("%s: digits besides the frame number break frame numbering"
                                    % rel)
                frame = rezname.frame_number(stem)
                if is_set and frame in taken:
                    problems.append("%s: frame %d is also %s" % (rel, frame, taken[frame]))
                taken[frame] = rel
            elif ext == "OGG":
                comments = ogg_comments(path)
                if comments is None:
                    problems.append("%s: not a readable Ogg Vorbis file" % rel)
                elif not any(c.upper().startswith("ORIGSIZE=") for c in comments):
                    problems.append('%s: Ogg item without an "ORIGSIZE" comment' % rel)


class Problems(list):
    root = ""


def find_names_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")
                         and not d.startswith("."))
        found += [os.path.join(folder, f) for f in sorted(files) if NAMES_FILE.match(f)]
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("rez", help="folder archive to check")
    parser.add_argument("--names", action="append", help="names file (repeatable)")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")),
                        help="source tree to search for content.names files")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.rez):
        print("contentcheck: %s is not a folder archive" % args.rez, file=sys.stderr)
        return 1
    problems = Problems()
    problems.root = args.rez
    names_files = args.names or find_names_files(args.root)
    archive = Archive(args.rez)
    entries = []
    for path in names_files:
        entries += read_names(path, problems)
    cache = {}
    for entry in entries:
        check_entry(archive, entry, problems, cache)
    check_archive(archive, problems)
    for p in problems:
        print("contentcheck: %s" % p, file=sys.stderr)
    if problems:
        print("contentcheck: %d problems" % len(problems), file=sys.stderr)
        return 1
    print("contentcheck: %d names from %d files found in %s" % (len(entries), len(names_files),
                                                              args.rez))
    return 0


if __name__ == "__main__":
    sys.exit(main())
