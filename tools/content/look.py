"""The shared look of the default art: one palette, the fonts and small SVG building blocks.

Every generated and hand-written picture takes its colours from PALETTE (hand-written SVG
sources name them as {{name}}), so the whole game keeps one bright, flat style: rounded
shapes with a thick ink outline, a soft drop shadow, a light highlight band on top.
"""
from xml.sax.saxutils import escape

PALETTE = {
    "ink": "#3A2E5C",        # outlines and dark text
    "slate": "#416487",      # body text on panes (the dialogs' text colour)
    "paper": "#FFFDF5",      # pane fill
    "cream": "#FFF1CF",      # pane inner band, labels
    "sky": "#5BC8F5",        # backgrounds
    "skydeep": "#2E86C8",
    "sun": "#FFC93C",        # highlights, money
    "orange": "#FF8A3D",
    "coral": "#F2545B",
    "pink": "#FF7EB6",
    "mint": "#4CC38A",
    "leaf": "#2A9D62",
    "purple": "#8E6CEF",
    "teal": "#2EC4B6",
    "grey": "#B9B7C9",       # disabled
    "white": "#FFFFFF",
    "black": "#000000",
}

FONT = "DejaVu Sans"

# Lighter and darker forms of a palette colour, for highlights and pressed states.


def _mix(colour, other, amount):
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % round(x + (y - x) * amount) for x, y in zip(a, b))


def light(colour, amount=0.35):
    return _mix(colour, "#FFFFFF", amount)


def dark(colour, amount=0.25):
    return _mix(colour, "#000000", amount)


def colour(name):
    return PALETTE[name] if name in PALETTE else name


def svg(width, height, body, defs=""):
    """A whole SVG document of the given pixel size."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n'
            % (width, height, width, height, defs, body))


def text(x, y, label, size, fill="ink", weight="bold", anchor="middle", stroke=None,
         stroke_width=0, extra=""):
    """A text line centred on (x, y) (baseline placed so the capitals sit centred)."""
    stroke_attr = ""
    if stroke:
        stroke_attr = (' stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                       'paint-order="stroke"' % (colour(stroke), stroke_width))
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" '
            'text-anchor="%s" fill="%s"%s %s>%s</text>'
            % (x, y + size * 0.36, FONT, size, weight, anchor, colour(fill), stroke_attr,
               extra, escape(label)))


def rounded(x, y, w, h, r, fill, stroke="ink", stroke_width=3, extra=""):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
            'stroke-width="%s" %s/>' % (x, y, w, h, r, colour(fill), colour(stroke),
                                        stroke_width, extra))


def plaque(x, y, w, h, fill, r=None, shadow=True, band=True, stroke_width=3):
    """The basic friendly shape: a rounded panel with drop shadow and highlight band."""
    r = min(w, h) * 0.28 if r is None else r
    out = []
    if shadow:
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#000" '
                   'opacity="0.22"/>' % (x + 1, y + 4, w, h, r))
    out.append(rounded(x, y, w, h, r, fill, stroke_width=stroke_width))
    if band:
        inset = stroke_width + 2
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#FFF" '
                   'opacity="0.30"/>' % (x + inset, y + inset, max(w - 2 * inset, 1),
                                         max(h * 0.38 - inset, 1), max(r - inset, 1)))
    return "\n".join(out)


def star(cx, cy, outer, inner, fill, stroke="ink", stroke_width=3, points=5, rotate=0.0):
    import math
    pts = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        a = math.pi * i / points - math.pi / 2 + rotate
        pts.append("%.1f,%.1f" % (cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round"/>' % (" ".join(pts), colour(fill), colour(stroke),
                                           stroke_width))

