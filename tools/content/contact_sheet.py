#!/usr/bin/env python3
"""Renders every image set of an assembled archive onto labelled PNG pages for review.

    contact_sheet.py VENDARO.rez OUTDIR

Each set is one block: its name, frame count and frame size, then its frames (scaled down
to fit, on a checkerboard so transparency shows), each captioned with its frame number.
Pages are written as SVG and rendered with rsvg-convert to OUTDIR/page-NN.png.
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
            label = rezname.set_name(rel) if "/IMAGES/" in "/" + rel else rel
            if "/SCREENS/" in "/" + rel or rel.startswith("WIDESCREEN/"):
                label = rel  # pages and frames are looked up by their file name
            sets.setdefault(label, []).append((rezname.frame_number(stem), rel,
                                               os.path.join(folder, name)))
    return {k: sorted(v) for k, v in sorted(sets.items())}


def thumb(path, ext, x, y, w, h, scale):
    tw, th = w * scale, h * scale
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#check)" '
           'stroke="#999" stroke-width="1"/>' % (x, y, tw, th)]
    if ext in MIME:
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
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
            caption = str(number) + (" " + rel.rpartition("/")[2] if "/IMAGES/" not in
                                     "/" + rel else "")
            out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="12" '
                       'fill="#444">%s</text>' % (x, cur_top + th + 15, escape(caption)))
        page += out
        y += block_h
    if page:
        pages.append((page, y))
    return pages


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, out_dir = sys.argv[1], sys.argv[2]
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
        svg_path = os.path.join(out_dir, "page-%02d.svg" % i)
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run([rsvg, "-o", svg_path[:-4] + ".png", svg_path], check=True)
        os.remove(svg_path)
    print("contact_sheet: %d pages in %s" % (len(pages), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
