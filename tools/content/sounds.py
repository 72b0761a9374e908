"""Generator step for the sounds: synthesises content/sounds/recipes.txt with sndsynth and files
each sound under GAME/SOUNDS by its name ("_" separates the path parts, so GAME_BAR_GOALCHECK
becomes GAME/SOUNDS/BAR/GOALCHECK.WAV); recipes of type "ogg" are encoded by mkogg."""
import filecmp
import os
import shutil
import subprocess


def _install(src, out_root, rel, produced):
    """Copies a generated file to its archive path unless the same bytes are already there."""
    dst = os.path.join(out_root, rel)
    produced.add(os.path.normpath(rel))
    if os.path.exists(dst) and filecmp.cmp(src, dst, shallow=False):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst + ".tmp")
    os.replace(dst + ".tmp", dst)


def sound_item_path(name, item_type):
    parts = name.upper().split("_")
    if len(parts) < 2 or parts[0] != "GAME" or not all(p.isalnum() for p in parts):
        raise SystemExit("build_content: sound name %r must be GAME_ followed by its path" % name)
    return os.path.join("GAME", "SOUNDS", *parts[1:]) + "." + item_type.upper()


def synthesise_sounds(args, produced):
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
            _install(src, args.out, sound_item_path(name, item_type), produced)
