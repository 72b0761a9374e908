#!/usr/bin/env python3
"""The level check on the default content and on fixtures with planted faults.

    test_levelcheck.py LEVELCHECK VENDARO.rez FIXTURES

The default content must pass. Each fixture plants one fault into a copy of the archive's data
(its header says where and how) and the check must fail naming it:

    # target: MAPS/TRACKS/TRACK2/LEVELS/LEVEL09.QVF
    # mode: replace | delete | substitute      (replace when absent)
    # expect: text the check prints
    the new file (replace), or OLD => NEW (substitute; both may span lines)
"""
import os
import shutil
import subprocess
import sys
import tempfile

DATA = ("INFO", "SHOPS", "MAPS", "PEOPLE")


def copy_data(rez, dst):
    for name in DATA:
        src = os.path.join(rez, name)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dst, name))


def read_fixture(path):
    header, body = {}, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    while lines and lines[0].startswith("# ") and ":" in lines[0]:
        key, _, value = lines.pop(0)[2:].partition(":")
        header[key.strip()] = value.strip()
    body = "\n".join(lines)
    if "target" not in header or "expect" not in header:
        raise SystemExit("%s: needs the target and expect lines" % path)
    return header, body


def plant(root, header, body, where):
    target = os.path.join(root, header["target"])
    mode = header.get("mode", "replace")
    if mode == "delete":
        os.remove(target)
    elif mode == "replace":
        with open(target, "w", encoding="utf-8") as f:
            f.write(body)
    elif mode == "substitute":
        old, sep, new = body.rstrip("\n").partition(" => ")
        with open(target, encoding="utf-8") as f:
            text = f.read()
        if not sep or old not in text:
            raise SystemExit("%s: the text to substitute is not in %s" % (where, header["target"]))
        with open(target, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
    else:
        raise SystemExit("%s: unknown mode %s" % (where, mode))


def run(tool, root):
    result = subprocess.run([tool, root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    tool, rez, fixtures = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base")
        copy_data(rez, base)
        code, out = run(tool, base)
        if code != 0:
            failures.append("the default content fails:\n" + out)
        for name in sorted(os.listdir(fixtures)):
            path = os.path.join(fixtures, name)
            header, body = read_fixture(path)
            root = os.path.join(work, name)
            shutil.copytree(base, root)
            plant(root, header, body, path)
            code, out = run(tool, root)
            if code == 0 or header["expect"] not in out:
                failures.append("%s: expected a failure naming %r, got exit %d:\n%s"
                                % (name, header["expect"], code, out))
            shutil.rmtree(root)
        code, out = run(tool, os.path.join(work, "nothing"))
        if code == 0 or "cannot open the archive" not in out:
            failures.append("a missing archive: exit %d:\n%s" % (code, out))
    for f in failures:
        print(f)
    print("test_levelcheck: %d fixtures, %d failures" % (len(os.listdir(fixtures)), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
