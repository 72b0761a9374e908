"""Art of the level's goals and its end (GAME/IMAGES/GOALS, END and RETRY): the goal panels and
their icons for every goal kind, the check mark, the goal timer's dial with its three coloured
parts, the falling stars, the "finished" and earnings banners, the bonus dialog of each tier with
its continue button, and the retry dialog with its two buttons. The contract persons in the bonus
dialog are the phone's callers (GAME/corners.py).

The layouts follow the code: a panel is 202 x 64 with its icon centred at (26, 30), the check mark
at (48, 19) and the text in (48, 32)-(199, 54); the dial's frame 1 is full and frame 121 empty,
frames up to 41 green, up to 82 yellow, the rest red; the bonus dialog's text fills
(114, 93)-(468, 209) and its person stands centred at (627, 162)."""
import math

from artkit import button_set, frame_path, item
from look import PALETTE, colour, dark, light, plaque, rounded, star, text
from GAME import menus
from SHOPS import art as shops

INK = PALETTE["ink"]
G = "GAME/IMAGES/"
PANEL_W, PANEL_H = 202, 64
ICON = 40
MINI = 20
RATINGS = (10, 15, 18, 20, 25, 30, 35, 40, 45, 50)
TIER_COLOURS = {1: "mint", 2: "sun", 3: "coral"}


# ---- panels ---------------------------------------------------------------------------------


def panel_body(n):
    accent = ("skydeep", "mint", "orange", "purple", "pink")[n % 5]
    return "\n".join([
        plaque(2, 2, PANEL_W - 4, PANEL_H - 7, PALETTE["paper"], r=18),
        '<circle cx="26" cy="30" r="22" fill="%s" stroke="%s" stroke-width="2.5"/>'
        % (light(colour(accent), 0.55), INK),
        rounded(46, 33, PANEL_W - 52, 21, 8, PALETTE["cream"], stroke=light(INK, 0.5),
                stroke_width=1.5),
    ])


def panels():
    out = []
    for frame in range(1, 6):
        body = panel_body(frame)
        out.append(item(frame_path(G + "GOALS/BLANKS", frame), PANEL_W, PANEL_H, body))
        out.append(item(frame_path(G + "GOALS/BLANKS/CLEAN", frame), PANEL_W, PANEL_H, body))
    tick = ('<path d="M4,13 L11,21 L24,4" fill="none" stroke="%s" stroke-width="6" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="M4,13 L11,21 L24,4" fill="none" stroke="%s" stroke-width="3.5" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (INK, PALETTE["mint"]))
    out.append(item(frame_path(G + "GOALS/CHECKMARKS", 1), 28, 26, tick))
    return out


# ---- icons ----------------------------------------------------------------------------------


def scaled(draw, size, base=48):
    """One of the menus' 48-pixel icon drawings fitted into size x size."""
    k = size / base
    return '<g transform="scale(%g)">%s</g>' % (k, draw(base / 2, base / 2))


def coin(cx, cy):
    return ('<circle cx="%g" cy="%g" r="15" fill="%s" stroke="%s" stroke-width="3"/>'
            % (cx, cy, PALETTE["sun"], INK)
            + text(cx, cy, "$", 18, fill="white", stroke="ink", stroke_width=3))


def bag(cx, cy):
    return mall_ware(("bag", "coral", "sun"))(cx, cy)


def mall_ware(desc):
    return menus.ware_icon(desc, 30)


def super_star(cx, cy):
    return star(cx, cy, 18, 8, PALETTE["sun"], stroke_width=2.5)


def paint(cx, cy):
    return menus.paint_icon(cx, cy)


def stock(cx, cy):
    return menus.shelf_icon(True)(cx, cy)


def all_shops(cx, cy):
    # A little row of three shop fronts.
    parts = []
    for i, c in enumerate(("coral", "sun", "mint")):
        x = cx - 18 + i * 12
        parts.append(rounded(x, cy - 6, 12, 18, 2, c, stroke_width=2))
        parts.append('<path d="M%g,%g l6,-8 l6,8 z" fill="%s" stroke="%s" stroke-width="2"/>'
                     % (x, cy - 6, dark(colour(c), 0.2), INK))
    return "".join(parts)


def staff(kind):
    labels = {0: "?", 1: "C", 2: "A", 3: "M", 4: "E"}
    fills = {0: "grey", 1: "mint", 2: "skydeep", 3: "purple", 4: "coral"}

    def draw(cx, cy):
        return ('<circle cx="%g" cy="%g" r="8" fill="#F6C9A0" stroke="%s" stroke-width="2.5"/>'
                % (cx, cy - 8, INK)
                + '<path d="M%g,%g q14,-14 28,0 v6 h-28 z" fill="%s" stroke="%s" '
                  'stroke-width="2.5"/>' % (cx - 14, cy + 12, PALETTE[fills[kind]], INK)
                + text(cx, cy + 11, labels[kind], 9, fill="white"))
    return draw


def ads(kind):
    draws = {0: menus.glyph_icon("AD", 16), 1: menus.tag_icon("SALE", PALETTE["coral"]),
             2: menus.paper_icon, 3: menus.radio_icon,
             4: lambda cx, cy: rounded(cx - 15, cy - 11, 30, 22, 4, "skydeep", stroke_width=2.5)
             + rounded(cx - 11, cy - 7, 22, 14, 2, "sky", stroke_width=1.5)}
    return draws[kind]


def flair(kind):
    return {0: lambda cx, cy: star(cx, cy, 16, 7, PALETTE["pink"], stroke_width=2.5),
            1: menus.bulb_icon, 2: menus.board_icon, 3: menus.speaker_icon}[kind]


def rating(n):
    def draw(cx, cy):
        band = ("sky", "mint", "sun", "orange", "coral")[min((n - 1) // 10, 4)]
        return (star(cx, cy, 20, 16, PALETTE[band], stroke_width=2.5, points=12)
                + text(cx, cy, str(n), 15, fill="white", stroke="ink", stroke_width=3))
    return draw


def icon_items(folder, draws, size):
    return [item(frame_path(folder, f), size, size, scaled(d, size)) for f, d in draws.items()]


def icons():
    main = {2: paint, 3: stock, 4: coin, 5: bag, 6: super_star}
    minis = {2: paint, 3: stock, 4: coin, 5: bag, 6: super_star, 7: lambda cx, cy: star(
        cx, cy, 16, 7, PALETTE["pink"], stroke_width=2.5)}
    shop_draws = {0: all_shops}
    for n, (folder, label, base, accent, wares) in enumerate(shops.KINDS, start=1):
        shop_draws[n] = mall_ware(wares[0])
    out = icon_items(G + "GOALS/ICONS", main, ICON)
    out += icon_items(G + "GOALS/ICONS/MINIS", minis, MINI)
    out += icon_items(G + "GOALS/ICONS/SHOPS", shop_draws, ICON)
    out += icon_items(G + "GOALS/ICONS/FLAIR", {k: flair(k) for k in range(4)}, ICON)
    out += icon_items(G + "GOALS/ICONS/MINIS/FLAIR", {k: flair(k) for k in range(1, 4)}, MINI)
    out += icon_items(G + "GOALS/ICONS/RATING", {r: rating(r) for r in RATINGS}, ICON)
    out += icon_items(G + "GOALS/ICONS/MINIS/RATING", {r: rating(r) for r in RATINGS}, MINI)
    out += icon_items(G + "GOALS/ICONS/ADS", {k: ads(k) for k in range(5)}, ICON)
    out += icon_items(G + "GOALS/ICONS/MINIS/ADS", {k: ads(k) for k in range(5)}, MINI)
    out += icon_items(G + "GOALS/ICONS/STAFF", {k: staff(k) for k in range(5)}, ICON)
    out += icon_items(G + "GOALS/ICONS/MINIS/STAFF", {k: staff(k) for k in range(5)}, MINI)
    return out


# ---- the timer dial -------------------------------------------------------------------------

DIAL = 112


def dial(frame):
    c, r = DIAL / 2, 44
    left = (121 - frame) / 120.0
    zone = 1 if frame <= 41 else 2 if frame <= 82 else 3
    parts = ['<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.22"/>' % (c + 1, c + 4, r + 9),
             '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="4"/>'
             % (c, c, r + 8, PALETTE["paper"], INK),
             '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, light(INK, 0.8))]
    if left >= 0.999:
        parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
                     % (c, c, r, PALETTE[TIER_COLOURS[zone]]))
    elif left > 0:
        a = 2 * math.pi * left
        x, y = c + r * math.sin(a), c - r * math.cos(a)
        parts.append('<path d="M%g,%g L%g,%g A%g,%g 0 %d 1 %.2f,%.2f Z" fill="%s"/>'
                     % (c, c, c, c - r, r, r, 1 if left > 0.5 else 0, x, y,
                        PALETTE[TIER_COLOURS[zone]]))
    # The tier markers: where green turns yellow and yellow turns red.
    for f in (41, 82):
        a = 2 * math.pi * (121 - f) / 120.0
        parts.append('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="3" '
                     'stroke-linecap="round"/>'
                     % (c + (r - 6) * math.sin(a), c - (r - 6) * math.cos(a),
                        c + (r + 8) * math.sin(a), c - (r + 8) * math.cos(a), INK))
    parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (c, c, 20, PALETTE["paper"], INK))
    return "\n".join(parts)


def timer():
    return [item(frame_path(G + "GOALS/TIMER", f), DIAL, DIAL, dial(f)) for f in range(1, 122)]


# ---- the end of the level -------------------------------------------------------------------


def stars():
    fills = ("sun", "orange", "pink", "mint", "sky", "purple")
    return [item(frame_path(G + "END/STARS", n), 48, 48,
                 star(24, 25, 21, 9, PALETTE[fills[n - 1]], stroke_width=2.5, rotate=n * 0.3))
            for n in range(1, 7)]


def banner(w, h, label, fill, size):
    return "\n".join([plaque(4, 4, w - 8, h - 12, PALETTE[fill], r=h * 0.3),
                      text(w / 2, (h - 8) / 2, label, size, fill="white", stroke="ink",
                           stroke_width=size * 0.14)])


def banners():
    return [item(frame_path(G + "END/FINISHED", 2), 520, 120,
                 banner(520, 120, "Level complete!", "coral", 54)),
            item(frame_path(G + "END/EARNINGS", 1), 360, 70,
                 banner(360, 70, "Earnings banked", "skydeep", 30))]


BONUS_W, BONUS_H = 760, 350

def bonus_dialog(tier):
    accent = TIER_COLOURS[tier]
    w, h = BONUS_W, BONUS_H
    parts = ['<rect x="6" y="12" width="%d" height="%d" rx="34" fill="#000" opacity="0.22"/>'
             % (w - 12, h - 16),
             rounded(4, 4, w - 8, h - 14, 32, PALETTE["paper"], stroke_width=5),
             rounded(22, 20, 476, 50, 18, PALETTE[accent], stroke_width=3),
             text(260, 45, ("", "Super fast!", "Well done!", "Just in time!")[tier], 26,
                  fill="white", stroke="ink", stroke_width=4),
             # The line's plate and the person's frame.
             rounded(100, 84, 382, 136, 18, PALETTE["cream"], stroke=light(INK, 0.5),
                     stroke_width=2),
             rounded(520, 36, 214, 254, 22, light(colour(accent), 0.6), stroke_width=3),
             text(300, 244, "Contract bonus", 20, fill="slate")]
    return "\n".join(parts)


def bonus():
    out = []
    for tier in (1, 2, 3):
        body = bonus_dialog(tier)
        out.append(item(frame_path(G + "END/BONUS/DIALOGS", tier), BONUS_W, BONUS_H, body))
        out.append(item(frame_path(G + "END/BONUS/DIALOGS/CLEAN", tier), BONUS_W, BONUS_H, body))
    out += button_set(G + "GOALS/BONUS/BUTTONS/CONTINUE", 180, 52, "Continue", "mint", 22)
    return out


def retry():
    w, h = 420, 290
    body = "\n".join([
        '<rect x="6" y="12" width="%d" height="%d" rx="30" fill="#000" opacity="0.22"/>'
        % (w - 12, h - 16),
        rounded(4, 4, w - 8, h - 14, 28, PALETTE["paper"], stroke_width=5),
        rounded(22, 20, w - 44, 46, 16, PALETTE["coral"], stroke_width=3),
        text(w / 2, 43, "Time is up!", 26, fill="white", stroke="ink", stroke_width=4),
        text(w / 2, 86, "The goals were not met in time.", 16, fill="slate"),
    ])
    return ([item(frame_path(G + "RETRY/DIALOG", 1), w, h, body)]
            + button_set(G + "RETRY/BUTTONS/RETRY", 200, 46, "Try again", "mint", 20)
            + button_set(G + "RETRY/BUTTONS/QUIT", 200, 46, "Quit", "coral", 20))


def generate():
    return (panels() + icons() + timer() + stars() + banners() + bonus() + retry())
