"""Generated art: small tables of names, colours and labels turned into SVG sources.

`generate()` returns every generated picture as an ArtItem: the archive path of the PNG it
becomes, its SVG text and its pixel size. Image-set frames are named FRAME<n> (the frame
number is the only run of digits in an item name); backgrounds of a state's SCREENS folder
keep the page's own name.
"""
import collections
import math

from look import PALETTE, colour, dark, light, plaque, rounded, star, svg, text

ArtItem = collections.namedtuple("ArtItem", "rel svg width height source")

SOURCE = "tools/content/art.py"


def frame_path(folder, frame):
    return "%s/FRAME%d.PNG" % (folder, frame)


def item(rel, width, height, body, defs="", source=SOURCE):
    return ArtItem(rel, svg(width, height, body, defs), width, height, source)


# ---- buttons -------------------------------------------------------------------------------
# Frames 1 normal, 2 pressed, 3 disabled, 4 highlighted; the first frame's size is the control.

BUTTON_STATES = (1, 2, 3, 4)


def state_fill(base, state, pressed=0.18, lit=0.22):
    """The fill of a control in a button state: darker pressed, grey disabled, lighter lit."""
    base = colour(base)
    return {1: base, 2: dark(base, pressed), 3: PALETTE["grey"], 4: light(base, lit)}[state]


def state_frames(folder, w, h, draw, states=BUTTON_STATES):
    """One frame per button state, each drawn by draw(state) as a list of SVG pieces."""
    return [item(frame_path(folder, s), w, h, "\n".join(draw(s))) for s in states]


def button_body(w, h, label, base, size, state, icon=None):
    pad = 3
    bw, bh = w - 2 * pad, h - 2 * pad - 4
    fill, ink, dy, glow = state_fill(base, state), "white", 0, ""
    if state == 2:
        dy = 3
    elif state == 3:
        ink = light(PALETTE["ink"], 0.45)
    elif state == 4:
        glow = rounded(pad - 2, pad - 2, bw + 4, bh + 4, bh * 0.3 + 2, "none", stroke="sun",
                       stroke_width=4)
    parts = [plaque(pad, pad + dy, bw, bh, fill, r=bh * 0.3, shadow=(state != 2))]
    if glow:
        parts.append(glow)
    cx, cy = w / 2, pad + dy + bh / 2
    if icon:
        parts.append(text(cx, cy, icon, size * 1.4, fill=ink, stroke="ink",
                          stroke_width=size * 0.16))
    else:
        parts.append(text(cx, cy, label, size, fill=ink, stroke="ink", stroke_width=size * 0.22))
    return "\n".join(parts)


def button_set(folder, w, h, label, base, size, icon=None, states=BUTTON_STATES):
    return [item(frame_path(folder, s), w, h, button_body(w, h, label, colour(base), size, s,
                                                          icon)) for s in states]


# Dialog buttons "GAME_DIALOGS_BUTTONS_<NAME>": 120 x 48 (four fit at a spacing of 125).
DIALOG_BUTTONS = [
    ("RESUME", "Resume", "mint"), ("OPTIONS", "Options", "skydeep"), ("HELP", "Help", "purple"),
    ("OK", "OK", "mint"), ("CANCEL", "Cancel", "coral"), ("YES", "Yes", "mint"),
    ("NO", "No", "coral"), ("NEXT", "Next", "skydeep"), ("PREV", "Back", "skydeep"),
    ("SEND", "Send", "mint"), ("SUBMIT", "Submit", "mint"), ("CLOSE", "Close", "skydeep"),
    ("CONTINUE", "Continue", "mint"), ("QUIT", "Quit", "coral"),
    ("NOTHANKS", "No thanks", "purple"), ("NEW", "New", "mint"), ("DELETE", "Delete", "coral"),
]
# Wide buttons of the in-game menu and quit dialogs: 220 x 48.
WIDE_DIALOG_BUTTONS = [
    ("RETRYLEVEL", "Retry level", "orange"), ("QUITTOTITLE", "Quit to title", "skydeep"),
    ("QUITTODESKTOP", "Quit game", "coral"), ("QUITCANCEL", "Keep playing", "mint"),
]
# Title buttons: name, label, colour, width, height, text size.
TITLE_BUTTONS = [
    # Play (429, 688) and sandbox (738, 688) flank options (582, 667) and exit (582, 711).
    ("PLAY", "Play", "mint", 164, 76, 32), ("PLAYCONTINUE", "Continue", "mint", 164, 76, 23),
    ("PLAYCOMPLETED", "Play again", "sun", 164, 76, 21),
    ("SANDBOX", "Sandbox", "orange", 164, 76, 24),
    ("SANDBOXCONTINUE", "Continue", "orange", 164, 76, 23),
    ("SANDBOXLOCKED", "Sandbox", "grey", 164, 76, 24),
    ("OPTIONS", "Options", "skydeep", 130, 40, 18), ("EXIT", "Exit", "coral", 130, 40, 18),
    ("MOREGAMES", "More games", "purple", 150, 36, 16),
    ("TELLFRIEND", "Tell a friend", "pink", 150, 36, 16),
]


def title_button(name, label, base, w, h, size):
    folder = "TITLE/IMAGES/BUTTONS/" + name
    out = button_set(folder, w, h, label, base, size)
    if name == "SANDBOXLOCKED":
        # The locked sandbox wears a padlock badge on its corner in every state.
        lock = ('<g transform="translate(%d,18)"><rect x="-12" y="-4" width="24" height="19" '
                'rx="4" fill="%s" stroke="%s" stroke-width="3"/><path d="M-7,-4 v-5 a7,7 0 0 1 '
                '14,0 v5" fill="none" stroke="%s" stroke-width="4"/></g>'
                % (w - 20, PALETTE["sun"], PALETTE["ink"], PALETTE["ink"]))
        out = [o._replace(svg=o.svg.replace("</svg>", lock + "\n</svg>")) for o in out]
    return out


def profiles_button():
    # Sits under the welcome line (centred on (627, 47), 400 x 44): a name plaque whose lower
    # band is the clickable "change player" tab.
    def draw(s):
        dy = 2 if s == 2 else 0
        body = [plaque(4, 2, 412, 50, PALETTE["paper"], r=18),
                plaque(110, 48 + dy, 200, 34, state_fill("skydeep", s, 0.15, 0.2), r=14,
                       shadow=(s != 2)),
                text(210, 65 + dy, "Change player", 16, fill="white", stroke="ink",
                     stroke_width=3.5)]
        if s == 4:
            body.append(rounded(107, 45, 206, 40, 16, "none", stroke="sun", stroke_width=4))
        return body
    return state_frames("TITLE/IMAGES/BUTTONS/PROFILES", 420, 92, draw)

def maker_badge():
    # "TITLE_BUTTONS_PYMORA": the maker's badge at (923, 707); also shown as a plain sprite.
    def draw(s):
        return [plaque(4, 4, 162, 72, state_fill("purple", s, 0.15, 0.2), r=26),
                star(34, 38, 20, 9, "sun", stroke_width=2.5),
                text(104, 30, "a game by", 12, fill="cream", weight="normal"),
                text(104, 50, "Pymora", 24, fill="white", stroke="ink", stroke_width=4)]
    return state_frames("TITLE/IMAGES/BUTTONS/PYMORA", 170, 84, draw)

# ---- dialog panes -----------------------------------------------------------------------------
# Frame 0 is the clean pane, frame 1 its working copy (same size, drawn over at run time).


def pane_body(w, h, accent, title=None, header_band=True, extra=""):
    parts = [plaque(6, 6, w - 12, h - 14, PALETTE["paper"], r=28, band=False, stroke_width=4)]
    if header_band:
        parts.append('<rect x="18" y="16" width="%d" height="70" rx="20" fill="%s" '
                     'opacity="0.9"/>' % (w - 36, colour(accent)))
        parts.append('<rect x="24" y="20" width="%d" height="24" rx="12" fill="#FFF" '
                     'opacity="0.28"/>' % (w - 48))
    parts.append('<rect x="20" y="%d" width="%d" height="%d" rx="18" fill="%s"/>'
                 % (104 if header_band else 20, w - 40, h - (184 if header_band else 100),
                    PALETTE["cream"]))
    if title:
        parts.append(text(w / 2, 51, title, 30, fill="white", stroke="ink", stroke_width=5))
    parts.append(extra)
    return "\n".join(parts)


def pane_set(folder, w, h, accent, title=None, header_band=True, extra="", frames=(0, 1)):
    body = pane_body(w, h, accent, title, header_band, extra)
    return [item(frame_path(folder, f), w, h, body) for f in frames]


def options_pane():
    # Labels are painted into the pane: check boxes at (72, 125) and (72, 177), slider tracks
    # x 63..317 at y 265, 344 and 423; OK and CANCEL along the bottom.
    w, h = 380, 540
    extra = [text(100, 125, "Full screen", 20, anchor="start", fill="slate"),
             text(100, 177, "Ignore wide screens", 20, anchor="start", fill="slate")]
    for y, label in ((265, "Effects volume"), (344, "Ambient volume"), (423, "Music volume")):
        extra.append(text(63, y - 30, label, 18, anchor="start", fill="slate"))
        extra.append('<rect x="60" y="%d" width="261" height="12" rx="6" fill="%s" '
                     'stroke="%s" stroke-width="2.5"/>' % (y - 6, PALETTE["sky"], PALETTE["ink"]))
    return pane_set("GAME/IMAGES/DIALOGS/PANES/OPTIONS", w, h, "skydeep", "Options",
                    extra="\n".join(extra))


def userlist_pane():
    w, h = 440, 560
    return [item(frame_path("DIALOGS/USERLIST/IMAGES/PANE", f), w, h,
                 pane_body(w, h, "purple", "Players")) for f in (0, 1)]


# The twenty help pages, in page order (pages 1 and 2 are frames 1 and 2, pages 3..20 are
# frames 4..21; frame 3 is never shown).
HELP_PAGES = [
    ("Welcome to Vendaro!", "You run a shopping mall. Open shops on the empty plots, keep them "
     "stocked and staffed, and the shoppers will pour in. Reach the level's goals before the "
     "day is out to move on."),
    ("The mall map", "Your career takes you through eight areas of the mall, one after the "
     "other. Between levels the map shows where you are going next and how much money you "
     "have saved."),
    ("Opening a shop", "Click an empty plot to see the shops you can build there. Pick one and "
     "it opens at once if you have the money. A shop that is closed earns nothing."),
    ("Kinds of shop", "Bakeries, bookshops, toy stores and many more: each kind draws its own "
     "shoppers. Mix the kinds so that every shopper finds something to buy."),
    ("Prices", "Set a shop's price from its menu. Low prices bring crowds but little profit; "
     "high prices bring fewer, richer shoppers. Watch how the customers react."),
    ("Stock", "Every sale uses up stock. When a shop runs out it sells nothing until it is "
     "restocked, so keep an eye on the stock bar and restock in time."),
    ("Staff", "Cashiers ring up sales, assistants help shoppers find things, managers keep a "
     "shop running smoothly and executives raise its takings. Staff cost wages."),
    ("Advertising", "An advert brings a crowd of shoppers to a shop for a while. Time your "
     "adverts for when the shop has the stock and staff to serve them."),
    ("Shop rating", "A shop's rating rises when its shoppers leave happy and falls when they "
     "wait too long or find the shelves empty. Better rated shops attract more shoppers."),
    ("Shoppers", "Shoppers walk the mall looking for the shops they like. A bubble over a "
     "shopper shows what they think; an angry shopper leaves and tells their friends."),
    ("The checkout line", "Shoppers queue at the till to pay. A long line makes them impatient; "
     "hire another cashier when the line grows."),
    ("Big purchases", "Now and then a shopper wants to buy something special. Click the bubble "
     "quickly to make the sale, and wrap it as a gift for a little extra."),
    ("Staff events", "Staff fall ill, take holidays or go to conferences. Answer their "
     "requests: a shop without its staff slows down."),
    ("Payroll and restocking", "Wages are paid and stock deliveries arrive at set times. Click "
     "the bubbles when they appear to keep things moving."),
    ("Goals", "Each level sets goals: money to earn, shops to open, shoppers to please. The "
     "goal panels show what is still to do; a tick means a goal is met."),
    ("The goal timer", "Meet every goal before the timer runs out. The sooner you finish, the "
     "bigger the bonus you take into the next level."),
    ("The phone", "When the phone rings, someone has news for you: an offer, a tip or a "
     "warning. Answer it to hear what they have to say."),
    ("Find the shopper", "Sometimes you are asked to find one particular shopper in the crowd. "
     "Spot them and click them before time runs out for a reward."),
    ("New features", "As you go up the levels, new shops, staff and upgrades become available. "
     "Look out for the notices that tell you what has been unlocked."),
    ("Sandbox", "Finish enough of the career and the sandbox opens: build the mall of your "
     "dreams in any area, with no goals and no timer."),
]
HELP_FRAMES = [1, 2] + list(range(4, 22))


# Page illustrations: a shop picture (by kind), the host, or an area block of the map.
HELP_PICTURES = ["host", "area", 0, 3, 9, 26, "host", 5, 4, "host", 16, 18, "host", 13, "area",
                 "area", "host", 24, 8, "area"]


def help_picture(w, which):
    if which == "host":
        return '<g transform="translate(%d,308)">%s</g>' % (w / 2 - 50, host_body(100, 142))
    if which == "area":
        return ('<g transform="translate(%d,318)">%s</g>' % (w / 2 - AREA_W / 2,
                                                            area_block("coral")))
    name, base, icon = SHOP_KINDS[which]
    return ('<g transform="translate(%d,312) scale(0.55)">%s</g>'
            % (w / 2 - SHOP_W * 0.275, shop_picture(name, base, icon, 1)))


def help_page_text(w, title, body):
    import textwrap
    lines = textwrap.wrap(body, 56)
    parts = [text(w / 2, 140, title, 30, fill="coral", stroke="white", stroke_width=4)]
    for i, line in enumerate(lines):
        parts.append(text(w / 2, 192 + i * 31, line, 20, fill="slate", weight="normal"))
    parts.append(star(70, 140, 20, 9, "sun", stroke_width=3))
    parts.append(star(w - 70, 140, 20, 9, "sun", stroke_width=3))
    return "\n".join(parts)


def shops_help():
    """The shops help: a row of shop kinds and what a shop needs, painted into the pane."""
    parts = [text(360, 134, "Every kind of shop draws its own shoppers.", 20, fill="slate",
                  weight="normal")]
    for i, kind in enumerate((0, 2, 4, 9)):
        name, base, icon = SHOP_KINDS[kind]
        parts.append('<g transform="translate(%d,160) scale(0.5)">%s</g>'
                     % (48 + i * 162, shop_picture(name, base, icon, 1 + i % 3)))
    tips = ["Keep it stocked: an empty shop sells nothing.",
            "Staff it: cashiers keep the line moving.",
            "Price it: cheap draws crowds, dear earns more.",
            "Advertise it when it is ready for a rush."]
    for i, tip in enumerate(tips):
        parts.append(star(70, 312 + i * 36, 11, 5, "sun", stroke_width=2))
        parts.append(text(92, 312 + i * 36, tip, 19, fill="slate", weight="normal",
                          anchor="start"))
    return "\n".join(parts)


def help_panes():
    # Frame 0 is the working copy shown; the pages load on demand (-IL names).
    w, h = 720, 560
    out = [item(frame_path("DIALOGS/HELP/IMAGES/PANES", 0), w, h,
                pane_body(w, h, "skydeep", "How to play"))]
    for number, (frame, (title, body)) in enumerate(zip(HELP_FRAMES, HELP_PAGES), start=1):
        extra = help_page_text(w, title, body) + "\n" + help_picture(
            w, HELP_PICTURES[number - 1]) + "\n" + text(w - 40, h - 98, "%d / %d" % (number, len(HELP_PAGES)), 15,
                                  fill="slate", weight="normal", anchor="end")
        out.append(item("DIALOGS/HELP/IMAGES/PANES/FRAME%d-IL.PNG" % frame, w, h,
                        pane_body(w, h, "skydeep", "How to play", extra=extra)))
    return out


def badge(folder, w, h, label, fill, size=None, ink="white", r=None):
    """A one-frame label plaque: the picture is frame 1 of the set in folder."""
    size = h * 0.38 if size is None else size
    body = [plaque(4, 4, w - 8, h - 12, colour(fill), r=(h - 12) / 2 if r is None else r),
            text(w / 2, (h - 8) / 2, label, size, fill=ink, stroke="ink",
                 stroke_width=size * 0.16)]
    return [item(frame_path(folder, 1), w, h, "\n".join(body))]


def logo_header():
    # "GAME_DIALOGS_HEADERS_LOGO": the game's name, drawn at (245, 81) on message panes.
    return badge("GAME/IMAGES/DIALOGS/HEADERS/LOGO", 300, 76, "Vendaro!", "sun", 40, "coral",
                 r=30)


def edit_box():
    w, h = 360, 36
    out = []
    for f, edge in ((1, "ink"), (2, "orange")):
        body = rounded(2, 2, w - 4, h - 4, 12, "white", stroke=edge, stroke_width=3)
        out.append(item(frame_path("GAME/IMAGES/DIALOGS/EDITS", f), w, h, body))
    return out


def check_boxes():
    def draw(s):
        fill = {1: "white", 2: "white", 3: "grey", 4: light(PALETTE["sun"], 0.5)}[s]
        body = [plaque(3, 3, 32, 32, colour(fill), r=9)]
        if s == 2:
            body.append('<path d="M10,19 l7,8 l14,-17" fill="none" stroke="%s" '
                        'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
                        % PALETTE["leaf"])
        return body
    return state_frames("GAME/IMAGES/DIALOGS/CHECKBOXES", 40, 40, draw)


def slider_knobs():
    def draw(s):
        return [plaque(3, 2, 22, 34, state_fill("orange", s, 0.15, 0.25), r=8),
                '<path d="M10,13 v12 M14,13 v12 M18,13 v12" stroke="%s" stroke-width="2"/>'
                % PALETTE["ink"]]
    return state_frames("GAME/IMAGES/DIALOGS/SLIDERS", 28, 40, draw)

def user_buttons():
    # Profile rows of the player list: the name is written over frames 1, 2 and 4 at run time.
    w, h = 360, 48
    out = []
    rows = ["USER%d" % i for i in range(5)]
    for name in rows + ["CLEANNORMAL", "CLEANSELECTED"]:
        frames = {"CLEANNORMAL": (1,), "CLEANSELECTED": (4,)}.get(name, BUTTON_STATES)
        for s in frames:
            fill = {1: PALETTE["cream"], 2: dark(PALETTE["cream"], 0.08), 3: PALETTE["grey"],
                    4: PALETTE["orange"]}[s]
            body = plaque(3, 3, w - 6, h - 10, fill, r=16, shadow=(s != 2))
            out.append(item(frame_path("DIALOGS/USERLIST/IMAGES/BUTTONS/" + name, s), w, h,
                            body))
    for name, label, base in (("NEW", "New", "mint"), ("DELETE", "Delete", "coral"),
                              ("OK", "OK", "skydeep")):
        out += button_set("DIALOGS/USERLIST/IMAGES/BUTTONS/" + name, 110, 48, label, base, 20)
    return out


def dialogs():
    out = []
    for name, label, base in DIALOG_BUTTONS:
        out += button_set("GAME/IMAGES/DIALOGS/BUTTONS/" + name, 120, 48, label, base, 19)
    for name, label, base in WIDE_DIALOG_BUTTONS:
        out += button_set("GAME/IMAGES/DIALOGS/BUTTONS/" + name, 220, 48, label, base, 20)
    # Generic pane: header text (19, 16)-(471, 85), body (25, 120)-(465, 362), buttons at
    # y = height - 54.
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/GENERIC", 490, 420, "skydeep")
    # The default pane of every dialog opened without a pane of its own.
    out += pane_set("DIALOGS/BASE", 490, 420, "skydeep")
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/INGAMEMENU", 250, 420, "purple", "Menu")
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/QUIT", 484, 380, "coral", "Quit?")
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/USERNAME", 490, 300, "purple", "Your name")
    out += options_pane()
    out += userlist_pane()
    out += help_panes()
    out += pane_set("DIALOGS/HELPSHOPS/IMAGES/PANES", 720, 560, "orange", "Shops",
                    extra=shops_help())
    out += pane_set("DIALOGS/EMAILCAPTURE/IMAGES/PANES", 490, 420, "mint", "Stay in touch")
    out += pane_set("DIALOGS/TELLFRIEND/IMAGES/PANES", 490, 420, "pink", "Tell a friend")
    out += logo_header()
    out += badge("GAME/IMAGES/DIALOGS/HEADERS/QUITCONFIRMATION", 440, 70, "Quit the game?",
                 "coral")
    out += badge("GAME/IMAGES/DIALOGS/HEADERS/DELETEPROFILE", 440, 70, "Delete player?",
                 "coral")
    out += edit_box() + check_boxes() + slider_knobs() + user_buttons()
    return out


# ---- plain black layers -----------------------------------------------------------------------


def black_layers():
    # "GAME_FADE" frame 0 is drawn scaled 65 x 49 from 16 x 16; "GAME_MENUS_FADES" frame 2 at
    # scale 44 from 24 x 18.
    return [item(frame_path("GAME/IMAGES/FADE", 0), 16, 16,
                 '<rect width="16" height="16" fill="#000"/>'),
            item(frame_path("GAME/IMAGES/MENUS/FADES", 2), 24, 18,
                 '<rect width="24" height="18" fill="#000"/>')]


# ---- pop-up arrows ----------------------------------------------------------------------------
# "GAME_POPUPS_ARROWS_DIR<n>" and "GAME_POPUPS_ARROWS_RED_DIR<n>": n is a keypad direction
# (2 down, 8 up, 4 left, 6 right, 1, 3, 7, 9 the diagonals); frames 1..4 pulse as the arrow's
# cycling ani plays them.

ARROW_DIRS = {2: 0, 8: 180, 4: 90, 6: -90, 1: 45, 3: -45, 7: 135, 9: -135}
ARROW_PULSE = [(1.0, 0.0), (1.05, 0.1), (1.1, 0.2), (1.05, 0.1)]


def arrows():
    out = []
    for folder, base in (("GAME/IMAGES/POPUPS/ARROWS", "sun"), ("GAME/IMAGES/POPUPS/ARROWS/RED",
                                                                 "coral")):
        for d, angle in ARROW_DIRS.items():
            for f, (scale, lift) in enumerate(ARROW_PULSE, start=1):
                body = ('<g transform="rotate(%d 40 40) translate(40 40) scale(%.2f) '
                        'translate(-40 -40)"><polygon points="40,74 12,40 28,40 28,6 52,6 52,40 '
                        '68,40" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                        '<rect x="33" y="10" width="8" height="28" rx="4" fill="#FFF" '
                        'opacity="0.45"/></g>' % (angle, scale, light(colour(base), lift),
                                                  PALETTE["ink"]))
                out.append(item(frame_path("%s/DIR%d" % (folder, d), f), 80, 80, body))
    return out


# ---- number glyph sets ------------------------------------------------------------------------
# Frames 0-9 digits, 10 the currency sign after a number, 11 ",", 12 the sign before.

GLYPH_SETS = [
    # folder, height, fill colour, outline colour
    ("GAME/IMAGES/BARS/NUMBERS/GREEN", 30, "mint", "ink"),
    ("GAME/IMAGES/BARS/NUMBERS/PURPLE", 30, "purple", "white"),
    ("GAME/IMAGES/END/NUMBERS/BONUS/GREEN", 40, "mint", "ink"),
    ("GAME/IMAGES/END/NUMBERS/BONUS/RED", 40, "coral", "ink"),
    ("GAME/IMAGES/END/NUMBERS/BONUS/YELLOW", 40, "sun", "ink"),
    ("GAME/IMAGES/END/NUMBERS/EARNINGS", 56, "sun", "ink"),
    ("GAME/IMAGES/EVENTS/NUMBERS/GREEN", 24, "mint", "ink"),
    ("GAME/IMAGES/EVENTS/NUMBERS/RED", 24, "coral", "ink"),
    ("GAME/IMAGES/FEATURES/NUMBERS/LARGE", 44, "sun", "ink"),
    ("GAME/IMAGES/GOALS/TIMER/NUMBERS/GRAY", 20, "grey", "ink"),
    ("GAME/IMAGES/GOALS/TIMER/NUMBERS/WHITE", 20, "white", "ink"),
    ("GAME/IMAGES/MENUS/NUMBERS/GREEN", 26, "mint", "ink"),
    ("GAME/IMAGES/SHOPS/PRICE/NUMBERS", 28, "sun", "ink"),
    ("MALL/IMAGES/NUMBERS", 40, "white", "ink"),
]
GLYPHS = [str(d) for d in range(10)] + ["$", ",", "$"]


def glyph_sets():
    out = []
    for folder, h, fill, edge in GLYPH_SETS:
        size = h * 0.78
        for frame, glyph in enumerate(GLYPHS):
            # Digits share one width so right-aligned numbers line up; "," is narrow.
            w = round(h * (0.36 if glyph == "," else 0.66))
            body = text(w / 2, h / 2 - (0 if glyph != "," else -h * 0.12), glyph, size,
                        fill=fill, stroke=edge, stroke_width=max(h * 0.13, 2.5))
            out.append(item(frame_path(folder, frame), w, h, body))
    return out


# ---- title shops ------------------------------------------------------------------------------
# "TITLE_SHOPS_SHOP01".."SHOP32": three pictures of each shop kind (frames 1..3).

SHOP_KINDS = [
    ("Bakery", "coral", "\u2605"), ("Books", "skydeep", "\u270e"), ("Toys", "orange", "\u263a"),
    ("Shoes", "purple", "\u2605"), ("Flowers", "pink", "\u273f"), ("Music", "teal", "\u266b"),
    ("Games", "mint", "\u265e"), ("Pets", "orange", "\u2665"), ("Candy", "pink", "\u2605"),
    ("Coffee", "coral", "\u2615"), ("Pizza", "orange", "\u2600"), ("Sports", "skydeep", "\u2691"),
    ("Jewels", "purple", "\u2666"), ("Hats", "teal", "\u2605"), ("Tea", "mint", "\u2615"),
    ("Art", "pink", "\u270e"), ("Cards", "coral", "\u2660"), ("Clocks", "skydeep", "\u2600"),
    ("Gifts", "purple", "\u2665"), ("Kites", "teal", "\u2708"), ("Lamps", "orange", "\u2600"),
    ("Maps", "mint", "\u2693"), ("Juice", "orange", "\u2618"), ("Ice cream", "pink", "\u2744"),
    ("Photo", "skydeep", "\u2605"), ("Bikes", "teal", "\u2691"), ("Tools", "coral", "\u2692"),
    ("Perfume", "purple", "\u273f"), ("Fabrics", "pink", "\u2702"), ("Comics", "coral", "\u2605"),
    ("Plants", "leaf", "\u2618"), ("Phones", "skydeep", "\u260e"),
]
SHOP_W, SHOP_H = 290, 240


def shop_picture(name, base, icon, variant):
    w, h = SHOP_W, SHOP_H
    base = colour(base)
    stripe_a, stripe_b = (base, "#FFFFFF") if variant != 2 else ("#FFFFFF", base)
    parts = ['<rect x="8" y="26" width="%d" height="%d" rx="14" fill="#000" opacity="0.2"/>'
             % (w - 14, h - 30),
             rounded(6, 22, w - 14, h - 34, 14, PALETTE["paper"], stroke_width=4)]
    # Awning: scalloped stripes.
    stripes = 8
    sw = (w - 6) / stripes
    for i in range(stripes):
        fill = stripe_a if i % 2 == 0 else stripe_b
        x = 3 + i * sw
        parts.append('<path d="M%.1f,58 L%.1f,86 a%.1f,%.1f 0 0 0 %.1f,0 L%.1f,58 Z" fill="%s" '
                     'stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
                     % (x + 4, x, sw / 2, sw / 2.2, sw, x + sw - 4, fill, PALETTE["ink"]))
    # Sign board with the shop's name.
    parts.append(plaque(38, 4, w - 76, 52, base, r=16))
    parts.append(text(w / 2, 29, name, 24 if len(name) < 8 else 20, fill="white", stroke="ink",
                      stroke_width=4.5))
    # Window with the shop's symbol, and a door.
    win_fill = light(PALETTE["sky"], 0.45) if variant != 3 else light(PALETTE["sun"], 0.55)
    parts.append(rounded(22, 104, 150, 98, 12, win_fill, stroke_width=3.5))
    parts.append('<path d="M36,118 l30,0 l-30,30 z" fill="#FFF" opacity="0.55"/>')
    parts.append(text(97, 153, icon, 56, fill=base, stroke="ink", stroke_width=3))
    parts.append(rounded(190, 104, 72, 98, 10, dark(base, 0.1), stroke_width=3.5))
    parts.append('<circle cx="248" cy="156" r="5" fill="%s" stroke="%s" stroke-width="2"/>'
                 % (PALETTE["sun"], PALETTE["ink"]))
    if variant == 1:
        parts.append(plaque(196, 120, 60, 26, PALETTE["mint"], r=8, shadow=False))
        parts.append(text(226, 133, "OPEN", 13, fill="white", stroke="ink", stroke_width=2.5))
    elif variant == 2:
        parts.append(star(226, 133, 17, 8, "sun", stroke_width=2.5))
    else:
        parts.append(plaque(196, 120, 60, 26, PALETTE["coral"], r=8, shadow=False))
        parts.append(text(226, 133, "SALE", 13, fill="white", stroke="ink", stroke_width=2.5))
    return "\n".join(parts)


def title_shops():
    out = []
    for n, (name, base, icon) in enumerate(SHOP_KINDS, start=1):
        folder = "TITLE/IMAGES/SHOPS/SHOP%02d" % n
        for v in (1, 2, 3):
            out.append(item(frame_path(folder, v), SHOP_W, SHOP_H,
                            shop_picture(name, base, icon, v)))
    return out


# ---- title pieces -----------------------------------------------------------------------------


def title_logo():
    # "TITLE_LOGO" at (610, 310): the game's name on a round badge.
    w, h = 560, 260
    body = ['<ellipse cx="%d" cy="%d" rx="250" ry="104" fill="#000" opacity="0.2"/>'
            % (w / 2 + 2, h / 2 + 8),
            '<ellipse cx="%d" cy="%d" rx="250" ry="104" fill="%s" stroke="%s" stroke-width="6"/>'
            % (w / 2, h / 2, PALETTE["sun"], PALETTE["ink"]),
            '<ellipse cx="%d" cy="%d" rx="226" ry="40" fill="#FFF" opacity="0.3"/>'
            % (w / 2, h / 2 - 52),
            text(w / 2, h / 2 - 8, "Vendaro!", 86, fill="coral", stroke="ink", stroke_width=11),
            text(w / 2, h / 2 + 62, "shop till you drop", 24, fill="white", stroke="ink",
                 stroke_width=5),
            star(70, 60, 26, 11, "pink", stroke_width=3), star(496, 206, 22, 9, "mint",
                                                               stroke_width=3)]
    return [item(frame_path("TITLE/IMAGES/LOGO", 1), w, h, "\n".join(body))]


def title_stars():
    out = []
    for f, base in ((1, "sun"), (2, "pink"), (3, "white")):
        out.append(item(frame_path("TITLE/IMAGES/STARS", f), 40, 40,
                        star(20, 21, 18, 8, base, stroke_width=2.5)))
    return out


def title_shelf():
    # "TITLE_SHELF" at (168, 384): the tall stand the three shop pictures drop onto.
    w, h = 330, 768
    parts = ['<rect x="22" y="0" width="%d" height="%d" rx="20" fill="#000" opacity="0.18"/>'
             % (w - 36, h), rounded(16, -20, w - 32, h + 40, 22, light(PALETTE["orange"], 0.55),
                                    stroke_width=5)]
    for y in (255, 515, 760):
        parts.append(plaque(4, y - 14, w - 8, 26, PALETTE["orange"], r=10))
    return [item(frame_path("TITLE/IMAGES/SHELF", 1), w, h, "\n".join(parts))]


def title_logo2():
    return badge("TITLE/IMAGES/LOGO2", 180, 100, "partner", "teal", 26, r=24)


def title():
    out = []
    for button in TITLE_BUTTONS:
        out += title_button(*button)
    out += profiles_button() + maker_badge() + title_shops() + title_logo() + title_stars()
    out += title_shelf() + title_logo2()
    return out


# ---- logo screen ------------------------------------------------------------------------------


def logo_pieces():
    out = []
    # "LOGO_BALL" at (609, 398): frame 5 at rest, 1..4 flicker (the ball's shine moves).
    for f in range(1, 6):
        a = (f - 1) * math.pi / 2
        sx, sy = 60 + 22 * math.cos(a) - 10, 58 + 22 * math.sin(a) - 14
        glow = "" if f == 5 else ('<circle cx="60" cy="60" r="56" fill="none" stroke="%s" '
                                  'stroke-width="6" opacity="0.6"/>' % PALETTE["sun"])
        body = ['<circle cx="61" cy="64" r="48" fill="#000" opacity="0.2"/>',
                '<circle cx="60" cy="60" r="48" fill="%s" stroke="%s" stroke-width="5"/>'
                % (PALETTE["coral"], PALETTE["ink"]), glow,
                '<ellipse cx="%.1f" cy="%.1f" rx="14" ry="9" fill="#FFF" opacity="0.7"/>'
                % (sx, sy)]
        out.append(item(frame_path("LOGO/IMAGES/BALL", f), 120, 120, "\n".join(body)))
    # "LOGO_STAR" at (392, 285): frames 0..3 are the star turned by quarter steps.
    for f in range(4):
        out.append(item(frame_path("LOGO/IMAGES/STAR", f), 110, 110,
                        star(55, 56, 50, 21, "sun", stroke_width=5, rotate=f * math.pi / 10)))
    # "LOGO_URL" at (512, 516): the address typed out frame by frame, played once.
    url = "www.pymora.example"
    steps = 10
    for f in range(1, steps + 1):
        shown = url[:round(len(url) * f / steps)]
        body = text(54, 22, shown, 26, fill="ink", anchor="start", weight="bold")
        out.append(item(frame_path("LOGO/IMAGES/URL", f), 420, 44, body))
    return out


# ---- wide-screen frames -----------------------------------------------------------------------
# 1366 x 792 with the 1024 x 768 game area at (171, 12) left transparent; only x 133..1232
# may ever be shown, so the decoration stays inside that band.

FRAMES = [("BLACK", None), ("TITLE", "sky"), ("INTRO", "pink"), ("MALL", "mint"),
          ("PLAY", "orange")]


def frame_picture(base):
    w, h = 1366, 792
    mask = ('<mask id="hole"><rect width="%d" height="%d" fill="#FFF"/><rect x="171" y="12" '
            'width="1024" height="768" fill="#000"/></mask>' % (w, h))
    if base is None:
        return svg(w, h, '<rect width="%d" height="%d" fill="#000" mask="url(#hole)"/>' % (w, h),
                   mask)
    b = colour(base)
    parts = ['<g mask="url(#hole)">', '<rect width="%d" height="%d" fill="%s"/>' % (w, h, b)]
    for i in range(0, 62):  # diagonal stripes; the skew lifts them by up to 500 px
        y = i * 24 - 40
        parts.append('<rect x="0" y="%d" width="%d" height="10" fill="%s" opacity="0.5" '
                     'transform="skewY(-20)"/>' % (y, w, light(b, 0.3)))
    for x in (152, 1214):
        for j, y in enumerate(range(60, 780, 110)):
            parts.append(star(x, y, 12, 5, "white" if j % 2 else "sun", stroke_width=2))
    parts.append('</g>')
    parts.append('<rect x="168" y="9" width="1030" height="774" rx="6" fill="none" stroke="%s" '
                 'stroke-width="6"/>' % PALETTE["ink"])
    return svg(w, h, "\n".join(parts), mask)


def wide_frames():
    return [ArtItem("WIDESCREEN/FRAMES/%s.PNG" % name, frame_picture(base), 1366, 792, SOURCE)
            for name, base in FRAMES]


# ---- the host ---------------------------------------------------------------------------------
# One friendly shop-keeper drawn at any size; frame 2 of a host set holds only the closed
# eyelids, drawn over frame 1 at the same place to blink.


def host_body(w, h, blink=False, full=True):
    """The host centred in a w x h picture; full shows the legs as well."""
    u = w / 28.0  # drawing unit
    cx = w / 2
    head_cy = h * (0.2 if full else 0.42)
    head_r = 6 * u
    eye_y, eye_dx = head_cy - 0.3 * u, 2.2 * u
    if blink:
        lids = ['<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" '
                'stroke-width="%.1f" stroke-linecap="round"/>'
                % (cx + sx * eye_dx - 1.1 * u, eye_y, 1.1 * u, 1.0 * u, 2.2 * u, PALETTE["ink"],
                   0.55 * u) for sx in (-1, 1)]
        skin = ['<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F6C9A0"/>'
                % (cx + sx * eye_dx, eye_y, 1.2 * u) for sx in (-1, 1)]
        return "\n".join(skin + lids)
    ink = PALETTE["ink"]
    sw = 0.45 * u
    body_top = head_cy + head_r + 0.6 * u
    body_bottom = h * (0.7 if full else 0.98)
    parts = []
    if full:
        for sx in (-1, 1):  # legs and shoes
            parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" '
                         'fill="%s" stroke="%s" stroke-width="%.1f"/>'
                         % (cx + sx * 2.6 * u - 1.8 * u, body_bottom - u, 3.6 * u,
                            h * 0.24, 1.2 * u, PALETTE["skydeep"], ink, sw))
            parts.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" '
                         'stroke="%s" stroke-width="%.1f"/>'
                         % (cx + sx * 3.2 * u, h - 2.2 * u, 3.0 * u, 1.5 * u, ink, ink, sw))
    for sx in (-1, 1):  # arms, waving a little
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx + sx * 5.5 * u, body_top + 2 * u, sx * 4 * u, 3 * u, sx * 6.5 * u,
                        (-4 if sx > 0 else 7) * u, ink, 3.4 * u))
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx + sx * 5.5 * u, body_top + 2 * u, sx * 4 * u, 3 * u, sx * 6.5 * u,
                        (-4 if sx > 0 else 7) * u, PALETTE["coral"], 2.5 * u))
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F6C9A0" stroke="%s" '
                     'stroke-width="%.1f"/>' % (cx + sx * 12 * u, body_top + (-2 if sx > 0 else
                                                                                 9) * u,
                                                 1.6 * u, ink, sw))
    parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" '
                 'stroke="%s" stroke-width="%.1f"/>'
                 % (cx - 6.5 * u, body_top, 13 * u, body_bottom - body_top + (0 if full else u),
                    3.5 * u, PALETTE["coral"], ink, sw))
    parts.append('<path d="M%.1f,%.1f l%.1f,%.1f l%.1f,-%.1f" fill="#FFFFFF" stroke="%s" '
                 'stroke-width="%.1f" stroke-linejoin="round"/>'
                 % (cx - 2.4 * u, body_top, 2.4 * u, 3.2 * u, 2.4 * u, 3.2 * u, ink, sw))
    parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" '
                 'stroke="%s" stroke-width="%.1f"/>' % (cx - 2.2 * u, body_top + 5 * u, 4.4 * u,
                                                        2.6 * u, 0.8 * u, PALETTE["sun"], ink,
                                                        sw * 0.8))
    parts.append(text(cx, body_top + 6.3 * u, "V", 2.2 * u, fill="coral"))
    # Head: hair, face, eyes, smile, cheeks.
    parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                 % (cx, head_cy - 1.6 * u, head_r, "#6B4A2B", ink, sw))
    parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F6C9A0" stroke="%s" '
                 'stroke-width="%.1f"/>' % (cx, head_cy + 0.4 * u, head_r - 0.4 * u, ink, sw))
    parts.append('<path d="M%.1f,%.1f q%.1f,-%.1f %.1f,0 q-%.1f,-%.1f -%.1f,0 z" fill="#6B4A2B"/>'
                 % (cx - head_r + 0.2 * u, head_cy - 1.2 * u, head_r, 4.5 * u, 2 * head_r - 0.4 * u,
                    head_r, 7 * u, 2 * head_r - 0.4 * u))
    for sx in (-1, 1):
        parts.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>'
                     % (cx + sx * eye_dx, eye_y, 0.7 * u, 1.0 * u, ink))
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.45"/>'
                     % (cx + sx * 3.4 * u, head_cy + 1.9 * u, 1.0 * u, PALETTE["pink"]))
    parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" '
                 'stroke-width="%.1f" stroke-linecap="round"/>'
                 % (cx - 2 * u, head_cy + 2.4 * u, 2 * u, 2 * u, 4 * u, ink, 0.5 * u))
    return "\n".join(parts)


def host_set(folder, w, h, full):
    return [item(frame_path(folder, 1), w, h, host_body(w, h, full=full)),
            item(frame_path(folder, 2), w, h, host_body(w, h, blink=True, full=full))]


def speech_bubble(w, h, tail, lines=(), size=20):
    """A rounded speech bubble filling w x h; tail "left" points at a speaker on the left,
    "down" at one below and to the left."""
    if tail == "left":
        x0, y0, bw, bh = 30, 4, w - 36, h - 14
        tail_path = "M%d,%d L4,%d L%d,%d Z" % (x0 + 4, bh * 0.45, bh * 0.62, x0 + 4, bh * 0.75)
    else:
        x0, y0, bw, bh = 4, 4, w - 10, h - 34
        tail_path = "M%d,%d L%d,%d L%d,%d Z" % (30, y0 + bh - 4, 12, h - 4, 72, y0 + bh - 4)
    parts = ['<rect x="%d" y="%d" width="%d" height="%d" rx="26" fill="#000" opacity="0.18"/>'
             % (x0 + 1, y0 + 4, bw, bh),
             '<path d="%s" fill="#FFFFFF" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
             % (tail_path, PALETTE["ink"]),
             rounded(x0, y0, bw, bh, 26, "white", stroke_width=4),
             '<path d="%s" fill="#FFFFFF"/>' % tail_path.replace("L4,", "L12,").replace(
                 "L12,%d" % (h - 4), "L20,%d" % (h - 14))]
    for i, line in enumerate(lines):
        y = y0 + bh / 2 + (i - (len(lines) - 1) / 2) * size * 1.35
        parts.append(text(x0 + bw / 2, y, line, size, fill="slate"))
    return "\n".join(parts)


# ---- intro ------------------------------------------------------------------------------------


def intro():
    out = host_set("INTRO/IMAGES/HOST", 280, 400, full=True)
    out.append(item(frame_path("INTRO/IMAGES/BUBBLES", 1), 560, 200,
                    speech_bubble(560, 200, "left", lines=("Welcome to your new mall!",
                                                       "Open shops, hire staff and",
                                                       "keep the shoppers happy."), size=22)))
    # Streamers at (623, 150) over the entrance.
    parts = []
    colours = ["coral", "sun", "mint", "skydeep", "pink", "purple"]
    for i in range(14):
        x = 20 + i * 52
        parts.append('<polygon points="%d,40 %d,40 %d,104" fill="%s" stroke="%s" '
                     'stroke-width="3" stroke-linejoin="round"/>'
                     % (x, x + 44, x + 22, colour(colours[i % 6]), PALETTE["ink"]))
    parts.append('<path d="M4,40 Q380,64 756,40" fill="none" stroke="%s" stroke-width="5"/>'
                 % PALETTE["ink"])
    parts.append(plaque(230, 110, 300, 70, PALETTE["sun"], r=30))
    parts.append(text(380, 142, "Grand opening!", 28, fill="coral", stroke="ink",
                      stroke_width=5))
    out.append(item(frame_path("INTRO/IMAGES/STREAMERS", 1), 760, 200, "\n".join(parts)))
    # Clouds: a 1024-wide strip drawn twice side by side as it drifts.
    clouds = []
    for x, y, k in ((90, 90, 1.0), (380, 60, 0.8), (640, 100, 1.1), (900, 70, 0.7)):
        clouds.append('<path transform="translate(%d,%d) scale(%.2f)" d="M-70,20 a30,30 0 0 1 '
                      '40,-36 a40,40 0 0 1 70,-4 a30,30 0 0 1 34,40 z" fill="#FFFFFF" '
                      'stroke="%s" stroke-width="4"/>' % (x, y, k, PALETTE["ink"]))
    out.append(item(frame_path("INTRO/IMAGES/CLOUDS", 1), 1024, 170, "\n".join(clouds)))
    # Flags at (112, 269), cycled frame by frame.
    for f in range(1, 5):
        wave = [0, 8, 0, -8][f - 1]
        body = ['<rect x="20" y="10" width="8" height="150" rx="3" fill="%s"/>' % PALETTE["ink"]]
        for j, base in enumerate(("coral", "skydeep")):
            y0 = 14 + j * 50
            body.append('<path d="M28,%d q40,%d 80,0 t80,0 v44 q-40,%d -80,0 t-80,0 z" '
                        'fill="%s" stroke="%s" stroke-width="3"/>'
                        % (y0, wave, -wave, colour(base), PALETTE["ink"]))
        out.append(item(frame_path("INTRO/IMAGES/FLAGS", f), 200, 170, "\n".join(body)))
    out += button_set("INTRO/IMAGES/BUTTONS/CONTINUE", 200, 60, "Let's go!", "mint", 24)
    return out


# ---- mall map ---------------------------------------------------------------------------------

AREA_POSITIONS = [(540, 229), (725, 185), (749, 354), (842, 532), (638, 612), (504, 451),
                  (248, 480), (369, 348)]
AREA_BUTTONS = [(583, 258), (718, 159), (751, 421), (842, 605), (642, 641), (549, 499),
                (243, 524), (369, 390)]
AREA_COLOURS = ["coral", "sun", "mint", "skydeep", "pink", "purple", "orange", "teal"]
AREA_W, AREA_H = 150, 116


def area_block(base):
    b = colour(base)
    parts = ['<rect x="10" y="22" width="%d" height="%d" rx="12" fill="#000" opacity="0.2"/>'
             % (AREA_W - 18, AREA_H - 26),
             rounded(8, 18, AREA_W - 18, AREA_H - 30, 12, light(b, 0.55), stroke_width=3.5),
             '<path d="M4,30 L%d,6 L%d,30 Z" fill="%s" stroke="%s" stroke-width="3.5" '
             'stroke-linejoin="round"/>' % (AREA_W / 2, AREA_W - 4, b, PALETTE["ink"])]
    for i in range(3):
        parts.append(rounded(20 + i * 40, 44, 30, 26, 6, light(PALETTE["sky"], 0.4),
                             stroke_width=2.5))
    parts.append(rounded(AREA_W / 2 - 14, 74, 28, 28, 5, dark(b, 0.1), stroke_width=2.5))
    return "\n".join(parts)


def mall_screen(mode):
    w, h = 1024, 768
    parts = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, light(PALETTE["mint"], 0.35))]
    for i in range(12):
        parts.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.35"/>'
                     % ((i * 197) % w, (i * 311) % h, 40 + (i * 13) % 50, PALETTE["mint"]))
    # Walkways joining the areas in order, and a plaza in the middle.
    pts = " ".join("%d,%d" % p for p in AREA_POSITIONS + AREA_POSITIONS[:1])
    parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="46" '
                 'stroke-linejoin="round"/>' % (pts, PALETTE["ink"]))
    parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="38" '
                 'stroke-linejoin="round"/>' % (pts, PALETTE["cream"]))
    parts.append('<circle cx="600" cy="400" r="62" fill="%s" stroke="%s" stroke-width="5"/>'
                 % (PALETTE["cream"], PALETTE["ink"]))
    parts.append('<circle cx="600" cy="400" r="34" fill="%s" stroke="%s" stroke-width="4"/>'
                 % (PALETTE["sky"], PALETTE["ink"]))
    # Bottom band with the money plaque (number at (211, 663)) and the buttons at y 720.
    parts.append('<rect x="0" y="690" width="%d" height="78" fill="%s"/>' % (w, PALETTE["purple"]))
    parts.append('<rect x="0" y="690" width="%d" height="6" fill="#FFFFFF" opacity="0.35"/>' % w)
    parts.append(plaque(81, 634, 260, 58, PALETTE["paper"], r=24))
    if mode == 3:
        # Sandbox statistics: five lines from (100, 85)-(400, 129), 55 apart.
        parts.append(plaque(80, 66, 340, 300, PALETTE["paper"], r=26))
        for i in range(5):
            parts.append('<rect x="96" y="%d" width="308" height="44" rx="14" fill="%s"/>'
                         % (85 + 55 * i, PALETTE["cream"]))
        parts.append(text(870, 60, "Sandbox", 30, fill="white", stroke="ink", stroke_width=5))
    else:
        # Career line at (838, 65)-(991, 80).
        parts.append(plaque(824, 50, 182, 44, PALETTE["paper"], r=18))
    return "\n".join(parts)


def mall():
    out = [item(frame_path("MALL/IMAGES/SCREENS", m), 1024, 768, mall_screen(m)) for m in (2, 3)]
    for a, base in enumerate(AREA_COLOURS, start=1):
        out.append(item(frame_path("MALL/IMAGES/AREAS", a), AREA_W, AREA_H, area_block(base)))
        ring = rounded(3, 3, AREA_W - 6, AREA_H - 6, 22, "none", stroke="sun", stroke_width=6)
        out.append(item(frame_path("MALL/IMAGES/HIGHLIGHTS", a), AREA_W, AREA_H,
                        ring + '\n<rect x="3" y="3" width="%d" height="%d" rx="22" fill="%s" '
                        'opacity="0.25"/>' % (AREA_W - 6, AREA_H - 6, PALETTE["sun"])))
        out += button_set("MALL/IMAGES/BUTTONS/AREAS/AREA%d" % a, 110, 40, "Area %d" % a, base,
                          17)
    out += host_set("MALL/IMAGES/HOST", 240, 300, full=False)
    # Bubble at (333, 114): frame 0 empty, frame 1 the copy the talk line is written on, text
    # area (10, 10)-(410, 76).
    bubble = speech_bubble(420, 112, "down")
    out += [item(frame_path("MALL/IMAGES/BUBBLES", f), 420, 112, bubble) for f in (0, 1)]
    out += button_set("MALL/IMAGES/BUTTONS/MENU", 140, 48, "Menu", "skydeep", 20)
    out += button_set("MALL/IMAGES/BUTTONS/CONTINUE", 140, 48, "Continue", "mint", 20)
    return out


def generate():
    return (dialogs() + black_layers() + arrows() + glyph_sets() + title() + logo_pieces()
            + intro() + mall() + wide_frames())


# Items written as JPEG or JPEG-2000 as well as (or instead of) PNG: archive path of the PNG
# rendering -> the encoded item that replaces it.
ENCODED = {
    "LOADING/SCREENS/LOADING.PNG": "LOADING/SCREENS/LOADING.JPG",
    "LOGO/SCREENS/LOGO.PNG": "LOGO/SCREENS/LOGO.JPG",
    "WIDESCREEN/FRAMES/TITLE.PNG": "WIDESCREEN/FRAMES/TITLE.JP2",
    "TITLE/IMAGES/LOGO2/FRAME1.PNG": "TITLE/IMAGES/LOGO2/FRAME1.JP2",
}
