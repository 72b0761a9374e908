"""Art of the mall's people (PEOPLE/<GROUP>/<TYPE>/): every person type listed in
content/people/types.txt gets one picture per facing, drawn with the people kit
(tools/content/peoplekit.py). A type's look comes from its group (the staff wear their
uniforms), its name (MAN, WOMAN, BOY, GIRL, SPENDER) and its number, which walks through the
tables of skins, hair, clothes and extras below so that no two types look alike."""
import os

import peoplekit as pk
from artkit import ArtItem, frame_path
from look import svg

TYPES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "people",
                     "types.txt")

SKINS = ["#F6C9A0", "#E2AA7E", "#C98E63", "#A86E48", "#7E5234", "#FAD7BD"]
HAIRS = ["#3A2E2A", "#6B4A2B", "#A8652E", "#E3B25A", "#C94F3A", "#A4A4B0", "#1F1B2E"]
TOPS = ["coral", "orange", "sun", "mint", "leaf", "teal", "sky", "skydeep", "purple", "pink",
        "white", "#E8D2B0"]
LEGS = ["#3E5A8A", "#2D2D44", "#8B5A3C", "#6E7A8A", "#C9A27A", "#4A6B3E", "#5B3F7A"]
SHOES = ["#3A2E5C", "#6B4A2B", "#FFFFFF", "#F2545B", "#2E86C8"]
ACCENTS = ["sun", "coral", "mint", "pink", "skydeep", "purple", "orange", "teal"]

# Per kind of person: hair styles, top styles, leg styles and the extras that come round
# every so often (extra, every n-th type, offset).
BODIES = {
    "MAN": (("short", "crop", "spiky", "curly", "bald", "short"),
            ("plain", "stripes", "shirt", "hoodie", "jacket", "plain", "shirt"),
            ("trousers", "trousers", "shorts", "trousers"),
            (("glasses", 4, 1), ("beard", 5, 2), ("cap", 6, 3), ("bag", 5, 4))),
    "WOMAN": (("long", "bob", "bun", "ponytail", "curly", "long", "short"),
              ("plain", "stripes", "shirt", "jacket", "heart", "plain"),
              ("skirt", "trousers", "dress", "skirt", "trousers"),
              (("bag", 3, 1), ("glasses", 5, 3), ("sunhat", 7, 5))),
    "BOY": (("short", "spiky", "curly", "crop"),
            ("star", "stripes", "hoodie", "plain"),
            ("shorts", "trousers", "shorts"),
            (("cap", 3, 1), ("bag", 4, 2))),
    "GIRL": (("pigtails", "ponytail", "long", "bob", "bun"),
             ("heart", "stripes", "plain", "star"),
             ("skirt", "dress", "shorts", "trousers"),
             (("bow", 2, 1), ("bag", 5, 3))),
}

# Staff uniforms by group: top colour, top style, extras, accent.
UNIFORMS = {
    "CASHIERS": ("mint", "plain", ("apron", "badge"), "coral"),
    "ASSISTANTS": ("skydeep", "shirt", ("vest", "badge"), "sun"),
    "MANAGERS": ("purple", "jacket", ("tie", "badge"), "coral"),
    "EXECUTIVES": ("#3A2E5C", "jacket", ("tie", "glasses"), "sun"),
}


def split_type(name):
    """"WOMANSPENDER1" -> ("WOMAN", True, 1); the number is the type's index in its kind."""
    stem = name.rstrip("0123456789")
    number = int(name[len(stem):] or 1)
    spender = "SPENDER" in stem
    stem = stem.replace("SPENDER", "")
    for body in ("WOMAN", "GIRL", "BOY", "MAN"):
        if body in stem:
            return body, spender, number
    return "MAN", spender, number


def pick(table, n, step, offset=0):
    return table[(n * step + offset) % len(table)]


def look_of(group, name):
    body, spender, n = split_type(name)
    hairstyles, topstyles, legstyles, extras = BODIES[body]
    off = {"MAN": 0, "WOMAN": 3, "BOY": 5, "GIRL": 1}[body]
    kid = body in ("BOY", "GIRL")
    female = body in ("WOMAN", "GIRL")
    skin = pick(SKINS, n, 5, off)
    hair = pick(HAIRS, n, 3, off)
    hairstyle = pick(hairstyles, n, 1, off)
    top = pick(TOPS, n, 7, off)
    topstyle = pick(topstyles, n, 3, off)
    legs = pick(LEGS, n, 4, off)
    legstyle = pick(legstyles, n, 1, off)
    shoes = pick(SHOES, n, 2, off)
    accent = pick(ACCENTS, n, 3, off + 1)
    chosen = tuple(e for e, every, at in extras if n % every == at % every)
    if legstyle == "dress":
        legs = top
    if group in UNIFORMS:
        top, topstyle, chosen, accent = UNIFORMS[group]
        legstyle = "skirt" if female and n % 2 else "trousers"
        legs = "#2D2D44"
        shoes = "#3A2E5C"
        if body == "WOMAN" and "tie" in chosen:
            chosen = tuple(e for e in chosen if e != "tie") + ("gold",)
    if spender:
        chosen = ("shades", "gold", "bags") + (("sunhat",) if female else ("tophat",))
        top, topstyle = ("sun", "jacket") if not female else ("purple", "plain")
        legstyle = "dress" if female else "trousers"
        legs = top if female else "#2D2D44"
        accent = "pink" if female else "coral"
        hairstyle = "bun" if female else "short"
    if hairstyle == "bald" and "cap" in chosen:
        hairstyle = "crop"
    return pk.Look(kid, skin, hair, hairstyle, top, topstyle, legs, legstyle, shoes, chosen,
                   accent)


def read_types(path=TYPES):
    """[(group, type)] of the types file; blank lines and "#" comments are skipped."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            fields = raw.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 2:
                raise ValueError("%s:%d: expected a group and a type name" % (path, number))
            rows.append((fields[0], fields[1]))
    return rows


# The portraits in each type's set: 10 the corner portrait, 11 its photo, 12 the search
# button's portrait, 14 the corner portrait with closed eyes (laid over frame 10 to blink).
PORTRAIT = 104
BUTTON_PORTRAIT = 56
PORTRAITS = ((10, PORTRAIT, False, False), (11, PORTRAIT, False, True),
             (12, BUTTON_PORTRAIT, False, False), (14, PORTRAIT, True, False))


def person_items(group, name):
    lk = look_of(group, name)
    folder = "PEOPLE/%s/%s" % (group, name)
    out = [ArtItem(frame_path(folder, f), svg(pk.PERSON_W, pk.PERSON_H, pk.figure(lk, f)),
                   pk.PERSON_W, pk.PERSON_H, None) for f in pk.FACINGS]
    for frame, size, closed, photo in PORTRAITS:
        out.append(ArtItem(frame_path(folder, frame),
                           svg(size, size, pk.portrait(lk, size, closed, photo)), size, size, None))
    return out


def generate():
    out = []
    for group, name in read_types():
        out += person_items(group, name)
    return out
