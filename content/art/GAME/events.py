"""Art of the shop events (GAME/IMAGES/EVENTS): the speech bubbles over people (full and small)
and over shops, the countdown rings around them, and the icons of the nine event kinds and the
big spender's purchase, each in two frames (a small bob) and in a small copy for an employee's
quick sale.

The layouts follow the code: every picture's hot spot is its centre; an icon sits 11 pixels above
a person bubble's centre (7 in the small one), 1 pixel above a shop bubble's; the price number
stands 37 pixels below a shop bubble's centre; the rings are drawn at the bubble's place."""
import math

from artkit import frame_path, item
from look import PALETTE, colour, dark, light, rounded, text

INK = PALETTE["ink"]
G = "GAME/IMAGES/EVENTS/"
BUBBLE_W, BUBBLE_H = 60, 70      # round part centred at (30, 24), radius 23
SMALL_W, SMALL_H = 36, 44        # round part centred at (18, 15), radius 13
SHOP_W, SHOP_H = 76, 110         # round part centred at (38, 54), radius 27; price plate below
RING_FRAMES = 16


def bubble_body(w, cx, cy, r, tail, fill):
    return "\n".join([
        '<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.2"/>' % (cx + 1, cy + 3, r),
        '<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="2.5" '
        'stroke-linejoin="round"/>' % (cx - r * 0.35, cy + r * 0.8, cx, cy + r + tail,
                                        cx + r * 0.35, cy + r * 0.8, fill, INK),
        '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="2.5"/>'
        % (cx, cy, r, fill, INK),
        '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="3"/>'
        % (cx - r * 0.3, cy + r * 0.9, cx + r * 0.3, cy + r * 0.9, fill),
        '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFF" opacity="0.5"/>'
        % (cx - r * 0.35, cy - r * 0.5, r * 0.35, r * 0.2),
    ])


def shop_bubble_body():
    cx, cy, r = 38, 54, 27
    return "\n".join([
        '<rect x="%g" y="%g" width="8" height="%g" fill="%s" stroke="%s" stroke-width="2"/>'
        % (cx - 4, cy - r - 20, 20, dark(colour("sun"), 0.2), INK),
        '<circle cx="%g" cy="%g" r="6" fill="%s" stroke="%s" stroke-width="2"/>'
        % (cx, cy - r - 22, PALETTE["coral"], INK),
        '<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.2"/>' % (cx + 1, cy + 3, r),
        '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="3"/>'
        % (cx, cy, r, light(colour("sun"), 0.55), INK),
        rounded(cx - 32, cy + 26, 64, 22, 9, PALETTE["paper"], stroke_width=2.5),
    ])


def ring(cx, cy, r, width, frame, accent):
    """The time left: a full ring at frame 1, shrinking clockwise to nothing at the last."""
    left = (RING_FRAMES - frame) / float(RING_FRAMES - 1)
    colour_now = PALETTE["mint"] if left > 0.5 else PALETTE["sun"] if left > 0.25 else PALETTE["coral"]
    parts = ['<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g" '
             'opacity="0.35"/>' % (cx, cy, r, INK, width)]
    if left >= 0.999:
        parts.append('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>'
                     % (cx, cy, r, colour_now, width))
    elif left > 0:
        a = 2 * math.pi * left
        x, y = cx + r * math.sin(a), cy - r * math.cos(a)
        parts.append('<path d="M%g,%g A%g,%g 0 %d 1 %.2f,%.2f" fill="none" stroke="%s" '
                     'stroke-width="%g" stroke-linecap="round"/>'
                     % (cx, cy - r, r, r, 1 if left > 0.5 else 0, x, y, colour_now, width))
    del accent
    return "\n".join(parts)


# ---- icons, drawn on a 40-pixel square ------------------------------------------------------

def coin(c="sun", label="$"):
    return ('<circle cx="20" cy="20" r="15" fill="%s" stroke="%s" stroke-width="3"/>'
            % (PALETTE[c], INK) + text(20, 20, label, 18, fill="white", stroke="ink", stroke_width=3))


def gift():
    return "\n".join([
        rounded(7, 16, 26, 19, 3, PALETTE["pink"], stroke_width=2.5),
        rounded(5, 11, 30, 8, 3, PALETTE["pink"], stroke_width=2.5),
        '<rect x="17.5" y="11" width="5" height="24" fill="%s" stroke="%s" stroke-width="1.5"/>'
        % (PALETTE["sun"], INK),
        '<path d="M20,11 C13,2 8,8 14,11 M20,11 C27,2 32,8 26,11" fill="none" stroke="%s" '
        'stroke-width="2.5"/>' % INK])


def check():
    return "\n".join([
        rounded(3, 10, 34, 21, 3, PALETTE["mint"], stroke_width=2.5),
        '<path d="M8,24 L24,24" stroke="%s" stroke-width="2"/>' % INK,
        '<path d="M26,25 L32,15" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % INK,
        text(13, 16, "$", 9, fill="ink")])


def angry():
    return "\n".join([
        '<circle cx="20" cy="21" r="15" fill="%s" stroke="%s" stroke-width="3"/>' % (PALETTE["coral"], INK),
        '<path d="M11,14 L17,17 M29,14 L23,17" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % INK,
        '<circle cx="15" cy="20" r="2" fill="%s"/><circle cx="25" cy="20" r="2" fill="%s"/>' % (INK, INK),
        '<path d="M13,30 Q20,24 27,30" fill="none" stroke="%s" stroke-width="3" '
        'stroke-linecap="round"/>' % INK])


def restock():
    return "\n".join([
        '<path d="M6,16 L20,10 L34,16 L34,31 L20,37 L6,31 Z" fill="%s" stroke="%s" '
        'stroke-width="2.5" stroke-linejoin="round"/>' % (light(colour("orange"), 0.3), INK),
        '<path d="M6,16 L20,22 L34,16 M20,22 L20,37" fill="none" stroke="%s" stroke-width="2"/>' % INK,
        '<path d="M20,2 L20,12 M15,7 L20,12 L25,7" fill="none" stroke="%s" stroke-width="3" '
        'stroke-linecap="round"/>' % PALETTE["leaf"]])


def payroll():
    return "\n".join([
        rounded(3, 10, 34, 20, 4, PALETTE["leaf"], stroke_width=2.5),
        '<circle cx="20" cy="20" r="6" fill="%s" stroke="%s" stroke-width="1.5"/>'
        % (light(colour("leaf"), 0.5), INK),
        text(20, 20, "$", 9, fill="ink")])


def vacation():
    return "\n".join([
        '<circle cx="28" cy="10" r="6" fill="%s" stroke="%s" stroke-width="2"/>' % (PALETTE["sun"], INK),
        '<path d="M19,36 L19,14" stroke="%s" stroke-width="3"/>' % dark(colour("orange"), 0.3),
        '<path d="M4,17 Q19,2 34,17 Z" fill="%s" stroke="%s" stroke-width="2.5" '
        'stroke-linejoin="round"/>' % (PALETTE["teal"], INK),
        '<path d="M4,36 Q20,30 36,36" fill="none" stroke="%s" stroke-width="3"/>' % PALETTE["sun"]])


def sick():
    return "\n".join([
        '<circle cx="20" cy="21" r="15" fill="%s" stroke="%s" stroke-width="3"/>'
        % (light(colour("leaf"), 0.45), INK),
        '<path d="M12,18 L18,18 M22,18 L28,18" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % INK,
        '<rect x="24" y="24" width="14" height="4" rx="2" fill="#FFF" stroke="%s" stroke-width="1.5" '
        'transform="rotate(-25 31 26)"/>' % INK,
        '<path d="M13,29 Q20,26 26,29" fill="none" stroke="%s" stroke-width="2.5"/>' % INK])


def conference():
    return "\n".join([
        rounded(5, 14, 30, 21, 4, dark(colour("orange"), 0.25), stroke_width=2.5),
        '<path d="M15,14 L15,9 L25,9 L25,14" fill="none" stroke="%s" stroke-width="2.5"/>' % INK,
        '<path d="M5,22 L35,22" stroke="%s" stroke-width="2"/>' % INK,
        rounded(17, 19, 6, 6, 1, PALETTE["sun"], stroke_width=1.5)])


def big_purchase():
    return "\n".join([
        '<path d="M12,12 Q6,36 20,36 Q34,36 28,12 Z" fill="%s" stroke="%s" stroke-width="2.5" '
        'stroke-linejoin="round"/>' % (PALETTE["leaf"], INK),
        '<path d="M13,12 L27,12 L24,6 L16,6 Z" fill="%s" stroke="%s" stroke-width="2.5" '
        'stroke-linejoin="round"/>' % (PALETTE["leaf"], INK),
        text(20, 25, "$", 16, fill="white", stroke="ink", stroke_width=3)])


ICONS = {
    "PURCHASE": lambda: coin(),
    "GIFTWRAP": gift,
    "CHECKBOOK": check,
    "ANGRY": angry,
    "RESTOCK": restock,
    "PAYROLL": payroll,
    "VACATION": vacation,
    "SICK": sick,
    "CONFERENCE": conference,
    "BIGPURCHASE": big_purchase,
}


def icon_frames(name, draw, size):
    out = []
    k = size / 40.0
    for f, (dy, s) in enumerate(((0, 1.0), (-1.5, 1.06)), start=1):
        body = ('<g transform="translate(%g,%g) scale(%g) translate(%g,%g)">%s</g>'
                % (size / 2, size / 2 + dy * k, k * s, -20, -20, draw()))
        out.append(item(frame_path(G + name, f), size, size, body))
    return out


def generate():
    out = [
        item(frame_path(G + "BUBBLE", 1), BUBBLE_W, BUBBLE_H,
             bubble_body(BUBBLE_W, 30, 24, 23, 12, PALETTE["paper"])),
        item(frame_path(G + "BUBBLE/SMALL", 1), SMALL_W, SMALL_H,
             bubble_body(SMALL_W, 18, 15, 13, 9, PALETTE["paper"])),
        item(frame_path(G + "SHOPBUBBLE", 1), SHOP_W, SHOP_H, shop_bubble_body()),
    ]
    for f in range(1, RING_FRAMES + 1):
        out.append(item(frame_path(G + "TIMER", f), BUBBLE_W, BUBBLE_H, ring(30, 24, 26, 4, f, "mint")))
        out.append(item(frame_path(G + "SHOPTIMER", f), SHOP_W, SHOP_H, ring(38, 54, 31, 5, f, "sun")))
    for name, draw in ICONS.items():
        out += icon_frames(name, draw, 36)
        out += icon_frames(name + "/SMALL", draw, 22)
    return out
