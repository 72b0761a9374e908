"""Art of the global image sets (GAME/IMAGES): dialog buttons, panes and headers, edit and
check boxes, slider knobs, the black fade layers, pop-up arrows and the number glyph sets, and
(GAME/mall.py) the mall's plots, decor, badges, icons and people's marks, (GAME/menus.py) the shop
menus, and (GAME/talkers.py) the host and the speech bubbles. Also the shop kinds
that the title and the help draw shops of."""
from GAME import corners, events, goals, mall, menus, talkers
from artkit import (PALETTE, badge, button_set, colour, frame_path, glyph_set, item, light,
                    pane_set, plaque, rounded, state_fill, state_frames, text)


# ---- dialogs ----------------------------------------------------------------------------------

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


def options_pane():
    # Labels are painted into the pane: check boxes at (72, 125) and (72, 177), slider tracks
    # x 63..317 at y 265, 344 and 423; OK and CANCEL along the bottom.
    w, h = 380, 540
    extra = [text(100, 125, "Full screen", 20, anchor="start", fill="slate"),
             text(100, 177, "Wide screen", 20, anchor="start", fill="slate")]
    for y, label in ((265, "Effects volume"), (344, "Music volume"), (423, "Ambient volume")):
        extra.append(text(63, y - 30, label, 18, anchor="start", fill="slate"))
        extra.append('<rect x="60" y="%d" width="261" height="12" rx="6" fill="%s" '
                     'stroke="%s" stroke-width="2.5"/>' % (y - 6, PALETTE["sky"], PALETTE["ink"]))
    return pane_set("GAME/IMAGES/DIALOGS/PANES/OPTIONS", w, h, "skydeep", "Options",
                    extra="\n".join(extra))


def logo_header():
    # "GAME_DIALOGS_HEADERS_LOGO": the game's name, drawn at (245, 81) on message panes.
    return badge("GAME/IMAGES/DIALOGS/HEADERS/LOGO", 300, 76, "Vendaro!", "sun", 40, "coral",
                 r=30)


def edit_box():
    # The field's text is light grey (text preset 4), so the box is dark: ink, with an orange
    # rim while the field takes the typing. The picture is a little larger than the field's
    # text rectangle (360 x 36), so the text keeps clear of the rim.
    w, h = 376, 40
    out = []
    for f, edge in ((1, "slate"), (2, "orange")):
        body = rounded(2, 2, w - 4, h - 4, 12, "ink", stroke=edge, stroke_width=3)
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


def dialogs():
    out = []
    for name, label, base in DIALOG_BUTTONS:
        out += button_set("GAME/IMAGES/DIALOGS/BUTTONS/" + name, 120, 48, label, base, 19)
    for name, label, base in WIDE_DIALOG_BUTTONS:
        out += button_set("GAME/IMAGES/DIALOGS/BUTTONS/" + name, 220, 48, label, base, 20)
    # Generic pane: header text (19, 16)-(471, 85), body (25, 120)-(465, 362), buttons at
    # y = height - 54.
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/GENERIC", 490, 420, "skydeep")
    # The menu's and the quit choice's buttons stand in a column on the inner band, down to
    # y 387 and 333.
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/INGAMEMENU", 250, 420, "purple", "Menu", foot=20)
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/QUIT", 484, 380, "coral", "Quit?", foot=30,
                    extra=text(242, 140, "Back to the title, or out of the game?", 19,
                               fill="slate"))
    # The name field is at (244, 185); the prompt above it.
    out += pane_set("GAME/IMAGES/DIALOGS/PANES/USERNAME", 490, 300, "purple", "Your name",
                    extra=text(245, 134, "Type the new player's name:", 20, fill="slate"))
    out += options_pane()
    out += logo_header()
    # Header badges hang over the foot of the pane's header band, as the logo does.
    out += badge("GAME/IMAGES/DIALOGS/HEADERS/QUITCONFIRMATION", 320, 76, "Quit the game?",
                 "coral", 28, r=30)
    out += badge("GAME/IMAGES/DIALOGS/HEADERS/DELETEPROFILE", 320, 76, "Delete player?",
                 "coral", 28, r=30)
    out += edit_box() + check_boxes() + slider_knobs()
    return out


# ---- plain black layers -----------------------------------------------------------------------


def black_layers():
    # "GAME_FADE" frame 0 is drawn scaled 65 x 49 from 16 x 16; "GAME_MENUS_FADES" frame 2 at
    # scale 32 (the mall's darkening) or 44 from 34 x 24, so either covers the screen.
    return [item(frame_path("GAME/IMAGES/FADE", 0), 16, 16,
                 '<rect width="16" height="16" fill="#000"/>'),
            item(frame_path("GAME/IMAGES/MENUS/FADES", 2), 34, 24,
                 '<rect width="34" height="24" fill="#000"/>')]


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
]
# The sale price floating over a shop shows both signs: the currency before the amount and a
# sparkle after it.
GLYPH_OVERRIDES = {
    "GAME/IMAGES/SHOPS/PRICE/NUMBERS": [str(d) for d in range(10)] + ["\u2726", ",", "$"],
}


def glyph_sets():
    out = []
    for folder, h, fill, edge in GLYPH_SETS:
        out += glyph_set(folder, h, fill, edge, GLYPH_OVERRIDES.get(folder))
    return out


# ---- shop kinds -------------------------------------------------------------------------------
# Name, colour and symbol of each kind of shop, in the order of the title's shop sets
# ("TITLE_SHOPS_SHOP01".."SHOP32") and of the help pages' pictures.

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


def generate():
    return (dialogs() + black_layers() + arrows() + glyph_sets() + mall.generate() + menus.generate()
            + talkers.generate() + corners.generate() + goals.generate() + events.generate())
