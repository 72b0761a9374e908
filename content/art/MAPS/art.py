"""Art of the mall areas (MAPS/BACKGROUNDS/BACKGROUND01..08): the floor of each of the eight
areas, 1024 x 768, drawn to its plot file (rez/MAPS/PLOTS/PLOTS0N.QVF): behind each row of plots
the mall's wall, under them the shop strip, in front of them the walkway where the plot file
puts the row's path, and planters, benches, lamps and each area's own features wherever no
plot stands and nobody walks. Themes per area are in AREAS."""
import os
import re

import mallkit as mk
from artkit import ArtItem
from look import PALETTE, colour, dark, light, plaque, rounded, star, svg, text

INK = PALETTE["ink"]
W, H = 1024, 768
PLOTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "rez", "MAPS",
                     "PLOTS")

# Name, floor colour, wall colour, accent, lower-zone feature, back-wall feature.
AREAS = [
    ("Main Hall", "#F6EBD6", "coral", "sun", "fountain", "windows"),
    ("Balcony", "#FFF3D6", "sun", "skydeep", "railing", "windows"),
    ("Mezzanine", "#E8F5EC", "mint", "coral", "planters", "arches"),
    ("East Wing", "#E6F1FA", "skydeep", "sun", "benches", "windows"),
    ("South Terrace", "#FBE8EF", "pink", "mint", "parasols", "arches"),
    ("Central Plaza", "#EFEAFB", "purple", "sun", "fountain", "windows"),
    ("West Courtyard", "#FCEBDD", "orange", "leaf", "trees", "arches"),
    ("Atrium", "#E3F6F4", "teal", "pink", "palms", "glass"),
]


def read_plots(area, folder=PLOTS):
    """The rows of an area's plot file: [(yUpperLeft, yUpperRight, Height, [(x, y)...])]."""
    path = os.path.join(folder, "PLOTS%02d.QVF" % area)
    sections, current = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            m = re.match(r"^\[(.+)\]$", line)
            if m:
                current = sections.setdefault(m.group(1).strip().lower(), {})
            elif "=" in line and current is not None:
                key, _, value = line.partition("=")
                current[key.strip().lower()] = value.strip()
    rows = []
    for r in (0, 1):
        p = sections.get("row%d path" % r)
        if not p:
            break
        plots = []
        for c in range(4):
            s = sections.get("row%d plot%d" % (r, c))
            if not s:
                break
            plots.append((int(s["xmap"]), int(s["ymap"])))
        rows.append((int(p["yupperleft"]), int(p["yupperright"]), int(p["height"]), plots))
    if not rows:
        raise ValueError("%s: no row with a path" % path)
    return rows


def edge(y_left, y_right, x):
    return y_left + (y_right - y_left) * x / 1023.0


def walkway(row, accent, pid):
    """The band people walk in, a little wider than the band of their feet."""
    yl, yr, height, _ = row
    top = [(x, edge(yl, yr, x) + mk.FEET - 14) for x in (0, W)]
    bottom = [(x, edge(yl, yr, x) + height - 1 + mk.FEET + 12) for x in (W, 0)]
    body = top + bottom
    defs = ('<pattern id="%s" patternUnits="userSpaceOnUse" width="48" height="48" '
            'patternTransform="translate(0 %g)"><rect width="48" height="48" fill="#FFFAF0"/>'
            '<path d="M0,0 H48 M0,24 H48 M0,0 V48 M24,0 V48" stroke="%s" stroke-width="1.2" '
            'opacity="0.6"/><polygon points="24,14 34,24 24,34 14,24" fill="%s" opacity="0.45"/>'
            '</pattern>' % (pid, top[0][1], light(colour(accent), 0.2), light(colour(accent), 0.4)))
    out = ["<defs>%s</defs>" % defs, mk.poly(body, "url(#%s)" % pid, stroke="none", sw=0)]
    for y0, sign in ((top[0][1], 1), (bottom[1][1], -1)):
        y1 = y0 + (yr - yl)
        out.append('<polygon points="0,%.1f %d,%.1f %d,%.1f 0,%.1f" fill="%s"/>'
                   % (y0, W, y1, W, y1 + 6 * sign, y0 + 6 * sign, colour(accent)))
        out.append(mk.line((0, y0), (W, y1), sw=3))
    return "\n".join(out), top[0][1], bottom[1][1]


# ---- furniture --------------------------------------------------------------------------------


def planter(x, y, w, fill, bush="leaf"):
    """A planter box standing on y with a round bush."""
    h = 22
    return "\n".join([
        '<ellipse cx="%g" cy="%g" rx="%g" ry="5" fill="#000" opacity="0.15"/>' % (x, y + 2, w / 2 + 3),
        '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="3"/>'
        % (x, y - h - 10, w * 0.48, 16, colour(bush), INK),
        '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.8"/>'
        % (x - w * 0.12, y - h - 16, w * 0.2, 6, light(colour(bush), 0.35)),
        rounded(x - w / 2, y - h, w, h, 5, colour(fill), stroke_width=3),
        '<rect x="%g" y="%g" width="%g" height="5" fill="#FFF" opacity="0.3"/>'
        % (x - w / 2 + 3, y - h + 3, w - 6)])


def tree(x, y, fill, crown="leaf"):
    return "\n".join([
        '<ellipse cx="%g" cy="%g" rx="26" ry="6" fill="#000" opacity="0.15"/>' % (x, y + 2),
        '<rect x="%g" y="%g" width="8" height="40" fill="#8B5A3C" stroke="%s" stroke-width="2.5"/>'
        % (x - 4, y - 58, INK),
        '<circle cx="%g" cy="%g" r="30" fill="%s" stroke="%s" stroke-width="3"/>'
        % (x, y - 80, colour(crown), INK),
        '<circle cx="%g" cy="%g" r="18" fill="%s" stroke="%s" stroke-width="2.5"/>'
        % (x + 18, y - 66, light(colour(crown), 0.1), INK),
        '<ellipse cx="%g" cy="%g" rx="12" ry="7" fill="#FFF" opacity="0.3"/>' % (x - 9, y - 94),
        rounded(x - 20, y - 20, 40, 20, 5, colour(fill), stroke_width=3)])


def palm(x, y, fill):
    leaves = []
    for a, dx, dy in ((-1, -34, -6), (1, 34, -6), (-1, -26, -20), (1, 26, -20), (0, 0, -26)):
        leaves.append('<path d="M%g,%g q%g,%g %g,%g q%g,%g %g,%g z" fill="%s" stroke="%s" '
                      'stroke-width="2.5" stroke-linejoin="round"/>'
                      % (x, y - 92, dx * 0.5, dy - 14, dx, dy + 10, -dx * 0.4, -4, -dx, -dy - 10,
                         PALETTE["leaf"], INK))
    return "\n".join(['<ellipse cx="%g" cy="%g" rx="24" ry="6" fill="#000" opacity="0.15"/>'
                      % (x, y + 2),
                      '<path d="M%g,%g q-6,-40 4,-74" fill="none" stroke="%s" stroke-width="11" '
                      'stroke-linecap="round"/>' % (x - 2, y - 16, INK),
                      '<path d="M%g,%g q-6,-40 4,-74" fill="none" stroke="#C9A27A" '
                      'stroke-width="6" stroke-linecap="round"/>' % (x - 2, y - 16)] + leaves
                     + [rounded(x - 20, y - 20, 40, 20, 5, colour(fill), stroke_width=3)])


def bench(x, y, fill):
    return "\n".join([
        '<ellipse cx="%g" cy="%g" rx="34" ry="5" fill="#000" opacity="0.15"/>' % (x, y + 1),
        '<rect x="%g" y="%g" width="6" height="16" fill="%s"/>' % (x - 26, y - 16, INK),
        '<rect x="%g" y="%g" width="6" height="16" fill="%s"/>' % (x + 20, y - 16, INK),
        rounded(x - 32, y - 40, 64, 14, 4, colour(fill), stroke_width=3),
        rounded(x - 34, y - 22, 68, 10, 4, light(colour(fill), 0.2), stroke_width=3)])


def lamp(x, y, glow="sun"):
    return "\n".join([
        '<ellipse cx="%g" cy="%g" rx="10" ry="3" fill="#000" opacity="0.15"/>' % (x, y + 1),
        '<rect x="%g" y="%g" width="5" height="70" fill="%s"/>' % (x - 2.5, y - 70, INK),
        '<circle cx="%g" cy="%g" r="14" fill="%s" opacity="0.3"/>' % (x, y - 78, colour(glow)),
        '<circle cx="%g" cy="%g" r="8" fill="%s" stroke="%s" stroke-width="3"/>'
        % (x, y - 78, light(colour(glow), 0.4), INK),
        rounded(x - 7, y - 6, 14, 6, 2, INK, stroke_width=0)])


def fountain(x, y, w, accent):
    h = 26
    out = ['<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#000" opacity="0.15"/>'
           % (x, y + 3, w / 2 + 6, 12),
           '<path d="M%g,%g v%g a%g,%g 0 0 0 %g,0 v%g z" fill="%s" stroke="%s" stroke-width="3"/>'
           % (x - w / 2, y - h, h, w / 2, 14, w, -h, colour("cream"), INK),
           '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="3"/>'
           % (x, y - h, w / 2, 14, PALETTE["sky"], INK),
           '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFF" opacity="0.35"/>'
           % (x - w * 0.15, y - h - 3, w * 0.22, 4),
           rounded(x - 8, y - h - 40, 16, 36, 5, colour(accent), stroke_width=3)]
    for dx in (-1, 0, 1):
        out.append('<path d="M%g,%g q%g,-30 %g,8" fill="none" stroke="#FFF" stroke-width="4" '
                   'stroke-linecap="round" opacity="0.9"/>' % (x, y - h - 40, dx * 22 + 6 * dx,
                                                               dx * 44 + (4 if dx == 0 else 0)))
        out.append('<path d="M%g,%g q%g,-30 %g,8" fill="none" stroke="%s" stroke-width="1.5" '
                   'stroke-linecap="round"/>' % (x, y - h - 40, dx * 22 + 6 * dx,
                                                 dx * 44 + (4 if dx == 0 else 0), PALETTE["sky"]))
    return "\n".join(out)


def parasol(x, y, fill):
    return "\n".join([
        '<ellipse cx="%g" cy="%g" rx="30" ry="6" fill="#000" opacity="0.15"/>' % (x, y + 2),
        '<rect x="%g" y="%g" width="4" height="66" fill="%s"/>' % (x - 2, y - 66, INK),
        '<path d="M%g,%g q40,-30 80,0 z" fill="%s" stroke="%s" stroke-width="3" '
        'stroke-linejoin="round"/>' % (x - 40, y - 62, colour(fill), INK),
        '<path d="M%g,%g q13,-22 26,-21 q-6,10 -2,21 z" fill="#FFF" opacity="0.5"/>'
        % (x - 13, y - 62),
        rounded(x - 22, y - 26, 44, 8, 3, light(colour(fill), 0.4), stroke_width=2.5),
        '<rect x="%g" y="%g" width="4" height="18" fill="%s"/>' % (x - 2, y - 18, INK)])


def railing(y, accent):
    """A glass balcony rail with the open sky below it."""
    out = ['<rect x="0" y="%g" width="%d" height="%d" fill="%s"/>' % (y, W, H - y, PALETTE["sky"]),
           '<rect x="0" y="%g" width="%d" height="%d" fill="#FFF" opacity="0.25"/>' % (y + 40, W, 30)]
    for i, (cx, cy) in enumerate(((120, y + 110), (420, y + 150), (760, y + 100))):
        out.append('<path transform="translate(%d,%d)" d="M-60,20 a24,24 0 0 1 32,-28 a32,32 0 0 '
                   '1 56,-4 a24,24 0 0 1 28,32 z" fill="#FFF" stroke="%s" stroke-width="3"/>'
                   % (cx, cy, INK))
    out.append('<rect x="0" y="%g" width="%d" height="46" fill="%s" opacity="0.35"/>'
               % (y - 46, W, "#FFFFFF"))
    for x in range(8, W, 64):
        out.append('<rect x="%d" y="%g" width="6" height="48" fill="%s"/>' % (x, y - 46, INK))
    out.append(rounded(-6, y - 54, W + 12, 12, 5, colour(accent), stroke_width=3))
    out.append('<rect x="-6" y="%g" width="%d" height="6" fill="%s"/>' % (y - 2, W + 12, INK))
    return "\n".join(out)


# ---- the back walls ---------------------------------------------------------------------------


def back_wall(top, base, wall, accent, feature, pid):
    """The mall's wall behind a row of shops, from top down to base."""
    c = colour(wall)
    out = ['<rect x="0" y="%g" width="%d" height="%g" fill="%s"/>' % (top, W, base - top,
                                                                      light(c, 0.55))]
    height = base - top
    if feature == "glass" and top == 0:
        out.append('<rect x="0" y="0" width="%d" height="%g" fill="%s"/>'
                   % (W, height * 0.75, light(PALETTE["sky"], 0.25)))
        for x in range(0, W + 1, 128):
            out.append('<path d="M%d,0 L%d,%g" stroke="%s" stroke-width="6"/>'
                       % (x, x + 40, height * 0.75, INK))
        for y in (height * 0.25, height * 0.5):
            out.append('<path d="M0,%g H%d" stroke="%s" stroke-width="4"/>' % (y, W, INK))
        out.append('<rect x="0" y="%g" width="%d" height="10" fill="%s"/>'
                   % (height * 0.75, W, colour(accent)))
    elif height > 70:
        win_top, win_bottom = top + max(18, height * 0.18), base - max(16, height * 0.22)
        for i in range(8):
            x = 32 + i * 128
            if feature == "arches":
                out.append('<path d="M%g,%g v%g a32,32 0 0 1 64,0 v%g z" fill="%s" stroke="%s" '
                           'stroke-width="3"/>' % (x, win_bottom, -(win_bottom - win_top - 32),
                                                   win_bottom - win_top - 32,
                                                   light(PALETTE["sky"], 0.35), INK))
            else:
                out.append(rounded(x, win_top, 64, win_bottom - win_top, 8,
                                   light(PALETTE["sky"], 0.35), stroke_width=3))
                out.append('<path d="M%g,%g V%g" stroke="%s" stroke-width="2.5"/>'
                           % (x + 32, win_top, win_bottom, INK))
            out.append('<path d="M%g,%g l22,-22 v14 l-14,14 z" fill="#FFF" opacity="0.5"/>'
                       % (x + 8, win_top + (30 if feature == "arches" else 26)))
            out.append(rounded(x + 84, top + 6, 24, height - 6, 4, light(c, 0.3),
                               stroke_width=2.5))
    out.append('<rect x="0" y="%g" width="%d" height="12" fill="%s"/>' % (base - 12, W, light(c, 0.1)))
    out.append(mk.line((0, base - 12), (W, base - 12), sw=2.5))
    out.append(mk.line((0, base), (W, base), sw=3))
    if top > 0:
        out.append('<rect x="0" y="%g" width="%d" height="8" fill="%s"/>' % (top, W, c))
        out.append(mk.line((0, top + 8), (W, top + 8), sw=2.5))
    return "\n".join(out)


def bunting(y, colours):
    out = ['<path d="M0,%g Q256,%g 512,%g T1024,%g" fill="none" stroke="%s" stroke-width="2.5"/>'
           % (y, y + 16, y, y, INK)]
    for i in range(24):
        x = 14 + i * 43
        yy = y + 8 * (1 - ((x % 512) / 256.0 - 1) ** 2)
        out.append('<polygon points="%g,%g %g,%g %g,%g" fill="%s" stroke="%s" stroke-width="2" '
                   'stroke-linejoin="round"/>' % (x - 10, yy, x + 10, yy, x, yy + 20,
                                                  colour(colours[i % len(colours)]), INK))
    return "\n".join(out)


def area_banner(name, y, base):
    w = 300
    return "\n".join([plaque(512 - w / 2, y - 28, w, 56, colour(base), r=22),
                      text(512, y, name, 28, fill="white", stroke="ink", stroke_width=5),
                      star(512 - w / 2 + 4, y - 26, 14, 6, "sun", stroke_width=2.5),
                      star(512 + w / 2 - 4, y - 26, 14, 6, "sun", stroke_width=2.5)])


# ---- one area ---------------------------------------------------------------------------------


def free_spans(plots, margin=118):
    """The x ranges of a row where no plot stands."""
    spans, x = [], 0
    for px, _ in sorted(plots):
        if px - margin > x:
            spans.append((x, px - margin))
        x = max(x, px + margin)
    if x < W:
        spans.append((x, W))
    return spans


def strip_furniture(spans, ground, wall, accent, feature, seed):
    out = []
    for i, (a, b) in enumerate(spans):
        w = b - a
        cx = (a + b) / 2
        if w >= 220:
            out.append(tree(cx - 50, ground, colour(wall)) if feature != "palms" else
                       palm(cx - 50, ground, colour(wall)))
            out.append(bench(cx + 45, ground - 4, colour(accent)))
        elif w >= 110:
            out.append(tree(cx, ground, colour(wall)) if (i + seed) % 2 == 0 or feature == "trees"
                       else palm(cx, ground, colour(wall)) if feature == "palms"
                       else planter(cx, ground, 70, colour(wall)))
        elif w >= 44:
            out.append(planter(cx, ground, min(w - 8, 56), colour(wall),
                               bush="pink" if (i + seed) % 3 == 0 else "leaf"))
        elif w >= 14:
            out.append(lamp(cx, ground, accent))
    return "\n".join(out)


def lower_zone(top, theme, seed):
    name, floor, wall, accent, feature, _ = theme
    height = H - top
    out = []
    if feature == "railing":
        return railing(top + min(90, height * 0.45), accent)
    ground = top + min(height * 0.55, 120)
    big = height > 170
    if feature == "fountain" and big:
        # A ring of inlaid tiles round the fountain.
        out.append('<ellipse cx="512" cy="%g" rx="250" ry="70" fill="%s" stroke="%s" '
                   'stroke-width="3"/><ellipse cx="512" cy="%g" rx="226" ry="58" fill="%s" '
                   'stroke="%s" stroke-width="2" stroke-dasharray="14 8"/>'
                   % (ground + 8, light(colour(wall), 0.6), INK, ground + 8, light(floor, 0.4),
                      light(colour(accent), 0.0)))
        out.append(fountain(512, ground + 20, 220, accent))
        xs = (100, 196, 828, 924)
    elif feature == "fountain":
        out.append(fountain(512, ground + 10, 150, accent))
        xs = (120, 300, 724, 904)
    elif feature == "parasols":
        xs = ()
        for i, x in enumerate((170, 420, 640, 880)):
            out.append(parasol(x, ground, (accent, wall)[i % 2]))
    else:
        xs = (110, 270, 430, 594, 754, 914)
    for i, x in enumerate(xs):
        if feature in ("trees", "palms") and i % 2 == 0 and height > 140:
            out.append(tree(x, ground + 10, colour(wall)) if feature == "trees" else
                       palm(x, ground + 10, colour(wall)))
        elif feature == "benches" and i % 2 == 1:
            out.append(bench(x, ground, colour(accent)))
        else:
            out.append(planter(x, ground, 70, colour(wall),
                               bush=("leaf", "pink", "sun")[(i + seed) % 3]))
        between = (x + xs[i + 1]) / 2 if i < len(xs) - 1 else None
        if between and feature != "parasols" and not (feature == "fountain" and
                                                      abs(between - 512) < 200):
            out.append(lamp(between, ground - 6, accent))
    return "\n".join(out)


def background(area):
    theme = AREAS[area - 1]
    name, floor, wall, accent, feature, wall_feature = theme
    rows = read_plots(area)
    parts = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, floor),
             '<defs><pattern id="floortiles" patternUnits="userSpaceOnUse" width="64" height="64">'
             '<path d="M0,0 H64 M0,0 V64" stroke="%s" stroke-width="1.5" opacity="0.35"/>'
             '</pattern></defs>' % dark(floor, 0.2),
             '<rect width="%d" height="%d" fill="url(#floortiles)"/>' % (W, H)]
    top = 0
    bottoms = []
    for r, row in enumerate(rows):
        yl, yr, height, plots = row
        plot_y = min(y for _, y in plots)
        base = plot_y - 18
        parts.append(back_wall(top, base, wall, accent, wall_feature if r == 0 else "plain",
                               "bw%d" % r))
        if r == 0 and base - top > 200:
            parts.append(area_banner(name, top + 86, wall))
        elif r == 0:
            parts.append(bunting(40, (wall, accent, "white", "sun")))
        band, walk_top, walk_bottom = walkway(row, accent, "walk%d" % r)
        # The shop strip under the row's plots, then its walkway.
        parts.append('<rect x="0" y="%g" width="%d" height="%g" fill="%s"/>'
                     % (base, W, walk_top - base, light(colour(wall), 0.78)))
        parts.append(mk.line((0, base), (W, base), sw=3))
        parts.append(strip_furniture(free_spans(plots), walk_top - 6, wall, accent, feature,
                                     area + r))
        parts.append(band)
        top = walk_bottom + 6
        bottoms.append(walk_bottom)
    parts.append(lower_zone(top, theme, area))
    return svg(W, H, "\n".join(parts))


def generate():
    return [ArtItem("MAPS/BACKGROUNDS/BACKGROUND%02d.PNG" % a, background(a), W, H, None)
            for a in range(1, 9)]
