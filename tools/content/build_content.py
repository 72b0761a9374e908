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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402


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


# Generator steps: callables (args, produced) that write items into args.out and add the
# archive-relative paths they wrote to `produced`.
STEPS = [sounds.synthesise_sounds]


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
