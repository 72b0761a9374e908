"""Art of the play screen's corners and bars (GAME/IMAGES/PEOPLE/CIRCLES, PHONE, BARS, MENUS/FADES,
BUTTONS/AREAS): the round frames behind the corner portraits and the search button, the phone
small and large with its callers, their names, its signal and talk indicators and its hang-up
button, the top and bottom bars with their icons and buttons, and the darkening around a menu's
plot.

Places come from the code: the portrait rests at (111, 671) in a 116 px circle; the search button
at (60, 730); the small phone at (985, 690) fills the tilted outline its clicks are tested
against; the large phone at (685, 410) carries the caller and the name on its screen, with the
signal bars at (677, 295) and the talk indicator at (725, 307) along the screen's top; the bars
are 36 px (top) and 28 px (bottom) high."""
import peoplekit as pk
from artkit import BUTTON_STATES, button_set, frame_path, item, state_fill
from look import PALETTE, dark, light, rounded, star, text

INK = PALETTE["ink"]
G = "GAME/IMAGES/"
CIRCLE_COLOURS = ["sky", "mint", "sun", "pink", "purple", "orange"]


def disc(size, fill, ring="white"):
    c = size / 2.0
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#000" opacity="0.22"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="4"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="3"/>'
            '<path d="M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0" fill="none" stroke="#FFF" stroke-width="4" '
            'opacity="0.35" stroke-linecap="round"/>'
            % (c, c + 3, c - 3, c, c, c - 4, light(PALETTE[fill], 0.2), INK, c, c, c - 9, ring,
               c - 0.55 * c, c - 0.35 * c, 0.55 * c, 0.55 * c, 1.1 * c))


def circles():
    out = []
    for n, fill in enumerate(CIRCLE_COLOURS, start=1):
        out.append(item(frame_path(G + "PEOPLE/CIRCLES/BIG", n), 116, 116, disc(116, fill)))
        out.append(item(frame_path(G + "PEOPLE/CIRCLES/SMALL", n), 64, 64, disc(64, fill)))
    out.append(item(frame_path(G + "PEOPLE/CIRCLES/BIG/EMPLOYEE", 1), 116, 116,
                    disc(116, "skydeep", ring=PALETTE["sun"])
                    + star(96, 96, 13, 6, "sun", stroke_width=2.5)))
    return out


# ---- the phone --------------------------------------------------------------------------------

def small_phone(state):
    """The phone lying in the corner, tilted as its outline: 84 x 96."""
    body = {1: "skydeep", 2: light(PALETTE["skydeep"], 0.25), 3: "coral"}[state]
    glow = ('<ellipse cx="42" cy="48" rx="40" ry="46" fill="%s" opacity="0.45"/>'
            % PALETTE["sun"]) if state == 3 else ""
    fill = body if body.startswith("#") else PALETTE[body]
    return (glow + '<g transform="rotate(26 42 48)">'
            '<rect x="22" y="8" width="40" height="80" rx="9" fill="#000" opacity="0.22" '
            'transform="translate(0 3)"/>'
            '<rect x="22" y="8" width="40" height="80" rx="9" fill="%s" stroke="%s" '
            'stroke-width="3.5"/>'
            '<rect x="27" y="17" width="30" height="46" rx="4" fill="%s" stroke="%s" '
            'stroke-width="2"/>'
            '<circle cx="42" cy="75" r="5" fill="%s" stroke="%s" stroke-width="2"/>'
            '<rect x="36" y="11" width="12" height="2.5" rx="1.2" fill="%s"/>'
            '<rect x="24" y="10" width="8" height="40" rx="4" fill="#FFF" opacity="0.3"/></g>'
            % (fill, INK, light(PALETTE["sky"], 0.55), INK, PALETTE["cream"], INK, INK))


LARGE_W, LARGE_H = 220, 340
# The screen of the large phone, relative to its picture.
SCREEN = (20, 36, 180, 250)


def large_phone():
    x, y, w, h = SCREEN
    return ('<rect x="8" y="10" width="204" height="326" rx="30" fill="#000" opacity="0.22"/>'
            '<rect x="6" y="4" width="208" height="326" rx="30" fill="%s" stroke="%s" '
            'stroke-width="5"/>'
            '<rect x="%d" y="%d" width="%d" height="%d" rx="12" fill="%s" stroke="%s" '
            'stroke-width="3"/>'
            '<rect x="%d" y="%d" width="%d" height="30" rx="10" fill="%s"/>'
            '<circle cx="110" cy="306" r="13" fill="%s" stroke="%s" stroke-width="3"/>'
            '<rect x="90" y="16" width="40" height="6" rx="3" fill="%s"/>'
            '<rect x="14" y="14" width="16" height="150" rx="8" fill="#FFF" opacity="0.25"/>'
            % (PALETTE["skydeep"], INK, x, y, w, h, light(PALETTE["sky"], 0.6), INK, x + 4, y + 4,
               w - 8, light(PALETTE["skydeep"], 0.35), PALETTE["cream"], INK, INK))


# The four callers of the contracts: the mall's owner, its manager, a developer and the mayor.
CALLERS = [
    ("Mrs. Pell", "Mall owner", pk.Look(False, "#E2AA7E", "#A4A4B0", "bun", "purple", "jacket",
                                        "#2D2D44", "trousers", "#3A2E5C", ("glasses", "gold"),
                                        "sun")),
    ("Mr. Okoro", "Mall manager", pk.Look(False, "#7E5234", "#1F1B2E", "short", "skydeep",
                                          "jacket", "#2D2D44", "trousers", "#3A2E5C", ("tie",),
                                          "coral")),
    ("Ms. Vance", "Developer", pk.Look(False, "#FAD7BD", "#C94F3A", "long", "mint", "shirt",
                                       "#3E5A8A", "trousers", "#3A2E5C", ("badge",), "sun")),
    ("Mayor Lund", "Town mayor", pk.Look(False, "#F6C9A0", "#6B4A2B", "crop", "coral", "jacket",
                                         "#2D2D44", "trousers", "#3A2E5C", ("beard", "tie"),
                                         "sun")),
]
# Frame 6 of the callers' pictures: the landlord of level 14 (no name plate, no call of its own).
LANDLORD = pk.Look(False, "#E2AA7E", "#A4A4B0", "short", "ink", "jacket", "#2D2D44", "trousers",
                   "#3A2E5C", ("tie",), "coral")


def caller(n):
    x, y, w, h = SCREEN
    size = 136
    look = LANDLORD if n == 6 else CALLERS[n - 1][2]
    return ('<g transform="translate(%d,%d)">%s</g>'
            % (x + (w - size) // 2, y + 38, pk.portrait(look, size, clip_id="c%d" % n)))


def caller_name(n):
    x, y, w, h = SCREEN
    name, role, _ = CALLERS[n - 1]
    return (rounded(x + 8, y + h - 44, w - 16, 38, 10, "cream", stroke_width=2.5)
            + text(x + w / 2, y + h - 33, name, 15, fill="ink")
            + text(x + w / 2, y + h - 17, role, 11, fill="slate", weight="normal"))


def phone():
    out = [item(frame_path(G + "PHONE", s), 84, 96, small_phone(s)) for s in (1, 2, 3)]
    out.append(item(frame_path(G + "PHONE/LARGE", 1), LARGE_W, LARGE_H, large_phone()))
    out.append(item(frame_path(G + "PHONE/CHARACTERS", 6), LARGE_W, LARGE_H, caller(6)))
    for n in range(1, 5):
        out.append(item(frame_path(G + "PHONE/CHARACTERS", n), LARGE_W, LARGE_H, caller(n)))
        out.append(item(frame_path(G + "PHONE/CHARACTERS/NAME", n), LARGE_W, LARGE_H,
                        caller_name(n)))
        # Signal bars: n of four lit.
        bars = "".join('<rect x="%d" y="%d" width="6" height="%d" rx="1.5" fill="%s" '
                       'stroke="%s" stroke-width="1.2"/>'
                       % (3 + 8 * i, 17 - 4 * i, 4 + 4 * i,
                          PALETTE["mint"] if i < n else PALETTE["grey"], INK) for i in range(4))
        out.append(item(frame_path(G + "PHONE/BARS", n), 36, 24, bars))
        # The talk indicator: a sound wave that grows frame by frame.
        waves = '<circle cx="8" cy="12" r="4" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
            PALETTE["coral"], INK)
        waves += "".join('<path d="M%d,%d a%d,%d 0 0 1 0,%d" fill="none" stroke="%s" '
                         'stroke-width="2.2" stroke-linecap="round"/>'
                         % (12 + 6 * i, 12 - 3 - 3 * i, 3 + 3 * i, 3 + 3 * i, 6 + 6 * i, INK)
                         for i in range(n - 1 if n > 1 else 0))
        out.append(item(frame_path(G + "PHONE/COMMUNICATING", n), 40, 24, waves))
    out += button_set(G + "PHONE/BUTTONS/HANGUP", 128, 34, "Hang up", "coral", 15)
    return out


# ---- the bars ---------------------------------------------------------------------------------

def bar(w, h, top):
    band = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, INK)
    band += '<rect y="%d" width="%d" height="4" fill="#FFF" opacity="0.18"/>' % (2 if top else 1, w)
    edge_y = h - 3 if top else 0
    band += '<rect y="%d" width="%d" height="3" fill="%s"/>' % (edge_y, w, PALETTE["sun"])
    return band


def icon_coin(lit):
    fill = PALETTE["sun"] if not lit else light(PALETTE["sun"], 0.45)
    glow = ('<circle cx="18" cy="18" r="17" fill="#FFF" opacity="0.55"/>' if lit else "")
    return (glow + '<circle cx="18" cy="18" r="13" fill="%s" stroke="%s" stroke-width="3"/>'
            % (fill, INK) + text(18, 18, "$", 17, fill="ink"))


def bars():
    out = [item(frame_path(G + "BARS/TOP", 1), 1024, 36, bar(1024, 36, True)),
           item(frame_path(G + "BARS/BOTTOM", 1), 1024, 28, bar(1024, 28, False)),
           item(frame_path(G + "BARS/TOP/LOGO", 1), 200, 62,
                rounded(6, 4, 188, 48, 20, "coral", stroke_width=4)
                + text(100, 28, "Vendaro!", 30, fill="white", stroke="ink", stroke_width=5)
                + star(180, 12, 10, 4.5, "sun", stroke_width=2)),
           item(frame_path(G + "BARS/TOP/MONEY", 1), 36, 36, icon_coin(False)),
           item(frame_path(G + "BARS/TOP/MONEY", 2), 36, 36, icon_coin(True)),
           item(frame_path(G + "BARS/TOP/EXPERIENCE", 0), 64, 30,
                rounded(2, 2, 60, 26, 12, "purple", stroke_width=2.5)
                + text(32, 15, "Level", 14, fill="white")),
           item(frame_path(G + "BARS/TOP/SALES", 0), 64, 30,
                rounded(2, 2, 60, 26, 12, "purple", stroke_width=2.5)
                + text(32, 15, "Sales", 14, fill="white"))]
    out += button_set(G + "BARS/BUTTONS/MALLDIRECTORY", 170, 24, "Mall directory", "teal", 13)
    out += button_set(G + "BARS/BUTTONS/NEXTAREA", 170, 24, "Next area", "mint", 13)
    for n in range(2, 10):
        out += button_set(G + "BUTTONS/AREAS/AREA%02d" % n, 180, 40, "On to area %d" % n, "mint",
                          16)
    return out


def fades():
    """Frame 1: black with a clear hole where the menu's plot stands, drawn centred on the plot,
    so it covers the strip between the bars from any plot."""
    w, h = 2048, 1536
    cx, cy = w // 2, h // 2
    body = ('<defs><mask id="hole"><rect width="%d" height="%d" fill="#FFF"/>'
            '<rect x="%d" y="%d" width="255" height="197" rx="14" fill="#000"/></mask></defs>'
            '<rect width="%d" height="%d" fill="#000" mask="url(#hole)"/>'
            % (w, h, cx - 127, cy - 98, w, h))
    return [item(frame_path(G + "MENUS/FADES", 1), w, h, body)]


def generate():
    return circles() + phone() + bars() + fades()
