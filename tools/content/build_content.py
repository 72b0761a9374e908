#!/usr/bin/env python3
"""Assembles the default content into the folder archive VENDARO.rez/.

Static sources under content/rez/ are mirrored as they are; generated items (art, sounds)
are added by the generator steps listed in STEPS. Only outputs whose inputs changed are
rewritten, and items no longer produced are removed, so the archive always matches content/.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys


def mirror_static(src_root, out_root, produced):
    """Copies content/rez/** into the archive folder; records every item it produced."""
    static = os.path.join(src_root, "rez")
    if not os.path.isdir(static):
        return
    for folder, dirs, files in os.walk(static):
        dirs.sort()
        rel_folder = os.path.relpath(folder, static)
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_folder, name))
            src = os.path.join(folder, name)
            dst = os.path.join(out_root, rel)
            produced.add(rel)
            if os.path.exists(dst) and filecmp.cmp(src, dst, shallow=False):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst + ".tmp")
            os.replace(dst + ".tmp", dst)


def remove_stale(out_root, produced):
    for folder, dirs, files in os.walk(out_root, topdown=False):
        for name in files:
            rel = os.path.normpath(os.path.relpath(os.path.join(folder, name), out_root))
            if rel not in produced:
                os.remove(os.path.join(folder, name))
        if folder != out_root and not os.listdir(folder):
            os.rmdir(folder)


def install_item(src, out_root, rel, produced):
    """Copies a generated file to its archive path unless the same bytes are already there."""
    dst = os.path.join(out_root, rel)
    produced.add(os.path.normpath(rel))
    if os.path.exists(dst) and filecmp.cmp(src, dst, shallow=False):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst + ".tmp")
    os.replace(dst + ".tmp", dst)


def sound_item_path(name, item_type):
    """GAME_BAR_GOALCHECK -> GAME/SOUNDS/BAR/GOALCHECK.WAV: "_" separates the path parts."""
    parts = name.upper().split("_")
    if len(parts) < 2 or parts[0] != "GAME" or not all(parts):
        raise SystemExit("build_content: sound name %r must be GAME_ followed by its path" % name)
    return os.path.join("GAME", "SOUNDS", *parts[1:]) + "." + item_type.upper()


def synthesise_sounds(args, produced):
    """Synthesises content/sounds/recipes.txt with sndsynth; "ogg" items go through mkogg."""
    recipes = os.path.join(args.src, "sounds", "recipes.txt")
    if not os.path.isfile(recipes):
        return
    work = os.path.join(args.work, "sounds")
    os.makedirs(work, exist_ok=True)
    subprocess.run([os.path.join(args.bin, "sndsynth"), recipes, work], check=True)
    with open(recipes, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            name = fields[0]
            item_type = fields[9] if len(fields) > 9 else "wav"
            wav = os.path.join(work, name + ".wav")
            src = wav
            if item_type == "ogg":
                src = os.path.join(work, name + ".ogg")
                if not os.path.exists(src) or os.path.getmtime(src) < os.path.getmtime(wav):
                    subprocess.run([os.path.join(args.bin, "mkogg"), wav, src], check=True)
            install_item(src, args.out, sound_item_path(name, item_type), produced)


# Generator steps: callables (args, produced) that write items into args.out and add the
# archive-relative paths they wrote to `produced`.
STEPS = [synthesise_sounds]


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
    mirror_static(args.src, args.out, produced)
    for step in STEPS:
        step(args, produced)
    remove_stale(args.out, produced)
    return 0


if __name__ == "__main__":
    sys.exit(main())
