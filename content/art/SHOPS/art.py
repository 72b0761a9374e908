"""Art of the shop kinds (SHOPS/<KIND>/): for each of the 32 kinds its back and front stock
by level, its sign by level (0 a plain board), its own eight wall styles, and the menus'
swatches of each. Drawn with the mall kit (tools/content/mallkit.py) from the table below;
the kinds and their folder names are those of the feature table (rez/INFO/FEATURES.QVF)."""
import os

import mallkit as mk
from artkit import ArtItem, frame_path
from look import colour, dark, light, plaque, svg, text

# Folder, sign text, colour, accent, wares (shape, colour, second colour); the first ware is
# also the kind's motif on its sign.
KINDS = [
    ("CANDY", "Candy", "pink", "sun",
     [("lolly", "pink", "white"), ("sweet", "coral", "sun"), ("jar", "pink", "mint"),
      ("lolly", "mint", "white"), ("sweet", "purple", "pink")]),
    ("COOKIES", "Cookies", "orange", "cream",
     [("cookie", "#D9A066", "#6B4A2B"), ("jar", "orange", "#D9A066"), ("bag", "cream", "orange"),
      ("cookie", "#E8C07A", "coral")]),
    ("JUICE", "Juice Bar", "sun", "mint",
     [("bottle", "orange", "white"), ("bottle", "mint", "white"), ("cup", "sun", "coral"),
      ("bottle", "coral", "sun")]),
    ("COFFEE", "Coffee", "#8B5A3C", "cream",
     [("cup", "white", "#8B5A3C"), ("bag", "#8B5A3C", "cream"), ("cup", "coral", "white"),
      ("jar", "#8B5A3C", "#6B4A2B")]),
    ("FABRICS", "Fabrics", "purple", "pink",
     [("roll", "pink", "white"), ("roll", "teal", "sun"), ("roll", "sun", "coral"),
      ("roll", "purple", "mint")]),
    ("MEDIA", "Media", "skydeep", "sun",
     [("case", "skydeep", "sun"), ("case", "coral", "white"), ("case", "mint", "sky"),
      ("case", "purple", "pink")]),
    ("BOOKS", "Books", "teal", "coral",
     [("books", "coral", "teal"), ("books", "skydeep", "sun"), ("book", "purple", "white"),
      ("books", "mint", "orange")]),
    ("HATS", "Hats", "purple", "sun",
     [("hat", "ink", "coral"), ("cap", "skydeep", "white"), ("hat", "coral", "sun"),
      ("cap", "mint", "sun")]),
    ("SPORTINGGOODS", "Sports", "mint", "skydeep",
     [("ball", "orange", "ink"), ("ball", "white", "coral"), ("ball", "sun", "skydeep"),
      ("bottle", "skydeep", "white")]),
    ("KITCHEN", "Kitchen", "coral", "sky",
     [("pot", "coral", "#B9C2D3"), ("pot", "sky", "coral"), ("cup", "white", "teal"),
      ("pot", "sun", "#B9C2D3")]),
    ("WATCHES", "Watches", "ink", "sun",
     [("watch", "sun", "#6B4A2B"), ("watch", "#B9C2D3", "ink"), ("watch", "coral", "ink"),
      ("clock", "sun", "coral")]),
    ("PETS", "Pets", "leaf", "orange",
     [("fishbowl", "orange", "skydeep"), ("bag", "leaf", "sun"), ("ball", "coral", "white"),
      ("fishbowl", "coral", "mint")]),
    ("GAMES", "Games", "purple", "mint",
     [("gamebox", "purple", "mint"), ("gamebox", "coral", "sun"), ("controller", "ink", "coral"),
      ("gamebox", "skydeep", "white")]),
    ("FLOWERS", "Flowers", "pink", "leaf",
     [("flower", "pink", "orange"), ("flower", "sun", "coral"), ("flower", "purple", "sky"),
      ("vase", "sky", "pink")]),
    ("KIDSCLOTHING", "Kids' Wear", "sun", "sky",
     [("tee", "sky", "sun"), ("tee", "pink", "white"), ("cap", "coral", "sun"),
      ("tee", "mint", "orange")]),
    ("FITNESS", "Fitness", "coral", "ink",
     [("dumbbell", "ink", "coral"), ("bottle", "teal", "white"), ("dumbbell", "coral", "white"),
      ("ball", "purple", "white")]),
    ("BABIES", "Baby Store", "sky", "pink",
     [("babybottle", "pink", "sky"), ("teddy", "#E8C07A", "cream"), ("tee", "sky", "white"),
      ("babybottle", "mint", "sun")]),
    ("GADGETS", "Gadgets", "teal", "ink",
     [("phone", "ink", "sky"), ("phone", "white", "teal"), ("controller", "teal", "sun"),
      ("phone", "coral", "mint")]),
    ("TOYS", "Toys", "orange", "skydeep",
     [("teddy", "#D9A066", "cream"), ("blocks", "coral", "skydeep"), ("ball", "sun", "coral"),
      ("plane", "skydeep", "sun")]),
    ("MAGIC", "Magic", "purple", "sun",
     [("wand", "sun", "white"), ("magichat", "ink", "purple"), ("wand", "pink", "white"),
      ("gift", "purple", "sun")]),
    ("GIFTS", "Gifts", "coral", "sun",
     [("gift", "coral", "sun"), ("gift", "skydeep", "pink"), ("gift", "mint", "white"),
      ("gift", "purple", "sun")]),
    ("MALECLOTHING", "Menswear", "skydeep", "cream",
     [("shirt", "sky", "skydeep"), ("shirt", "white", "coral"), ("hat", "ink", "sky"),
      ("shirt", "mint", "ink")]),
    ("CAMPING", "Camping", "leaf", "orange",
     [("tent", "orange", "sun"), ("lantern", "leaf", "orange"), ("tent", "skydeep", "sky"),
      ("bottle", "leaf", "sun")]),
    ("HOUSEWARES", "Housewares", "teal", "sun",
     [("vase", "teal", "sun"), ("lamp", "sun", "teal"), ("pot", "white", "teal"),
      ("vase", "coral", "white")]),
    ("MUSIC", "Music", "coral", "ink",
     [("guitar", "orange", "ink"), ("record", "coral", "white"), ("guitar", "skydeep", "ink"),
      ("record", "sun", "white")]),
    ("ARTGALLERY", "Art Gallery", "sun", "purple",
     [("frame", "coral", "sun"), ("frame", "mint", "#8B5A3C"), ("frame", "purple", "sun"),
      ("vase", "purple", "sun")]),
    ("JEWELRY", "Jewelry", "purple", "sun",
     [("ring", "sky", "sun"), ("necklace", "coral", "sun"), ("ring", "pink", "sun"),
      ("watch", "sun", "purple")]),
    ("FEMALECLOTHING", "Womenswear", "pink", "purple",
     [("dress", "pink", "white"), ("dress", "purple", "sun"), ("hat", "pink", "purple"),
      ("dress", "teal", "white")]),
    ("HOBBY", "Hobby Shop", "orange", "teal",
     [("plane", "coral", "sun"), ("paint", "teal", "sun"), ("plane", "skydeep", "white"),
      ("paint", "coral", "purple")]),
    ("SURFANDSKI", "Surf & Ski", "sky", "orange",
     [("board", "orange", "white"), ("skis", "coral", "skydeep"), ("board", "teal", "sun"),
      ("skis", "sun", "ink")]),
    ("ANTIQUES", "Antiques", "#8B5A3C", "sun",
     [("clock", "#8B5A3C", "sun"), ("vase", "teal", "sun"), ("lamp", "#D9A066", "#8B5A3C"),
      ("frame", "#8B5A3C", "sun")]),
    ("ELECTRONICS", "Electronics", "skydeep", "mint",
     [("tv", "ink", "sky"), ("phone", "ink", "mint"), ("tv", "white", "skydeep"),
      ("record", "skydeep", "white")]),
]

BY_FOLDER = {k[0]: k for k in KINDS}


def kind(folder):
    """(label, colour, accent, wares) of a kind, as the mall kit draws it."""
    _, label, base, accent, wares = BY_FOLDER[folder]
    return (label, base, accent, wares)


def wall_styles(folder):
    """The kind's own wall styles 1..8: its colours in eight patterns."""
    _, _, base, accent, _ = BY_FOLDER[folder]
    b, a = colour(base), colour(accent)
    return [("plain", light(b, 0.6), b), ("stripes", light(b, 0.62), light(b, 0.4)),
            ("dots", light(b, 0.55), "#FFFFFF"), ("checks", light(a, 0.6), light(a, 0.35)),
            ("diamonds", light(b, 0.65), light(a, 0.4)), ("waves", light(a, 0.62), light(b, 0.2)),
            ("bricks", light(b, 0.4), dark(b, 0.05)), ("stars", light(b, 0.5), a)]


def check_against_features():
    """Every kind with an "ID" in the feature table has its row here (and no row is extra)."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.normpath(os.path.join(here, "..", "..", "rez", "INFO", "FEATURES.QVF"))
    if not os.path.isfile(path):
        return
    kinds, section = set(), None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line.strip("[]").strip().upper()
            elif section and line.replace(" ", "").upper().startswith("ID="):
                kinds.add(section)
    mine = set(BY_FOLDER)
    if kinds != mine:
        raise ValueError("the shop kinds of %s (%s) and of this table (%s) differ"
                         % (path, " ".join(sorted(kinds - mine)) or "-",
                            " ".join(sorted(mine - kinds)) or "-"))


# ---- swatches -------------------------------------------------------------------------------


def stock_swatch(k, level, front):
    s = 36
    label, base, accent, wares = k
    body = [plaque(2, 2, s - 4, s - 6, light(colour(base), 0.55), r=8)]
    if front:
        body.append('<rect x="6" y="24" width="24" height="5" rx="2" fill="%s" stroke="%s" '
                    'stroke-width="1.5"/>' % (dark(colour(base), 0.1), mk.INK))
    else:
        body.append('<rect x="5" y="24" width="26" height="3" fill="%s"/>' % mk.INK)
    xs = {1: [18], 2: [12, 24], 3: [9, 18, 27]}[level]
    for i, x in enumerate(xs):
        body.append(mk.ware(wares[(i + (1 if front else 0)) % len(wares)], x, 24, 14))
    body.append(mk.level_dots(level, s))
    return svg(s, s, "\n".join(body))


def sign_swatch(k, level):
    w, h = 140, 40
    label, base, accent, wares = k
    fill = colour(base)
    body = [plaque(3, 3, w - 6, h - 10, fill, r=9)]
    tx = w / 2
    if level >= 2:
        body.append(mk.motif(k, 20, 18, 20))
        tx = w / 2 + 10
    if level == 3:
        body.append(mk.rounded(1, 1, w - 2, h - 6, 11, "none", stroke="sun", stroke_width=2.5))
    body.append(text(tx, 17, label, 15 if len(label) <= 10 else 13, fill="white", stroke="ink",
                     stroke_width=3))
    return svg(w, h, "\n".join(body))


# ---- the items ------------------------------------------------------------------------------


def kind_items(folder):
    k = kind(folder)
    root = "SHOPS/%s" % folder
    out = []
    for level in (1, 2, 3):
        out.append(mk.layer_item(root + "/INVENTORYBACK", level, "stock", mk.back_stock(k, level)))
        out.append(mk.layer_item(root + "/INVENTORYFRONT", level, "stock",
                                 mk.front_stock(k, level)))
        out.append(ArtItem(frame_path(root + "/INVENTORYBACK/SWATCHES", level),
                           stock_swatch(k, level, False), 36, 36, None))
        out.append(ArtItem(frame_path(root + "/INVENTORYFRONT/SWATCHES", level),
                           stock_swatch(k, level, True), 36, 36, None))
        out.append(ArtItem(frame_path(root + "/SIGNS/SWATCHES", level), sign_swatch(k, level),
                           140, 40, None))
    for level in (0, 1, 2, 3):
        out.append(mk.layer_item(root + "/SIGNS", level, "sign", mk.sign(k, level)))
    for n, style in enumerate(wall_styles(folder), start=1):
        out.append(mk.layer_item(root + "/WALLS", n, "walls",
                                 mk.walls(style, trim="white" if n % 2 else k[2])))
        out.append(ArtItem(frame_path(root + "/WALLS/SWATCHES", n),
                           svg(mk.SWATCH, mk.SWATCH, mk.pattern_swatch(style)), mk.SWATCH,
                           mk.SWATCH, None))
    return out


def generate():
    check_against_features()
    out = []
    for folder, *_ in KINDS:
        out += kind_items(folder)
    return out
