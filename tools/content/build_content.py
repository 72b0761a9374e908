#!/usr/bin/env python3
"""Assembles the default content into the folder archive VENDARO.rez/.

Static sources under content/rez/ are mirrored as they are; generated items (art, sounds)
are added by the generator steps listed in STEPS. Only outputs whose inputs changed are
rewritten, and items no longer produced are removed, so the archive always matches content/.
Any bad source (a broken SVG, a name the archive cannot hold) stops the build with a message
naming the source file and a non-zero exit, so an incomplete archive never passes for a
finished one.
"""
import argparse
import concurrent.futures
import filecmp
import hashlib
import importlib
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the screens' art modules live in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit  # noqa: E402
import look  # noqa: E402
from outputs import write_if_changed  # noqa: E402
import rezname  # noqa: E402
import simdata  # noqa: E402
import sounds  # noqa: E402
import talks  # noqa: E402


class ContentError(Exception):
    """A bad source: the message names the file."""


def copy_if_changed(src, dst):
    if os.path.exists(dst) and filecmp.cmp(src, dst, shallow=False):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst + ".tmp")
    os.replace(dst + ".tmp", dst)


def mirror_static(args, produced):
    """Copies content/rez/** into the archive folder; records every item it produced."""
    static = os.path.join(args.src, "rez")
    if not os.path.isdir(static):
        return
    for folder, dirs, files in os.walk(static):
        dirs.sort()
        rel_folder = os.path.relpath(folder, static)
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_folder, name))
            src = os.path.join(folder, name)
            problem = rezname.folder_problem(rel)
            if problem:
                raise ContentError("%s: %s" % (src, problem))
            produced.add(rel)
            copy_if_changed(src, os.path.join(args.out, rel))


def remove_stale(out_root, produced):
    """Removes items no step produced, and empty folders unless a step produced the folder
    itself (recorded as its path with a trailing separator)."""
    for folder, dirs, files in os.walk(out_root, topdown=False):
        for name in files:
            rel = os.path.normpath(os.path.relpath(os.path.join(folder, name), out_root))
            if rel not in produced:
                os.remove(os.path.join(folder, name))
        kept = os.path.normpath(os.path.relpath(folder, out_root)) + os.sep in produced
        if folder != out_root and not os.listdir(folder) and not kept:
            os.rmdir(folder)


# ---- art ------------------------------------------------------------------------------------

PLACEHOLDER = re.compile(r"\{\{([a-z]+)\}\}")


def hand_written(src_root):
    """SVG sources written by hand under content/art/: content/art/<path>.svg becomes the
    archive item <PATH>.PNG. Palette colours are written {{name}}."""
    root = os.path.join(src_root, "art")
    items = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".svg"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)[:-4].upper() + ".PNG"
            with open(path, encoding="utf-8") as f:
                source = f.read()

            def fill(match, path=path):
                if match.group(1) not in look.PALETTE:
                    raise ContentError("%s: unknown palette colour {{%s}}" % (path,
                                                                               match.group(1)))
                return look.PALETTE[match.group(1)]
            source = PLACEHOLDER.sub(fill, source)
            m = re.search(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"', source)
            if not m:
                raise ContentError("%s: the <svg> element needs whole-pixel width and height"
                                   % path)
            items.append(artkit.ArtItem(rel.replace(os.sep, "/"), source, int(m.group(1)),
                                        int(m.group(2)), path))
    return items


def screen_art(src_root):
    """The generated art of every screen: content/art/<SCREEN>/art.py draws that screen's items
    (generate(), archive paths under <SCREEN>/) and may name items it ships as JPEG or
    JPEG-2000 (ENCODED: the PNG rendering's path -> the encoded item). Screen modules import
    the kit (tools/content/artkit.py) and, for shared tables, each other ("from GAME.art import
    SHOP_KINDS"). Returns the items and the merged ENCODED table."""
    root = os.path.join(src_root, "art")
    if root not in sys.path:
        sys.path.insert(0, root)
    items, encoded = [], {}
    for screen in sorted(os.listdir(root)) if os.path.isdir(root) else []:
        path = os.path.join(root, screen, "art.py")
        if not os.path.isfile(path):
            continue
        try:
            module = importlib.import_module(screen + ".art")
            made = list(module.generate()) if hasattr(module, "generate") else []
        except Exception as e:  # a broken module names itself, whatever went wrong in it
            raise ContentError("%s: %s: %s" % (path, type(e).__name__, e))
        for it in made:
            it = it._replace(source=it.source or path)
            if not it.rel.startswith(screen + "/"):
                raise ContentError("%s: %s lies outside the screen's folder %s/"
                                   % (path, it.rel, screen))
            items.append(it)
        for rel, target in getattr(module, "ENCODED", {}).items():
            if not rel.startswith(screen + "/") or not target.startswith(screen + "/"):
                raise ContentError("%s: ENCODED %s -> %s lies outside the screen's folder %s/"
                                   % (path, rel, target, screen))
            encoded[rel] = (target, path)
    return items, encoded


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def tool_version(cmd):
    try:
        return subprocess.run(cmd + ["--version"], capture_output=True, text=True).stdout
    except OSError:
        return ""


def render(job):
    """Renders one SVG (already written to svg_path) to the cached PNG; returns an error text
    or None."""
    rsvg, svg_path, png_path, item = job
    if os.path.exists(png_path):
        return None
    result = subprocess.run([rsvg, "--format", "png", "-o", png_path + ".tmp", svg_path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        return "%s: rsvg-convert failed: %s" % (item.source, result.stderr.strip())
    with open(png_path + ".tmp", "rb") as f:
        size = png_size(f.read(32))
    if size != (item.width, item.height):
        os.remove(png_path + ".tmp")
        return "%s: %s rendered as %s, expected %dx%d" % (item.source, item.rel, size,
                                                          item.width, item.height)
    os.replace(png_path + ".tmp", png_path)
    return None


def encode(job):
    tool, png_path, out_path, source = job
    if os.path.exists(out_path):
        return None
    result = subprocess.run([tool, png_path, out_path + ".tmp"], capture_output=True, text=True)
    if result.returncode != 0:
        return "%s: %s failed: %s" % (source, os.path.basename(tool), result.stderr.strip())
    os.replace(out_path + ".tmp", out_path)
    return None


def run_pool(func, jobs):
    workers = max(1, min(6, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        errors = [e for e in pool.map(func, jobs) if e]
    if errors:
        raise ContentError("\n".join(errors))


def art_step(args, produced):
    generated, encoded = screen_art(args.src)
    items = generated + hand_written(args.src)
    seen = {}
    for it in items:
        problem = rezname.item_problem(it.rel)
        if problem:
            raise ContentError("%s: %s: %s" % (it.source, it.rel, problem))
        if it.rel in seen:
            raise ContentError("%s: %s is also made by %s" % (it.source, it.rel, seen[it.rel]))
        seen[it.rel] = it.source
    rsvg = os.environ.get("RSVG_CONVERT") or shutil.which("rsvg-convert")
    if not rsvg:
        raise ContentError("rsvg-convert not found (Debian package librsvg2-bin)")
    salt = tool_version([rsvg]).encode()
    svg_root = os.path.join(args.work, "svg")
    cache = os.path.join(args.work, "png")
    os.makedirs(cache, exist_ok=True)
    jobs, renders = {}, {}
    for it in items:
        data = it.svg.encode("utf-8")
        svg_path = os.path.join(svg_root, it.rel[:-4] + ".svg")
        write_if_changed(svg_path, data)
        png_path = os.path.join(cache, hashlib.sha256(salt + data).hexdigest() + ".png")
        renders[it.rel] = (png_path, it)
        jobs.setdefault(png_path, (rsvg, svg_path, png_path, it))  # equal sources render once
    run_pool(render, list(jobs.values()))

    # Items shipped as JPEG or JPEG-2000 go through our own encoders.
    enc_jobs, finals = [], {}
    for rel, (png_path, it) in renders.items():
        target = encoded.get(rel, (None,))[0]
        if not target:
            finals[rel] = png_path
            continue
        tool = os.path.join(args.bin, "png2jpg" if target.endswith(".JPG") else "png2jp2")
        if not os.access(tool, os.X_OK):
            raise ContentError("%s: needs the built tool %s" % (it.source, tool))
        with open(tool, "rb") as f:
            tool_hash = hashlib.sha256(f.read()).hexdigest()[:16]
        out_path = png_path[:-4] + "." + tool_hash + target[-4:].lower()
        enc_jobs.append((tool, png_path, out_path, it.source))
        finals[target] = out_path
    missing = sorted(set(encoded) - set(renders))
    if missing:
        raise ContentError("\n".join("%s: ENCODED names %s, which nobody makes"
                                      % (encoded[rel][1], rel) for rel in missing))
    run_pool(encode, enc_jobs)
    for rel, path in finals.items():
        copy_if_changed(path, os.path.join(args.out, rel))
        produced.add(os.path.normpath(rel))
    # Renderings no source asks for any more are dropped from the cache.
    keep = {os.path.basename(p) for p in list(finals.values()) + list(jobs)}
    for name in os.listdir(cache):
        if name not in keep:
            os.remove(os.path.join(cache, name))


# ---- fonts ----------------------------------------------------------------------------------

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = {"FONTS/DEJAVUSANS.TTF": "DejaVuSans.ttf",
         "FONTS/DEJAVUSANS-BOLD.TTF": "DejaVuSans-Bold.ttf"}


def font_step(args, produced):
    font_dir = os.environ.get("VENDARO_FONT_DIR", FONT_DIR)
    for rel, name in FONTS.items():
        src = os.path.join(font_dir, name)
        if not os.path.isfile(src):
            raise ContentError("%s: missing (Debian package fonts-dejavu-core)" % src)
        copy_if_changed(src, os.path.join(args.out, rel))
        produced.add(os.path.normpath(rel))


# ---- sounds ---------------------------------------------------------------------------------


def wanted_sounds(src_root):
    """Every sound and music name the code's content.names files ask for."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                    "contentcheck"))
    import contentcheck
    problems = []
    root = os.path.normpath(os.path.join(src_root, ".."))
    wanted = []
    for names in contentcheck.find_names_files(root):
        for entry in contentcheck.read_names(names, problems):
            if entry.kind in ("sound", "music"):
                wanted.append(entry)
    if problems:
        raise ContentError("\n".join(problems))
    return wanted


def sound_step(args, produced):
    """Sounds, music and ambient loops (see sounds.py). Every sound a content.names file asks
    for needs a recipe or a music track."""
    wanted = [(e.name, e.kind, e.where) for e in wanted_sounds(args.src)]
    try:
        sounds.build(args.src, args.out, args.work, args.bin, wanted, produced, copy_if_changed)
    except sounds.SoundError as e:
        raise ContentError(str(e)) from None


# ---- animations -----------------------------------------------------------------------------


def ani_step(args, produced):
    """Compiles content/anis/<PATH>.txt with anic into the item <PATH>.ANI."""
    root = os.path.join(args.src, "anis")
    if not os.path.isdir(root):
        return
    anic = os.path.join(args.bin, "anic")
    work = os.path.join(args.work, "anis")
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".txt"):
                continue
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, root)[:-4].upper() + ".ANI"
            problem = rezname.item_problem(rel)
            if problem:
                raise ContentError("%s: %s: %s" % (src, rel, problem))
            if not os.access(anic, os.X_OK):
                raise ContentError("%s: needs the built tool %s" % (src, anic))
            out = os.path.join(work, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            result = subprocess.run([anic, src, out + ".tmp"], capture_output=True, text=True)
            if result.returncode != 0:
                raise ContentError("%s: anic failed: %s" % (src, result.stderr.strip()))
            os.replace(out + ".tmp", out)
            copy_if_changed(out, os.path.join(args.out, rel))
            produced.add(os.path.normpath(rel))


# Generator steps: callables (args, produced) that write items into args.out and add the
# archive-relative paths they wrote to `produced`.
STEPS = [sound_step, art_step, font_step, ani_step] + simdata.STEPS + talks.STEPS


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--src", required=True, help="content/ source folder")
    parser.add_argument("--out", required=True, help="VENDARO.rez/ folder to assemble")
    parser.add_argument("--work", required=True, help="scratch folder for intermediate files")
    parser.add_argument("--bin", required=True, help="folder of the built tools")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)
    produced = set()
    try:
        mirror_static(args, produced)
        for step in STEPS:
            step(args, produced)
    except (ContentError, simdata.DataError) as e:
        print("build_content: error: %s" % e, file=sys.stderr)
        return 1
    remove_stale(args.out, produced)
    return 0


if __name__ == "__main__":
    sys.exit(main())
