"""Naming rules of the archive, shared by the content build and the content check.

A name character is space to "." (0x20-0x2E), a digit or a letter; everything else, "_"
included, separates path parts, so a folder named "A_B" can never be reached by a path.
An image item's frame number is the first run of digits in its name, so a picture name
carries no other digits. Generated names are upper case (the engine's maps of image sets,
sounds and anis are case-sensitive and the game asks in upper case).
"""
import re

NAME_CHARS = re.compile(r"^[\x20-\x2e0-9A-Za-z]+$")
PICTURE_TYPES = ("PNG", "JPG", "JP2", "QVM")
DIGIT_RUN = re.compile(r"[0-9]+")
MAX_SET_NAME = 63


def split(rel):
    parts = rel.replace("\\", "/").split("/")
    return parts[:-1], parts[-1]


def folder_problem(rel):
    """A folder of the path that no lookup could reach, or None."""
    folders, _ = split(rel)
    for f in folders:
        if "_" in f:
            return 'folder "%s" has "_" in its name ("_" separates path parts)' % f
        if not NAME_CHARS.match(f):
            return 'folder "%s" has characters outside the name set' % f
    return None


def frame_number(name):
    m = DIGIT_RUN.search(name)
    return int(m.group(0)) if m else 0


def set_name(rel):
    """Image-set name of a picture item's folder ("GAME/IMAGES/A/B" -> "GAME_A_B",
    "TITLE/IMAGES/X" -> "TITLE_X"), or the folder path joined by "_"."""
    folders, _ = split(rel)
    upper = [f.upper() for f in folders]
    if "IMAGES" in upper:
        i = upper.index("IMAGES")
        return "_".join(upper[:i] + upper[i + 1:])
    return "_".join(upper)


def item_problem(rel, generated=True):
    """Why a produced item path breaks the naming rules, or None."""
    problem = folder_problem(rel)
    if problem:
        return problem
    folders, leaf = split(rel)
    stem, dot, ext = leaf.rpartition(".")
    if not dot or not stem or not ext:
        return 'item "%s" needs a name and a type extension' % leaf
    if not NAME_CHARS.match(stem) or "." in stem:
        return 'item name "%s" has characters outside the name set' % stem
    if not re.match(r"^[A-Za-z0-9]{1,4}$", ext):
        return 'type "%s" is not one to four letters or digits' % ext
    if generated and leaf != leaf.upper():
        return 'name "%s" is not upper case' % leaf
    if ext.upper() in PICTURE_TYPES:
        if len(DIGIT_RUN.findall(stem)) > 1:
            return ('picture "%s" has digits besides its frame number (frame numbers are the '
                    'first run of digits)' % stem)
        if len(set_name(rel)) > MAX_SET_NAME:
            return 'image set name "%s" is longer than %d characters' % (set_name(rel),
                                                                         MAX_SET_NAME)
    return None
