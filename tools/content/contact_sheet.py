#!/usr/bin/env python3
"""Renders every image set of an assembled archive onto labelled PNG pages for review.

    contact_sheet.py VENDARO.rez OUTDIR [--sounds PICTURES]

Each set is one block: its name, frame count and frame size, then its frames (scaled down
to fit, on a checkerboard so transparency shows), each captioned with its frame number.
Pages are written as SVG and rendered with rsvg-convert to OUTDIR/page-NN.png. With --sounds
(the pictures folder the content build leaves, content-work/sounds/pictures) the sounds get
pages of their own, page-sounds-NN.png: for each, its waveform over its spectrogram (time
across, 40 Hz to 22 kHz up on a log scale), its group, length and measures.
"""
import base64
import os
import shutil
import subprocess
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rezname  # noqa: E402
from imagesize import picture_size  # noqa: E402
import scenes  # noqa: E402  (puts content/art on the path)
from MALL.art import AREA_BUTTONS, AREA_POSITIONS  # noqa: E402

PAGE_W, PAGE_MAX_H = 1800, 2400
THUMB_H, THUMB_W = 150, 320
PAD = 14
MIME = {"PNG": "image/png", "JPG": "image/jpeg"}


def image_sets(root):
    sets = {}
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            stem, _, ext = name.rpartition(".")
            if ext.upper() not in rezname.PICTURE_TYPES:
                continue
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            label = rezname.set_name(rel)
            if ("/IMAGES/" not in "/" + rel and "/SCREENS/" in "/" + rel) or \
                    rel.startswith("WIDESCREEN/"):
                label = rel  # pages and frames are looked up by their file name
            sets.setdefault(label, []).append((rezname.frame_number(stem), rel,
                                               os.path.join(folder, name)))
    return {k: sorted(v) for k, v in sorted(sets.items())}


DECODED = {}


def decoded_png(path):
    """A PNG copy of a JPEG-2000 item when OpenJPEG's opj_decompress is at hand (it is only
    a review aid; without it the sheet shows a placeholder)."""
    if path in DECODED:
        return DECODED[path]
    tool, out = shutil.which("opj_decompress"), None
    if tool:
        import tempfile
        fd, out = tempfile.mkstemp(suffix=".png")
        os.close(fd)
        if subprocess.run([tool, "-i", path, "-o", out], capture_output=True).returncode:
            os.remove(out)
            out = None
    DECODED[path] = out
    return out


def thumb(path, ext, x, y, w, h, scale):
    tw, th = w * scale, h * scale
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#check)" '
           'stroke="#999" stroke-width="1"/>' % (x, y, tw, th)]
    png = decoded_png(path) if ext == "JP2" else None
    if ext in MIME or png:
        with open(png or path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        ext = "PNG" if png else ext
        out.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" '
                   'preserveAspectRatio="none" href="data:%s;base64,%s"/>'
                   % (x, y, tw, th, MIME[ext], data))
    else:
        out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="14" '
                   'text-anchor="middle" fill="#333">%s item</text>' % (x + tw / 2, y + th / 2,
                                                                         ext))
    return out


def block(name, frames, thumb_h):
    """One set's block: its title, then its frames in rows. Returns (width, height, draw),
    draw(x, y) giving the block's SVG pieces at that corner."""
    items, x, y, row_h, width, sizes = [], 0, 26, 0, 0, []
    for number, rel, path in frames:
        ext = rel.rpartition(".")[2].upper()
        w, h = picture_size(path) or (64, 64)
        sizes.append((w, h))
        scale = min(1.0, thumb_h / h, max(THUMB_W, thumb_h * 2) / w)
        tw, th = w * scale, h * scale
        if x > 0 and x + tw > PAGE_W - 2 * PAD:
            x, y, row_h = 0, y + row_h + 22, 0
        items.append((x, y, tw, th, path, ext, w, h, scale, number, rel))
        x += max(tw, 34) + PAD
        width, row_h = max(width, x - PAD), max(row_h, th)
    info = "%d frame%s, %s" % (len(frames), "" if len(frames) == 1 else "s",
                               ", ".join(sorted({"%dx%d" % s for s in sizes})))
    width = min(PAGE_W - 2 * PAD, max(width, 11.5 * len(name) + 9 * len(info) + 20))

    def draw(ox, oy):
        out = ['<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="17" '
               'fill="#222">%s  <tspan font-weight="normal" fill="#666">%s</tspan></text>'
               % (ox, oy + 17, escape(name), info)]
        for x, y, tw, th, path, ext, w, h, scale, number, rel in items:
            out += thumb(path, ext, ox + x, oy + y, w, h, scale)
            caption = rel.rpartition("/")[2] if name == rel else str(number)
            out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="12" '
                       'fill="#444">%s</text>' % (ox + x, oy + y + th + 15, escape(caption)))
        return out
    return width, y + row_h + 22, draw


def layout(sets, thumb_h=THUMB_H):
    """Blocks flowed onto pages: side by side while they fit across, then down."""
    pages, page = [], []
    x, y, line_h = PAD, PAD, 0
    for name, frames in sets.items():
        width, height, draw = block(name, frames, thumb_h)
        if x > PAD and x + width > PAGE_W - PAD:
            x, y, line_h = PAD, y + line_h + PAD, 0
        if y + height > PAGE_MAX_H and page:
            pages.append((page, y + line_h))
            page, x, y, line_h = [], PAD, PAD, 0
        page += draw(x, y)
        x += width + 3 * PAD
        line_h = max(line_h, height)
    if page:
        pages.append((page, y + line_h))
    return pages


# Groups of sets with pages of their own (page-<group>-NN.png): the first group whose test a
# set's name passes takes it, with its thumbnail height; the rest go on page-NN.png.
GROUPS = [
    ("bubbles", lambda n: n.startswith(("GAME_TALKERS_BUBBLES_", "GAME_CORNER_BUBBLES_",
                                        "GAME_PHONE_BUBBLES_", "GAME_WALDO_BUBBLE",
                                        "GAME_GOALS_TIPS_BUBBLES_", "GAME_BUTTONS_BUBBLES_",
                                        "GAME_MENUS_BUBBLES_")), 150),
    ("host", lambda n: n.startswith("GAME_TALKERS_HOST_"), 214),
    ("menus", lambda n: n.startswith("GAME_MENUS_") or n.endswith("_SWATCHES_CONTROLS"), 150),
    ("areas", lambda n: n.startswith(("MAPS_", "GAME_PLOTS_", "GAME_DUMMY_", "PLAY_CORNERS",
                                      "PLAY/SCREENS/")), 150),
    ("swatches", lambda n: n.endswith("_SWATCHES"), 150),
    ("shops", lambda n: n.startswith("SHOPS_") or n in ("GAME_SHOPS_WALLS", "GAME_SHOPS_FLOORS"),
     150),
    ("plotmarks", lambda n: n.startswith(("GAME_SHOPS_", "GAME_PARTICLES_", "GAME_ICONS_")), 150),
    ("people", lambda n: n.startswith(("PEOPLE_", "GAME_PEOPLE_")), 150),
    ("features", lambda n: n.startswith(("PLAY_", "GAME_FEATURES_", "GAME_BUTTONS_PLAY")), 260),
]


def grouped(sets):
    """[(group name or None, sets of the group, thumbnail height)]."""
    buckets = {g: {} for g, _, _ in GROUPS}
    rest = {}
    for name, frames in sets.items():
        group = next((g for g, test, _ in GROUPS if test(name)), None)
        (buckets[group] if group else rest)[name] = frames
    out = [(None, rest, THUMB_H)]
    out += [(g, buckets[g], h) for g, _, h in GROUPS if buckets[g]]
    return out


# Screens put together from their pieces at the positions the screens use (centres), so the
# sizes can be judged in place: (picture path, centre x, centre y), texts as (x, y, size, text).
SCREENS = {
    "title": ([("TITLE/IMAGES/SCREENS/FRAME1.PNG", 512, 384),
               ("TITLE/IMAGES/SHELF/FRAME1.PNG", 168, 384),
               ("TITLE/IMAGES/SHOPS/SHOP01/FRAME1.PNG", 163, 120),
               ("TITLE/IMAGES/SHOPS/SHOP05/FRAME2.PNG", 163, 380),
               ("TITLE/IMAGES/SHOPS/SHOP10/FRAME3.PNG", 163, 640),
               ("TITLE/IMAGES/LOGO/FRAME1.PNG", 610, 310),
               ("TITLE/IMAGES/STARS/FRAME1.PNG", 420, 200),
               ("TITLE/IMAGES/BUTTONS/PROFILES/FRAME1.PNG", 626, 67),
               ("TITLE/IMAGES/BUTTONS/PLAY/FRAME1.PNG", 429, 688),
               ("TITLE/IMAGES/BUTTONS/SANDBOXLOCKED/FRAME4.PNG", 738, 688),
               ("TITLE/IMAGES/BUTTONS/OPTIONS/FRAME1.PNG", 582, 667),
               ("TITLE/IMAGES/BUTTONS/EXIT/FRAME1.PNG", 582, 711),
               ("TITLE/IMAGES/BUTTONS/PYMORA/FRAME1.PNG", 923, 707),
               ("GAME/IMAGES/POPUPS/ARROWS/RED/DIR2/FRAME1.PNG", 437, 628)],
              [(627, 47, 17, "Welcome back, Sam"), (564, 751, 12, "v1.5.unl")]),
    "dialog": ([("TITLE/IMAGES/SCREENS/FRAME1.PNG", 512, 384),
                ("GAME/IMAGES/MENUS/FADES/FRAME2.PNG", 512, 384, 44.0, 0.5),
                ("GAME/IMAGES/DIALOGS/PANES/GENERIC/FRAME0.PNG", 512, 384),
                ("GAME/IMAGES/DIALOGS/BUTTONS/YES/FRAME1.PNG", 267 + 165, 174 + 366),
                ("GAME/IMAGES/DIALOGS/BUTTONS/NO/FRAME4.PNG", 267 + 320, 174 + 366)],
               [(512, 174 + 50, 17, "Start a new career?"),
                (512, 174 + 200, 15, "Your saved career will be replaced.")]),
    "intro": ([("INTRO/IMAGES/SCREENS/FRAME1.PNG", 512, 384),
               ("INTRO/IMAGES/CLOUDS/FRAME1.PNG", 512, 85),
               ("INTRO/IMAGES/STREAMERS/FRAME1.PNG", 623, 150),
               ("INTRO/IMAGES/FLAGS/FRAME1.PNG", 112, 269),
               ("INTRO/IMAGES/HOST/FRAME1.PNG", 148, 580),
               ("INTRO/IMAGES/BUBBLES/FRAME1.PNG", 618, 613),
               ("INTRO/IMAGES/BUTTONS/CONTINUE/FRAME1.PNG", 848, 720)], []),
    "mall-career": ([("MALL/IMAGES/SCREENS/FRAME2.PNG", 512, 384)]
                    + [("MALL/IMAGES/AREAS/FRAME%d.PNG" % (a + 1), x, y) for a, (x, y) in
                       enumerate(AREA_POSITIONS)]
                    + [("MALL/IMAGES/HIGHLIGHTS/FRAME3.PNG", 749, 354),
                       ("MALL/IMAGES/HOST/FRAME1.PNG", 150, 242),
                       ("MALL/IMAGES/HOST/FRAME2.PNG", 150, 242),
                       ("MALL/IMAGES/BUBBLES/FRAME1.PNG", 333, 114),
                       ("MALL/IMAGES/BUTTONS/MENU/FRAME1.PNG", 134, 720),
                       ("MALL/IMAGES/BUTTONS/CONTINUE/FRAME1.PNG", 289, 720)],
                    [(333, 114 - 13, 19, "On to level 3: the shoppers are waiting!"),
                     (914, 72, 13, "Level 2 of 50"), (211, 663, 30, "$12,345")]),
    "mall-sandbox": ([("MALL/IMAGES/SCREENS/FRAME3.PNG", 512, 384)]
                     + [("MALL/IMAGES/AREAS/FRAME%d.PNG" % (a + 1), x, y) for a, (x, y) in
                        enumerate(AREA_POSITIONS)]
                     + [("MALL/IMAGES/BUTTONS/AREAS/AREA%d/FRAME1.PNG" % (a + 1), x, y)
                        for a, (x, y) in enumerate(AREA_BUTTONS)]
                     + [("MALL/IMAGES/BUTTONS/MENU/FRAME1.PNG", 211, 720)],
                     [(250, 107 + 55 * i, 16, t) for i, t in enumerate(
                         ["3 minutes, 1 second", "Profit: $1,200", "4 employees", "52 sales",
                          "3 ads"])]),
    "loading": ([("LOADING/SCREENS/LOADING.JPG", 512, 384)], []),
    "logo": ([("LOGO/SCREENS/LOGO.JPG", 512, 384), ("LOGO/IMAGES/BALL/FRAME5.PNG", 609, 398),
              ("LOGO/IMAGES/STAR/FRAME0.PNG", 392, 285),
              ("LOGO/IMAGES/URL/FRAME10.PNG", 512, 516)], []),
}


def all_screens(root):
    """(name, page size, background colour, pieces, texts) of every screen page: the fixed
    ones above, each mall area in play, the shop fronts and the people's line-up."""
    out = [(name, (1024, 768), "#808080", pieces, texts)
           for name, (pieces, texts) in SCREENS.items()]
    for area in range(1, 9):
        out.append(("play-area%d" % area, (1024, 768), "#808080", scenes.play_area(root, area),
                    []))
    size, pieces, texts = scenes.shop_fronts()
    out.append(("shopfronts", size, "#EFE6D2", pieces, texts))
    size, pieces, texts = scenes.line_up()
    out.append(("people", size, "#EFE6D2", pieces, texts))
    return out


def screen_pages(root):
    pages = []
    for name, (pw, ph), fill, pieces, texts in all_screens(root):
        body, images = ['<rect width="%d" height="%d" fill="%s"/>' % (pw, ph, fill)], {}
        for piece in pieces:
            rel, cx, cy = piece[:3]
            scale, opacity = (piece[3], piece[4]) if len(piece) > 3 else (1.0, 1.0)
            path = os.path.join(root, rel)
            size = picture_size(path)
            if not size:
                # A piece the archive lacks shows as a red box with its name.
                print("contact_sheet: %s: no picture %s" % (name, rel), file=sys.stderr)
                body.append('<rect x="%d" y="%d" width="40" height="40" fill="#F00"/><text x="%d" '
                            'y="%d" font-size="9" fill="#F00">%s</text>'
                            % (cx - 20, cy - 20, cx - 20, cy + 30, escape(rel)))
                continue
            if rel not in images:
                with open(path, "rb") as f:
                    data = base64.b64encode(f.read()).decode()
                images[rel] = ('i%d' % len(images), size,
                               '<image id="i%d" width="%d" height="%d" preserveAspectRatio="none" '
                               'href="data:%s;base64,%s"/>' % (len(images), size[0], size[1],
                                                               MIME[rel.rpartition(".")[2]], data))
            ref, (w, h), _ = images[rel]
            x = cx - w // 2 if scale == 1 else cx - w * scale / 2
            y = cy - h // 2 if scale == 1 else cy - h * scale / 2
            body.append('<use href="#%s" transform="translate(%.1f %.1f) scale(%s)" opacity="%s"/>'
                        % (ref, x, y, scale, opacity))
        if name == "loading":
            body.append('<rect x="330" y="708" width="184" height="14" fill="#00DC0F"/>')
        for x, y, size, label in texts:
            body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" '
                        'font-size="%d" text-anchor="middle" fill="#FFFFFF" stroke="#222" '
                        'stroke-width="3" paint-order="stroke">%s</text>'
                        % (x, y + size * 0.36, size, escape(label)))
        defs = "<defs>%s</defs>" % "".join(i[2] for i in images.values())
        pages.append((name, '<svg xmlns="http://www.w3.org/2000/svg" '
                            'xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">'
                            '%s%s</svg>' % (pw, ph, defs, "\n".join(body))))
    return pages


SOUND_W, SOUND_H, SOUND_COLUMNS = 560, 160, 3


def sound_pages(folder):
    """Blocks of the sound pictures, three to a row, captioned from sounds.txt."""
    with open(os.path.join(folder, "sounds.txt"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    pages, body, y = [], [], PAD
    block_h = SOUND_H + 58
    for i, (name, group, kind, measures, desc) in enumerate(rows):
        col = i % SOUND_COLUMNS
        if col == 0 and y + block_h > PAGE_MAX_H and body:
            pages.append((body, y))
            body, y = [], PAD
        x = PAD + col * (SOUND_W + 36)
        with open(os.path.join(folder, name + ".png"), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" '
                    'font-size="15" fill="#222">%s <tspan font-weight="normal" fill="#666">%s, '
                    '%s</tspan></text>' % (x, y + 15, escape(name), group, kind.upper()))
        body.append('<image x="%d" y="%d" width="%d" height="%d" href="data:image/png;base64,%s"/>'
                    % (x, y + 22, SOUND_W, SOUND_H, data))
        body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="12" fill="#444">%s'
                    '</text>' % (x, y + SOUND_H + 38, escape(measures)))
        if desc:
            body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="11" '
                        'fill="#666">%s</text>' % (x, y + SOUND_H + 52, escape(desc[:95])))
        if col == SOUND_COLUMNS - 1 or i == len(rows) - 1:
            y += block_h
    if body:
        pages.append((body, y))
    return pages


def render_page(rsvg, svg, png_path):
    svg_path = png_path[:-4] + ".svg"
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg)
    subprocess.run([rsvg, "-o", png_path, svg_path], check=True)
    os.remove(svg_path)


def main():
    args = sys.argv[1:]
    sounds = None
    if len(args) == 4 and args[2] == "--sounds":
        sounds = args[3]
        args = args[:2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root, out_dir = args
    if not os.path.isdir(root):
        print("contact_sheet: %s is not a folder archive" % root, file=sys.stderr)
        return 1
    rsvg = shutil.which("rsvg-convert")
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.startswith("page-"):
            os.remove(os.path.join(out_dir, old))
    defs = ('<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#E4E4E4"/><rect width="8" height="8" '
            'fill="#C8C8C8"/><rect x="8" y="8" width="8" height="8" fill="#C8C8C8"/></pattern>'
            '</defs>')
    page_count = 0
    for group, sets, thumb_h in grouped(image_sets(root)):
        prefix = "page-" if group is None else "page-%s-" % group
        for i, (body, height) in enumerate(layout(sets, thumb_h), start=1):
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s'
                   '<rect width="100%%" height="100%%" fill="#FFFFFF"/>%s</svg>'
                   % (PAGE_W, height + PAD, defs, "\n".join(body)))
            render_page(rsvg, svg, os.path.join(out_dir, "%s%02d.png" % (prefix, i)))
            page_count += 1
    sound_count = 0
    if sounds:
        if not os.path.isfile(os.path.join(sounds, "sounds.txt")):
            print("contact_sheet: %s holds no sound pictures (build the content first)" % sounds,
                  file=sys.stderr)
            return 1
        for i, (body, height) in enumerate(sound_pages(sounds), start=1):
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
                   '<rect width="100%%" height="100%%" fill="#FFFFFF"/>%s</svg>'
                   % (PAGE_W, height + PAD, "\n".join(body)))
            render_page(rsvg, svg, os.path.join(out_dir, "page-sounds-%02d.png" % i))
            sound_count += 1
    screens = screen_pages(root)
    for name, svg in screens:
        render_page(rsvg, svg, os.path.join(out_dir, "page-screen-%s.png" % name))
    for png in DECODED.values():
        if png:
            os.remove(png)
    print("contact_sheet: %d pages, %d sound pages and %d screens in %s"
          % (page_count, sound_count, len(screens), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
