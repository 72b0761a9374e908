"""The mall's global image sets (GAME/IMAGES): the plots, the shared walls and floors and their
swatches, the plot's marks and badges (hover, register, empty sign, padlock, rating, super
shop, ads, flair, the sold-out tag), sparkles, the people's shadow and hover ring, the people's icons, the play
screen's window buttons and the feature pages' level page and continue button. Drawn with the
mall and people kits from the tables here."""
import math

import mallkit as mk
import peoplekit as pk
from artkit import (ArtItem, PALETTE, button_set, colour, dark, frame_path, light, plaque,
                    rounded, star, text)
from look import svg

G = "GAME/IMAGES/"

# Shared wall styles: 0 the bare walls of a new shop, 9..40 eight colours in four patterns.
WALL_COLOURS = ["coral", "orange", "sun", "mint", "teal", "sky", "purple", "pink"]
WALL_PATTERNS = ["plain", "pinstripe", "dots", "diamonds"]
BARE_WALLS = ("plain", "#F4F1EA", "#F4F1EA")
# Floors: 0 bare screed, 1..40 ten colours in four patterns.
FLOOR_COLOURS = ["white", "cream", "#C9A27A", "mint", "sky", "pink", "purple", "teal", "coral",
                 "grey"]
FLOOR_PATTERNS = ["checks", "tiles", "planks", "carpet"]
BARE_FLOOR = ("tiles", "#E6E1D6", "#CFC7B6")


def wall_style(n):
    if n == 0:
        return BARE_WALLS
    c = colour(WALL_COLOURS[(n - 9) // 4])
    kind = WALL_PATTERNS[(n - 9) % 4]
    return (kind, light(c, 0.6), light(c, 0.25) if kind != "dots" else "#FFFFFF")


def floor_style(n):
    if n == 0:
        return BARE_FLOOR
    c = colour(FLOOR_COLOURS[(n - 1) // 4])
    kind = FLOOR_PATTERNS[(n - 1) % 4]
    if kind == "planks":
        return (kind, light(c, 0.35) if c != "#FFFFFF" else "#E8D2B0", dark(c, 0.3))
    if c == "#FFFFFF":
        return (kind, "#FFFFFF", "#CFE3F5")
    return (kind, light(c, 0.62), light(c, 0.3))


def decor():
    out = []
    for n in [0] + list(range(9, 41)):
        style = wall_style(n)
        out.append(mk.layer_item(G + "SHOPS/WALLS", n, "walls",
                                 mk.walls(style, trim="#D9DEE8" if n == 0 else "white")))
        if n:
            out.append(ArtItem(frame_path(G + "SHOPS/WALLS/SWATCHES", n),
                               svg(mk.SWATCH, mk.SWATCH, mk.pattern_swatch(style)), mk.SWATCH,
                               mk.SWATCH, None))
    for n in range(0, 41):
        style = floor_style(n)
        out.append(mk.layer_item(G + "SHOPS/FLOORS", n, "floor", mk.floor(style)))
        if n:
            out.append(ArtItem(frame_path(G + "SHOPS/FLOORS/SWATCHES", n),
                               svg(mk.SWATCH, mk.SWATCH, mk.pattern_swatch(style)), mk.SWATCH,
                               mk.SWATCH, None))
    return out


# ---- plots and their marks ------------------------------------------------------------------


def plots():
    out = [mk.layer_item(G + "PLOTS/CLEAN", 0, "clean", mk.lot())]
    # The plot pictures are rebuilt at run time; they start as the empty lot with a clear edge.
    for row in (0, 1):
        for column in range(4):
            out.append(mk.layer_item(G + "PLOTS/ROW%d" % row, column, "plot", mk.lot()))
    # The map's working set: the area's background is loaded into both frames at run time.
    for f in (0, 1):
        out.append(ArtItem(frame_path(G + "DUMMY/MAPS", f),
                           svg(64, 48, rounded(2, 2, 60, 44, 8, light(PALETTE["mint"], 0.5))
                               + rounded(8, 10, 48, 10, 3, PALETTE["cream"], stroke_width=2)
                               + rounded(8, 28, 48, 10, 3, PALETTE["cream"], stroke_width=2)),
                           64, 48, None))
    return out


def rating_badge(n):
    band = ("sky", "mint", "sun", "orange", "coral")[min((n - 1) // 10, 4)]
    body = [star(24, 25, 22, 19, band, stroke_width=3, points=14),
            '<circle cx="24" cy="25" r="15" fill="%s" stroke="%s" stroke-width="2"/>'
            % (light(colour(band), 0.35), PALETTE["ink"]),
            '<ellipse cx="24" cy="17" rx="11" ry="5" fill="#FFF" opacity="0.35"/>',
            text(24, 25, str(n), 17 if n < 10 else 15, fill="white", stroke="ink",
                 stroke_width=3.5)]
    return svg(48, 48, "\n".join(body))


def arrow(up):
    c = "mint" if up else "coral"
    shape = "16,3 29,17 21,17 21,29 11,29 11,17 3,17" if up else \
        "16,29 29,15 21,15 21,3 11,3 11,15 3,15"
    return svg(32, 32, '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2.5" '
                       'stroke-linejoin="round"/>' % (shape, PALETTE[c], PALETTE["ink"]))


def super_badge():
    # A golden wreath round the rating badge (which shows through the middle) and a ribbon.
    parts = []
    for i in range(13):
        a = math.radians(230 - i * 23.3)
        x, y = 32 + math.cos(a) * 26, 30 - math.sin(a) * 26
        parts.append('<ellipse cx="%.1f" cy="%.1f" rx="6" ry="3" fill="%s" stroke="%s" '
                     'stroke-width="1.6" transform="rotate(%.1f %.1f %.1f)"/>'
                     % (x, y, PALETTE["sun"], PALETTE["ink"], -math.degrees(a) + 90, x, y))
    parts.append(star(32, 4, 7, 3, "sun", stroke_width=2))
    parts.append(plaque(8, 46, 48, 16, PALETTE["coral"], r=6))
    parts.append(text(32, 53, "SUPER", 10, fill="white", stroke="ink", stroke_width=2.5))
    return svg(64, 64, "\n".join(parts))


AD_BADGES = [
    # (ad kind 1..4, label, colour, icon drawing)
    (1, "SALE", "coral", ""),
    (2, "NEWS", "skydeep", '<rect x="12" y="9" width="20" height="17" rx="2" fill="#FFF" '
                          'stroke="#3A2E5C" stroke-width="2"/><path d="M15,14 h14 M15,18 h9 '
                          'M15,22 h11" stroke="#3A2E5C" stroke-width="1.6"/>'),
    (3, "RADIO", "mint", '<rect x="11" y="12" width="22" height="14" rx="3" fill="#FFF" '
                        'stroke="#3A2E5C" stroke-width="2"/><circle cx="17" cy="19" r="3.5" '
                        'fill="#3A2E5C"/><path d="M23,16 h7 M23,20 h7 M14,12 l10,-6" '
                        'stroke="#3A2E5C" stroke-width="1.6"/>'),
    (4, "TV", "purple", '<rect x="10" y="9" width="24" height="17" rx="3" fill="#5BC8F5" '
                       'stroke="#3A2E5C" stroke-width="2"/><path d="M18,6 l4,3 l4,-3" '
                       'fill="none" stroke="#3A2E5C" stroke-width="1.6"/>'),
]


def ad_badge(label, base, icon):
    body = [plaque(3, 3, 54, 40, PALETTE[base], r=12)]
    if icon:
        body.append('<g transform="translate(8,0)">%s</g>' % icon)
        body.append(text(30, 34, label, 10, fill="white", stroke="ink", stroke_width=2.5))
    else:
        body.append(text(30, 21, label, 17, fill="white", stroke="ink", stroke_width=3.5))
        body.append(text(30, 35, "half price", 8, fill="white", weight="normal"))
    return svg(60, 48, "\n".join(body))


def sold_out_sign():
    """The tag a display shows when it sells out, hung beside the emptied display."""
    body = ['<g transform="rotate(-8 50 24)">',
            '<path d="M22,8 L50,1 L78,8" fill="none" stroke="%s" stroke-width="2.5"/>' % PALETTE["ink"],
            plaque(6, 8, 88, 32, PALETTE["coral"], r=10),
            text(50, 23, "SOLD OUT!", 15, fill="white", stroke="ink", stroke_width=3.5),
            '</g>']
    return svg(100, 48, "\n".join(body))


def marks():
    out = [mk.layer_item(G + "SHOPS/HOVER", 0, "marker", mk.glow(mk.SILHOUETTE, "g0")),
           mk.layer_item(G + "SHOPS/HOVER", 1, "marker",
                         mk.glow([(mk.L[0] - 4, mk.L[1]), (mk.F[0], mk.F[1] + 4),
                                  (mk.R[0] + 4, mk.R[1]), (mk.B[0], mk.B[1] - 4)], "g1")),
           mk.layer_item(G + "SHOPS/REGISTERS", 0, "register", mk.register()),
           mk.layer_item(G + "SHOPS/LOCKED", 1, "marker", mk.padlock())]
    for n in range(1, 9):
        out.append(mk.layer_item(G + "SHOPS/EMPTY", n, "marker", mk.for_rent(n)))
    for n in range(1, 51):
        out.append(ArtItem(frame_path(G + "SHOPS/RATING", n), rating_badge(n), 48, 48, None))
    out.append(ArtItem(frame_path(G + "SHOPS/RATINGCHANGE", 1), arrow(True), 32, 32, None))
    out.append(ArtItem(frame_path(G + "SHOPS/RATINGCHANGE", 2), arrow(False), 32, 32, None))
    out.append(ArtItem(frame_path(G + "SHOPS/SUPER", 1), super_badge(), 64, 64, None))
    out.append(ArtItem(frame_path(G + "EVENTS/RESTOCK/SIGN", 1), sold_out_sign(), 100, 48, None))
    for n, label, base, icon in AD_BADGES:
        out.append(ArtItem(frame_path(G + "SHOPS/ADS", n), ad_badge(label, base, icon), 60, 48,
                           None))
    for f in range(1, 5):
        out.append(mk.layer_item(G + "SHOPS/LIGHTS", f, "lights", mk.lights(f)))
        out.append(mk.layer_item(G + "SHOPS/BILLBOARD", f, "billboard", mk.billboard(f)))
        out.append(mk.layer_item(G + "SHOPS/AUDIO", f, "audio", mk.audio(f)))
    return out


# ---- sparkles, people's marks and icons -----------------------------------------------------

SPARKLE = [(0.35, 1.0), (0.7, 1.0), (1.0, 1.0), (0.85, 0.8), (0.6, 0.55), (0.35, 0.3)]


def sparkles():
    out = []
    for f, (scale, alpha) in enumerate(SPARKLE, start=1):
        r = 11 * scale
        body = ('<g opacity="%.2f"><circle cx="12" cy="12" r="%.1f" fill="#FFF" opacity="0.5"/>'
                '<path d="M12,%.1f Q13,11 %.1f,12 Q13,13 12,%.1f Q11,13 %.1f,12 Q11,11 12,%.1f z" '
                'fill="%s" stroke="#FFF" stroke-width="1"/></g>'
                % (alpha, r * 0.45, 12 - r, 12 + r, 12 + r, 12 - r, 12 - r, PALETTE["sun"]))
        out.append(ArtItem(frame_path(G + "PARTICLES/SPARKLE", f), svg(24, 24, body), 24, 24,
                           None))
    return out


def icon_heart(broken=False):
    d = "M20,33 C8,24 5,17 9,11 C13,6 18,8 20,12 C22,8 27,6 31,11 C35,17 32,24 20,33 Z"
    out = ['<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
           % (d, PALETTE["coral" if broken else "pink"], PALETTE["ink"]),
           '<ellipse cx="14" cy="14" rx="3.5" ry="2.2" fill="#FFF" opacity="0.6"/>']
    if broken:
        out.append('<path d="M20,12 l-3,7 l5,3 l-3,8" fill="none" stroke="%s" stroke-width="3" '
                   'stroke-linejoin="round"/>' % PALETTE["ink"])
    return out


def icon_face(fill, mood):
    out = ['<circle cx="20" cy="21" r="14" fill="%s" stroke="%s" stroke-width="3"/>'
           % (colour(fill), PALETTE["ink"])]
    ink = PALETTE["ink"]
    if mood == "happy":
        out.append('<circle cx="15" cy="18" r="2" fill="%s"/><circle cx="25" cy="18" r="2" '
                   'fill="%s"/><path d="M13,24 q7,7 14,0" fill="none" stroke="%s" '
                   'stroke-width="2.5" stroke-linecap="round"/>' % (ink, ink, ink))
    elif mood == "angry":
        out.append('<path d="M11,14 l7,3 M29,14 l-7,3" stroke="%s" stroke-width="2.5" '
                   'stroke-linecap="round"/><circle cx="15" cy="19" r="2" fill="%s"/>'
                   '<circle cx="25" cy="19" r="2" fill="%s"/><path d="M14,28 q6,-5 12,0" '
                   'fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
                   % (ink, ink, ink, ink))
        out.append('<path d="M30,5 q3,3 0,6 M34,7 q3,3 0,6" fill="none" stroke="%s" '
                   'stroke-width="2" stroke-linecap="round"/>' % PALETTE["coral"])
    else:  # sick
        out.append('<path d="M12,18 q3,-2 6,0 M22,18 q3,-2 6,0" fill="none" stroke="%s" '
                   'stroke-width="2.2" stroke-linecap="round"/><path d="M15,27 q5,-3 10,0" '
                   'fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>'
                   % (ink, ink))
        out.append('<rect x="24" y="22" width="14" height="4" rx="2" fill="#FFF" stroke="%s" '
                   'stroke-width="1.6" transform="rotate(-30 24 24)"/><circle cx="24" cy="25" '
                   'r="2.4" fill="%s"/>' % (ink, PALETTE["coral"]))
    out.append('<ellipse cx="15" cy="12" rx="4" ry="2.2" fill="#FFF" opacity="0.45"/>')
    return out


def icon_vacation():
    ink = PALETTE["ink"]
    return ['<circle cx="20" cy="21" r="15" fill="%s" stroke="%s" stroke-width="3"/>'
            % (PALETTE["sky"], ink),
            '<circle cx="27" cy="13" r="4" fill="%s" stroke="%s" stroke-width="1.5"/>'
            % (PALETTE["sun"], ink),
            '<path d="M7,30 q13,-6 26,0 a15,15 0 0 1 -26,0 z" fill="%s" stroke="%s" '
            'stroke-width="2"/>' % (light(PALETTE["sun"], 0.4), ink),
            '<path d="M17,29 q-1,-9 3,-15" fill="none" stroke="#8B5A3C" stroke-width="3" '
            'stroke-linecap="round"/>',
            '<path d="M20,14 q-7,-3 -10,2 M20,14 q6,-4 10,1 M20,14 q-2,-6 -7,-7" fill="none" '
            'stroke="%s" stroke-width="3" stroke-linecap="round"/>' % PALETTE["leaf"]]


def icon_conference():
    ink = PALETTE["ink"]
    return ['<rect x="7" y="14" width="26" height="19" rx="4" fill="#8B5A3C" stroke="%s" '
            'stroke-width="3"/>' % ink,
            '<path d="M15,14 v-4 h10 v4" fill="none" stroke="%s" stroke-width="3"/>' % ink,
            '<rect x="7" y="21" width="26" height="3" fill="%s"/>' % ink,
            '<rect x="17" y="20" width="6" height="5" rx="1" fill="%s" stroke="%s" '
            'stroke-width="1.5"/>' % (PALETTE["sun"], ink)]


ICON_PULSE = [1.0, 1.06, 1.1, 1.06]
ICONS = [("HEART", lambda: icon_heart()), ("BROKENHEART", lambda: icon_heart(True)),
         ("ANGRY", lambda: icon_face("coral", "angry")), ("SICK", lambda: icon_face("mint", "sick")),
         ("HAPPY", lambda: icon_face("sun", "happy")), ("VACATION", icon_vacation),
         ("CONFERENCE", icon_conference)]


def icons():
    out = []
    for name, draw in ICONS:
        body = "\n".join(draw())
        for f, scale in enumerate(ICON_PULSE, start=1):
            out.append(ArtItem(frame_path(G + "ICONS/" + name, f),
                               svg(40, 40, '<g transform="translate(20 21) scale(%.2f) '
                                           'translate(-20 -21)">%s</g>' % (scale, body)),
                               40, 40, None))
    return out


def people_marks():
    return [ArtItem(frame_path(G + "PEOPLE/SHADOWS", 0), svg(pk.PERSON_W, pk.PERSON_H, pk.shadow()),
                    pk.PERSON_W, pk.PERSON_H, None),
            ArtItem(frame_path(G + "PEOPLE/HOVER", 0), svg(pk.PERSON_W, pk.PERSON_H,
                                                            pk.hover_ring()),
                    pk.PERSON_W, pk.PERSON_H, None)]


# ---- play screen's window buttons and the feature pages' own pieces -------------------------


def window_buttons():
    out = []
    for name, base, glyph in (("PLAYMINIMIZE", "skydeep", '<rect x="2.5" y="6" width="5" '
                                                          'height="1.6" fill="#FFF"/>'),
                              ("PLAYCLOSE", "coral", '<path d="M3,3 l4,4 M7,3 l-4,4" '
                                                     'stroke="#FFF" stroke-width="1.5"/>')):
        for s in (1, 2, 3, 4):
            fill = {1: PALETTE[base], 2: dark(PALETTE[base], 0.18), 3: PALETTE["grey"],
                    4: light(PALETTE[base], 0.22)}[s]
            body = ('<rect x="0.5" y="0.5" width="9" height="9" rx="2.5" fill="%s" stroke="%s" '
                    'stroke-width="1"/>%s' % (fill, PALETTE["ink"], glyph))
            out.append(ArtItem(frame_path(G + "BUTTONS/" + name, s), svg(10, 10, body), 10, 10,
                               None))
    return out


FEATURE_PAGE_W, FEATURE_PAGE_H = 504, 420


def feature_page_frame(title, accent="purple"):
    """The feature pages' common frame: a big pane with a header band; the continue button
    sits on its lower edge (167 below the centre)."""
    w, h = FEATURE_PAGE_W, FEATURE_PAGE_H
    return "\n".join([
        plaque(6, 6, w - 12, h - 14, PALETTE["paper"], r=30, band=False, stroke_width=5),
        '<rect x="20" y="18" width="%d" height="58" rx="20" fill="%s"/>' % (w - 40, colour(accent)),
        '<rect x="28" y="22" width="%d" height="20" rx="10" fill="#FFF" opacity="0.28"/>'
        % (w - 56),
        text(w / 2, 47, title, 28 if len(title) < 22 else 23, fill="white", stroke="ink",
             stroke_width=5),
        star(34, 20, 13, 6, "sun", stroke_width=2.5),
        star(w - 34, 20, 13, 6, "sun", stroke_width=2.5)])


def feature_dialog():
    # The level page: the level's number is pasted in at run time, centred at (252, 164).
    w, h = FEATURE_PAGE_W, FEATURE_PAGE_H
    body = [feature_page_frame("Welcome to", "skydeep"),
            text(w / 2, 112, "LEVEL", 30, fill="slate"),
            '<circle cx="252" cy="168" r="44" fill="%s" stroke="%s" stroke-width="4"/>'
            % (light(PALETTE["sun"], 0.5), PALETTE["ink"]),
            '<circle cx="252" cy="168" r="36" fill="none" stroke="#FFF" stroke-width="3" '
            'opacity="0.7"/>',
            rounded(70, 240, w - 140, 84, 22, PALETTE["cream"], stroke_width=0),
            text(w / 2, 266, "Something new is waiting", 20, fill="slate"),
            text(w / 2, 296, "for you in the mall!", 20, fill="slate")]
    # A shelf of wares along the bottom.
    body.append(rounded(60, 380, w - 120, 10, 4, PALETTE["orange"], stroke_width=3))
    for i, desc in enumerate((("lolly", "pink", "white"), ("books", "coral", "teal"),
                              ("ball", "orange", "ink"), ("gift", "purple", "sun"),
                              ("flower", "pink", "orange"), ("teddy", "#D9A066", "cream"),
                              ("guitar", "skydeep", "ink"))):
        body.append(mk.ware(desc, 92 + i * 53, 380, 34))
    for x, y, c in ((96, 160, "pink"), (408, 160, "mint"), (150, 132, "sun"), (354, 132, "sky")):
        body.append(star(x, y, 14, 6, c, stroke_width=2.5))
    return [ArtItem(frame_path(G + "FEATURES/DIALOG", f), svg(w, h, "\n".join(body)), w, h, None)
            for f in (0, 1)]


def generate():
    out = decor() + plots() + marks() + sparkles() + icons() + people_marks() + window_buttons()
    out += feature_dialog()
    out += button_set(G + "FEATURES/BUTTONS/CONTINUE", 160, 48, "Continue", "mint", 20)
    return out
