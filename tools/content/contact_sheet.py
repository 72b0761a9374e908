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
from art import AREA_BUTTONS, AREA_POSITIONS  # noqa: E402
from imagesize import picture_size  # noqa: E402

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


def layout(sets):
    pages, page, y = [], [], PAD
    for name, frames in sets.items():
        block, x, row_h = [], PAD, 0
        sizes = []
        for number, rel, path in frames:
            ext = rel.rpartition(".")[2].upper()
            w, h = picture_size(path) or (64, 64)
            sizes.append((w, h))
            scale = min(1.0, THUMB_H / h, THUMB_W / w)
            tw, th = w * scale, h * scale
            if x + tw > PAGE_W - PAD:
                x, y_off = PAD, row_h + 22
                block.append(("newline", y_off))
                row_h = 0
            block.append(("thumb", x, tw, th, path, ext, w, h, scale, number, rel))
            x += max(tw, 34) + PAD
            row_h = max(row_h, th)
        size_text = ", ".join(sorted({"%dx%d" % s for s in sizes}))
        # Compute the block height.
        heights, cur = [], 0
        for b in block:
            if b[0] == "newline":
                heights.append(cur)
                cur = 0
            else:
                cur = max(cur, b[3])
        heights.append(cur)
        block_h = 26 + sum(h + 22 for h in heights) + PAD
        if y + block_h > PAGE_MAX_H and page:
            pages.append((page, y))
            page, y = [], PAD
        out = ['<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="17" '
               'fill="#222">%s  <tspan font-weight="normal" fill="#666">%d frame%s, %s</tspan>'
               '</text>' % (PAD, y + 17, escape(name), len(frames), "" if len(frames) == 1
                            else "s", size_text)]
        top = y + 26
        row_i, cur_top = 0, top
        for b in block:
            if b[0] == "newline":
                cur_top += heights[row_i] + 22
                row_i += 1
                continue
            _, x, tw, th, path, ext, w, h, scale, number, rel = b
            out += thumb(path, ext, x, cur_top, w, h, scale)
            caption = rel.rpartition("/")[2] if name == rel else str(number)
            out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="12" '
                       'fill="#444">%s</text>' % (x, cur_top + th + 15, escape(caption)))
        page += out
        y += block_h
    if page:
        pages.append((page, y))
    return pages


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


def screen_pages(root):
    pages = []
    for name, (pieces, texts) in SCREENS.items():
        body = ['<rect width="1024" height="768" fill="#808080"/>']
        for piece in pieces:
            rel, cx, cy = piece[:3]
            scale, opacity = (piece[3], piece[4]) if len(piece) > 3 else (1.0, 1.0)
            path = os.path.join(root, rel)
            size = picture_size(path)
            if not size:
                continue
            w, h = size[0] * scale, size[1] * scale
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            body.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" opacity="%s" '
                        'preserveAspectRatio="none" href="data:%s;base64,%s"/>'
                        % (cx - w // 2 if scale == 1 else cx - w / 2,
                           cy - h // 2 if scale == 1 else cy - h / 2, w, h, opacity,
                           MIME[rel.rpartition(".")[2]], data))
        if name == "loading":
            body.append('<rect x="330" y="708" width="184" height="14" fill="#00DC0F"/>')
        for x, y, size, label in texts:
            body.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" '
                        'font-size="%d" text-anchor="middle" fill="#FFFFFF" stroke="#222" '
                        'stroke-width="3" paint-order="stroke">%s</text>'
                        % (x, y + size * 0.36, size, escape(label)))
        pages.append((name, '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768">'
                      '%s</svg>' % "\n".join(body)))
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
    pages = layout(image_sets(root))
    defs = ('<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#E4E4E4"/><rect width="8" height="8" '
            'fill="#C8C8C8"/><rect x="8" y="8" width="8" height="8" fill="#C8C8C8"/></pattern>'
            '</defs>')
    for i, (body, height) in enumerate(pages, start=1):
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s'
               '<rect width="100%%" height="100%%" fill="#FFFFFF"/>%s</svg>'
               % (PAGE_W, height + PAD, defs, "\n".join(body)))
        render_page(rsvg, svg, os.path.join(out_dir, "page-%02d.png" % i))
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
    for name, svg in screen_pages(root):
        render_page(rsvg, svg, os.path.join(out_dir, "page-screen-%s.png" % name))
    for png in DECODED.values():
        if png:
            os.remove(png)
    print("contact_sheet: %d pages, %d sound pages and %d screens in %s"
          % (len(pages), sound_count, len(SCREENS), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
