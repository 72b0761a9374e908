"""Art of the shop menus (GAME/IMAGES/MENUS and the swatch markers): the panes of every menu
with their titles and item rows, the item buttons of the 32 shop kinds, the eight categories
and the management items, the frame and answer buttons, the state icons and level badges, the
menus' speech bubble, and the markers of the current and the hovered swatch.

The layouts follow the menus' code: items stand at x 55 (53 in the new-shop menu, 50 in the
flair menu), the first at y 97, each next one 52 lower (56 in the inventory menu), their labels
to the right from x 85; the frame buttons sit at y = height - 47 around the pane's centre; the
swatch grids start at (41, 113) in steps of 37; the price stands at (99, 75)."""
import mallkit as mk
from artkit import frame_path, item, state_fill
from look import PALETTE, colour, dark, light, plaque, rounded, star, text
from PEOPLE import art as people
from SHOPS import art as shops
import peoplekit as pk

INK = PALETTE["ink"]
M = "GAME/IMAGES/MENUS/"
ITEM = 48       # item buttons are squares of this size
ROUND = 36      # frame buttons
ICON = 26       # state icons, drawn at (x + 10, y + 8) of their item

# ---- panes ----------------------------------------------------------------------------------
# Folder (the pane key upper-cased), width, height, title, accent, item rows (y of each row,
# label left and right), a line of text under the title, and the price slot.

ITEM_ROWS = {
    4: [97, 149, 201, 253], 3: [97, 149, 201], 6: [97, 149, 201, 253, 305, 357],
    8: [103, 155, 207, 259, 311, 363, 415, 467], "inv": [93, 149],
}

PANES = [
    # key, w, h, title, accent, rows, item x, subtitle, price
    ("MAIN", 240, 450, "Your shop", "purple", ITEM_ROWS[6], 55, None, False),
    ("NEWSHOP", 240, 560, "New shop", "mint", ITEM_ROWS[8], 53, None, False),
    ("FOODANDCANDY", 240, 350, "Food & Candy", "pink", ITEM_ROWS[4], 55, None, False),
    ("SPECIALTY", 240, 350, "Specialty", "purple", ITEM_ROWS[4], 55, None, False),
    ("ENTERTAINMENT", 240, 350, "Fun & Games", "skydeep", ITEM_ROWS[4], 55, None, False),
    ("BOOKSANDGIFTS", 240, 350, "Books & Gifts", "teal", ITEM_ROWS[4], 55, None, False),
    ("APPAREL", 240, 350, "Apparel", "coral", ITEM_ROWS[4], 55, None, False),
    ("RECREATION", 240, 350, "Recreation", "leaf", ITEM_ROWS[4], 55, None, False),
    ("HOMEFURNISHINGS", 240, 350, "Home", "orange", ITEM_ROWS[4], 55, None, False),
    ("MUSICANDELECTRONICS", 240, 350, "Music & Tech", "skydeep", ITEM_ROWS[4], 55, None, False),
    ("DECOR", 240, 300, "Decor", "orange", ITEM_ROWS[3], 55, None, False),
    ("INVENTORY", 240, 250, "Stock", "mint", ITEM_ROWS["inv"], 55, None, False),
    ("ADVERTISING", 240, 350, "Adverts", "coral", ITEM_ROWS[4], 55, None, False),
    ("STAFFING", 240, 350, "Staff", "skydeep", ITEM_ROWS[4], 55, None, False),
    ("FLAIR", 240, 300, "Flair", "sun", ITEM_ROWS[3], 50, None, False),
    ("CLOSESHOPCONFIRM", 240, 280, "Close shop?", "coral", [], 0,
     ["You get half of what", "the shop cost back."], False),
    ("PAYROLL", 240, 290, "Payday", "mint", [], 0, ["Your staff would like", "their wages:"], False),
    ("RESTOCK", 240, 290, "Restock", "orange", [], 0, ["Fresh stock for the", "shelves costs:"], False),
    ("VACATION", 240, 270, "Holiday?", "teal", [], 0, ["Your employee asks for", "a few days off."], False),
    ("SICK", 240, 270, "Feeling ill", "pink", [], 0, ["Your employee feels ill", "and asks to go home."], False),
    ("CONFERENCE", 240, 270, "Conference", "purple", [], 0,
     ["Your employee would like", "to go to a conference."], False),
    ("WALLS", 200, 540, "Walls", "orange", [], 0, None, True),
    ("FLOORS", 200, 540, "Floors", "orange", [], 0, None, True),
    ("SIGNS", 200, 300, "Signs", "orange", [], 0, None, True),
    ("DISPLAYBACK", 220, 300, "Back shelves", "mint", [], 0, None, True),
    ("DISPLAYFRONT", 220, 300, "Front display", "mint", [], 0, None, True),
]


def pane_picture(w, h, title, accent, rows, item_x, subtitle, price):
    acc = colour(accent)
    parts = ['<rect x="4" y="8" width="%d" height="%d" rx="24" fill="#000" opacity="0.22"/>'
             % (w - 8, h - 10),
             rounded(3, 3, w - 6, h - 8, 24, PALETTE["paper"], stroke_width=4),
             # Header with the title.
             rounded(14, 12, w - 28, 46, 16, acc, stroke_width=3),
             '<rect x="20" y="16" width="%d" height="16" rx="8" fill="#FFF" opacity="0.3"/>'
             % (w - 40),
             text(w / 2, 35, title, 21 if len(title) < 12 else 18, fill="white", stroke="ink",
                  stroke_width=4.5)]
    # The item rows: a cream plate behind each button and its label.
    for y in rows:
        parts.append(rounded(item_x - 30, y - 25, w - (item_x - 30) - 12, 50, 14,
                             PALETTE["cream"], stroke=light(INK, 0.55), stroke_width=1.5))
    if subtitle:
        for i, line in enumerate(subtitle):
            parts.append(text(w / 2, 86 + 22 * i, line, 15, fill="slate"))
    if price:
        parts.append(text(58, 75, "Price", 14, fill="slate"))
        parts.append(rounded(86, 62, w - 100, 26, 10, PALETTE["cream"], stroke=light(INK, 0.55),
                             stroke_width=1.5))
    # The frame buttons' strip.
    parts.append(rounded(16, h - 70, w - 32, 46, 18, light(acc, 0.75), stroke=light(INK, 0.5),
                         stroke_width=1.5))
    return "\n".join(parts)


def panes():
    out = []
    for key, w, h, title, accent, rows, item_x, subtitle, price in PANES:
        body = pane_picture(w, h, title, accent, rows, item_x, subtitle, price)
        for f in (0, 1):
            out.append(item(frame_path(M + "PANES/" + key, f), w, h, body))
    return out


# ---- item buttons ---------------------------------------------------------------------------
# A rounded square in a colour with an icon; frames 1 normal, 2 pressed, 3 disabled (grey, the
# icon faded), 4 highlighted.


def item_button(folder, base, icon):
    out = []
    s = ITEM
    for state in (1, 2, 3, 4):
        fill = state_fill(base, state)
        dy = 2 if state == 2 else 0
        parts = [plaque(3, 3 + dy, s - 6, s - 9, fill, r=11, shadow=(state != 2))]
        if state == 4:
            parts.append(rounded(1, 1, s - 2, s - 5, 13, "none", stroke="sun", stroke_width=3))
        body = icon(s / 2, s / 2 - 2 + dy)
        if state == 3:
            body = '<g opacity="0.45">%s</g>' % body
        parts.append(body)
        out.append(item(frame_path(folder, state), s, s, "\n".join(parts)))
    return out


def ware_icon(desc, size=28):
    return lambda cx, cy: mk.ware(desc, cx, cy + size / 2, size)


def person_icon(group, name):
    lk = people.look_of(group, name)
    # The figure's head and shoulders, scaled into the button.
    return lambda cx, cy: ('<g transform="translate(%g %g) scale(1.15) translate(%g %g)">%s</g>'
                           % (cx, cy + 10, -pk.PERSON_W / 2, -pk.PERSON_H / 2 + 4,
                              pk.figure(lk, 1)))


def glyph_icon(label, size=24, fill="white"):
    return lambda cx, cy: text(cx, cy, label, size, fill=fill, stroke="ink", stroke_width=3.5)


def tag_icon(label, fill):
    def draw(cx, cy):
        return (rounded(cx - 15, cy - 10, 30, 20, 6, fill, stroke_width=2.5)
                + text(cx, cy, label, 12, fill="white", stroke="ink", stroke_width=2.5))
    return draw


def swatch_icon(style):
    def draw(cx, cy):
        return ('<g transform="translate(%g %g)">%s</g>'
                % (cx - mk.SWATCH / 2, cy - mk.SWATCH / 2, mk.pattern_swatch(style, pid="i")))
    return draw


def bulb_icon(cx, cy):
    return ('<circle cx="%g" cy="%g" r="10" fill="%s" stroke="%s" stroke-width="2.5"/>'
            % (cx, cy - 3, PALETTE["sun"], INK)
            + rounded(cx - 5, cy + 6, 10, 7, 2, "grey", stroke_width=2)
            + "".join('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2.5" '
                      'stroke-linecap="round"/>' % (cx + dx * 13, cy - 3 + dy * 13,
                                                    cx + dx * 17, cy - 3 + dy * 17, INK)
                      for dx, dy in ((-1, 0), (1, 0), (0, -1), (-0.7, -0.7), (0.7, -0.7))))


def board_icon(cx, cy):
    return (rounded(cx - 14, cy - 12, 28, 18, 3, "white", stroke_width=2.5)
            + '<path d="M%g,%g l4,-6 l4,4 l5,-8 l5,10" fill="none" stroke="%s" stroke-width="2"/>'
            % (cx - 10, cy + 2, PALETTE["coral"])
            + '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="3"/>'
            % (cx, cy + 6, cx, cy + 14, INK))


def speaker_icon(cx, cy):
    return ('<path d="M%g,%g h6 l8,-7 v22 l-8,-7 h-6 z" fill="%s" stroke="%s" stroke-width="2.5" '
            'stroke-linejoin="round"/>' % (cx - 12, cy - 4, PALETTE["sky"], INK)
            + '<path d="M%g,%g q5,6 0,12 M%g,%g q9,10 0,20" fill="none" stroke="%s" '
              'stroke-width="2.5" stroke-linecap="round"/>' % (cx + 6, cy - 5, cx + 9, cy - 9, INK))


def radio_icon(cx, cy):
    return (rounded(cx - 14, cy - 8, 28, 18, 4, "orange", stroke_width=2.5)
            + '<circle cx="%g" cy="%g" r="5" fill="%s" stroke="%s" stroke-width="2"/>'
            % (cx - 6, cy + 1, PALETTE["cream"], INK)
            + '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2"/>'
            % (cx - 8, cy - 8, cx + 8, cy - 16, INK)
            + '<rect x="%g" y="%g" width="9" height="3" fill="%s"/>' % (cx + 2, cy - 3, INK))


def paper_icon(cx, cy):
    return (rounded(cx - 12, cy - 13, 24, 26, 3, "white", stroke_width=2.5)
            + rounded(cx - 8, cy - 9, 16, 7, 1, "skydeep", stroke_width=1.5)
            + "".join('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2"/>'
                      % (cx - 8, cy + dy, cx + 8, cy + dy, light(INK, 0.3)) for dy in (2, 6, 10)))


def shelf_icon(front):
    def draw(cx, cy):
        parts = [rounded(cx - 15, cy - 13, 30, 26, 4, "#D9A066", stroke_width=2.5)]
        if front:
            parts = [rounded(cx - 16, cy - 2, 32, 14, 3, "#D9A066", stroke_width=2.5)]
            parts.append(mk.ware(("gift", "coral", "sun"), cx - 6, cy - 2, 14))
            parts.append(mk.ware(("jar", "mint", "sky"), cx + 7, cy - 2, 14))
        else:
            for dy in (-4, 5):
                parts.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2"/>'
                             % (cx - 15, cy + dy, cx + 15, cy + dy, INK))
            parts.append(mk.ware(("books", "coral", "teal"), cx - 6, cy - 4, 9))
            parts.append(mk.ware(("jar", "sky", "mint"), cx + 6, cy + 5, 8))
        return "\n".join(parts)
    return draw


def sign_icon(cx, cy):
    return (rounded(cx - 16, cy - 8, 32, 16, 5, "coral", stroke_width=2.5)
            + text(cx, cy, "SHOP", 8, fill="white")
            + '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2.5"/>'
            % (cx, cy - 8, cx, cy - 14, INK))


def megaphone_icon(cx, cy):
    return ('<path d="M%g,%g l18,-9 v22 l-18,-9 z" fill="%s" stroke="%s" stroke-width="2.5" '
            'stroke-linejoin="round"/>' % (cx - 10, cy - 2, PALETTE["sun"], INK)
            + rounded(cx - 15, cy - 5, 7, 8, 2, "coral", stroke_width=2))


def crowd_icon(cx, cy):
    return "".join('<circle cx="%g" cy="%g" r="5" fill="%s" stroke="%s" stroke-width="2"/>'
                   '<path d="M%g,%g a7,7 0 0 1 14,0 z" fill="%s" stroke="%s" stroke-width="2"/>'
                   % (cx + dx, cy - 5, "#F6C9A0", INK, cx + dx - 7, cy + 10, fill, INK)
                   for dx, fill in ((-8, PALETTE["coral"]), (8, PALETTE["sky"])))


def door_icon(cx, cy):
    return (rounded(cx - 10, cy - 13, 20, 26, 3, "#8B5A3C", stroke_width=2.5)
            + '<circle cx="%g" cy="%g" r="2" fill="%s"/>' % (cx + 5, cy + 1, PALETTE["sun"])
            + rounded(cx - 15, cy - 4, 30, 10, 3, "coral", stroke_width=2)
            + text(cx, cy + 1, "CLOSED", 6, fill="white"))


def paint_icon(cx, cy):
    return mk.ware(("paint", "coral", "teal"), cx, cy + 12, 26)


# The 32 kinds: their folder (button suffix) and their motif.
def kind_items():
    out = []
    for folder, label, base, accent, wares in shops.KINDS:
        out += item_button(M + "BUTTONS/" + folder, light(colour(base), 0.2) if base != "ink" else
                           "#5A4E7C", ware_icon(wares[0]))
    return out


CATEGORY_BUTTONS = [
    ("FOODANDCANDY", "pink", ("lolly", "pink", "white")),
    ("SPECIALTY", "purple", ("roll", "pink", "white")),
    ("ENTERTAINMENT", "skydeep", ("gamebox", "purple", "mint")),
    ("BOOKSANDGIFTS", "teal", ("books", "coral", "teal")),
    ("APPAREL", "coral", ("shirt", "sky", "skydeep")),
    ("RECREATION", "leaf", ("ball", "orange", "ink")),
    ("HOMEFURNISHING", "orange", ("lamp", "sun", "teal")),
    ("MUSICANDELECTRONICS", "skydeep", ("guitar", "orange", "ink")),
]

MANAGE_BUTTONS = [
    ("DECOR", "orange", paint_icon),
    ("INVENTORY", "mint", shelf_icon(False)),
    ("ADVERTISING", "coral", megaphone_icon),
    ("STAFFING", "skydeep", person_icon("CASHIERS", "WOMAN1")),
    ("FLAIR", "sun", lambda cx, cy: star(cx, cy, 13, 6, "sun", stroke_width=2.5)),
    ("CLOSESHOP", "coral", door_icon),
    ("FLOORS", "orange", swatch_icon(("checks", "#F2E6D0", "#D9A066"))),
    ("WALLS", "orange", swatch_icon(("stripes", "#CDEBFA", "#9AD6F5"))),
    ("SIGNS", "orange", sign_icon),
    ("DISPLAYBACK", "mint", shelf_icon(False)),
    ("DISPLAYFRONT", "mint", shelf_icon(True)),
    ("SALE", "coral", tag_icon("SALE", "coral")),
    ("NEWSPAPER", "skydeep", paper_icon),
    ("RADIO", "orange", radio_icon),
    ("TELEVISION", "purple", lambda cx, cy: mk.ware(("tv", "ink", "sky"), cx, cy + 13, 26)),
    ("CASHIER", "skydeep", person_icon("CASHIERS", "WOMAN1")),
    ("ASSISTANT", "teal", person_icon("ASSISTANTS", "MAN1")),
    ("MANAGER", "purple", person_icon("MANAGERS", "WOMAN1")),
    ("EXECUTIVE", "ink", person_icon("EXECUTIVES", "MAN1")),
    ("LIGHTS", "sun", bulb_icon),
    ("BILLBOARD", "coral", board_icon),
    ("AUDIO", "sky", speaker_icon),
]


def item_buttons():
    out = kind_items()
    for name, base, desc in CATEGORY_BUTTONS:
        out += item_button(M + "BUTTONS/" + name, base, ware_icon(desc))
    for name, base, icon in MANAGE_BUTTONS:
        out += item_button(M + "BUTTONS/" + name, base if base != "ink" else "#5A4E7C", icon)
    return out


# ---- frame and answer buttons ---------------------------------------------------------------


def round_button(folder, base, glyph, size=18):
    out = []
    s = ROUND
    for state in (1, 2, 3, 4):
        dy = 2 if state == 2 else 0
        parts = []
        if state != 2:
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.22"/>'
                         % (s / 2 + 1, s / 2 + 3, s / 2 - 3))
        parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="3"/>'
                     % (s / 2, s / 2 - 1 + dy, s / 2 - 3, state_fill(base, state), INK))
        if state == 4:
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" '
                         'stroke-width="2.5"/>' % (s / 2, s / 2 - 1, s / 2 - 1, PALETTE["sun"]))
        ink = "white" if state != 3 else light(INK, 0.45)
        parts.append(text(s / 2, s / 2 - 1 + dy, glyph, size, fill=ink, stroke="ink",
                          stroke_width=3))
        out.append(item(frame_path(folder, state), s, s, "\n".join(parts)))
    return out


def label_button(folder, w, h, label, base, size=15):
    out = []
    for state in (1, 2, 3, 4):
        dy = 2 if state == 2 else 0
        parts = [plaque(3, 3 + dy, w - 6, h - 9, state_fill(base, state), r=12, shadow=(state != 2))]
        if state == 4:
            parts.append(rounded(1, 1, w - 2, h - 5, 14, "none", stroke="sun", stroke_width=3))
        ink = "white" if state != 3 else light(INK, 0.45)
        parts.append(text(w / 2, (h - 6) / 2 + dy, label, size, fill=ink, stroke="ink",
                          stroke_width=size * 0.24))
        out.append(item(frame_path(folder, state), w, h, "\n".join(parts)))
    return out


ANSWER_BUTTONS = [("YES", "Yes", "mint"), ("NO", "No", "coral"), ("PAY", "Pay", "mint"),
                  ("DONTPAY", "Don't pay", "coral"), ("APPROVE", "Yes", "mint"),
                  ("DISAPPROVE", "No", "coral")]


def frame_buttons():
    out = round_button(M + "BUTTONS/BACK", "skydeep", "\u25c0", 15)
    out += round_button(M + "BUTTONS/HELP", "purple", "?", 19)
    out += round_button(M + "BUTTONS/CLOSE", "coral", "\u2715", 16)
    for name, label, base in ANSWER_BUTTONS:
        out += label_button(M + "BUTTONS/" + name, 74, 40, label, base, 12 if len(label) > 6 else 16)
    return out


# ---- state icons ----------------------------------------------------------------------------


def icon_item(folder, frame, body):
    return item(frame_path(folder, frame), ICON, ICON, body)


def badge(fill, inner):
    c = ICON / 2
    return ('<circle cx="%g" cy="%g" r="11" fill="#000" opacity="0.22"/>' % (c + 0.5, c + 1.5)
            + '<circle cx="%g" cy="%g" r="11" fill="%s" stroke="%s" stroke-width="2.5"/>'
            % (c, c - 0.5, colour(fill), INK) + inner)


def state_icons():
    c = ICON / 2
    out = [
        icon_item(M + "ICONS/NOMONEY", 1, badge("sun", text(c, c - 0.5, "$", 13, fill="ink")
                                               + '<line x1="6" y1="20" x2="20" y2="5" stroke="%s" '
                                                 'stroke-width="3" stroke-linecap="round"/>'
                                               % PALETTE["coral"])),
        icon_item(M + "ICONS/CHECKMARK", 1, badge("mint", '<path d="M7.5,13 l4,4.5 l7,-9" '
                                                         'fill="none" stroke="white" '
                                                         'stroke-width="3.5" stroke-linecap="round" '
                                                         'stroke-linejoin="round"/>')),
        icon_item(M + "ICONS/PADLOCK", 1, badge("grey", rounded(7.5, 11.5, 11, 9, 2, "sun",
                                                               stroke_width=1.8)
                                                + '<path d="M9.5,11.5 v-3 a3.5,3.5 0 0 1 7,0 v3" '
                                                  'fill="none" stroke="%s" stroke-width="2"/>' % INK)),
    ]
    # The level a feature opens at (1..99), and the lock of a feature outside the career (120).
    for level in list(range(1, 100)) + [120]:
        inner = (text(c, c - 0.5, str(level), 11 if level < 10 else 9.5, fill="white", stroke="ink",
                      stroke_width=2.5) if level < 100 else
                 rounded(8.5, 11.5, 9, 7.5, 1.5, "sun", stroke_width=1.5)
                 + '<path d="M10,11.5 v-2.5 a3,3 0 0 1 6,0 v2.5" fill="none" stroke="%s" '
                   'stroke-width="1.8"/>' % INK)
        body = (star(c, c, 12.5, 6.5, "purple", stroke_width=2.2) if level < 100 else
                badge("purple", "")) + inner
        out.append(icon_item(M + "ICONS/EXPERIENCE", level, body))
    # Ads running (5..8: sale, newspaper, radio, television).
    for frame, label, fill in ((5, "S", "coral"), (6, "N", "skydeep"), (7, "R", "orange"),
                               (8, "TV", "purple")):
        out.append(icon_item(M + "ICONS/ADS", frame, badge(fill, text(c, c - 0.5, label,
                                                                      11 if len(label) == 1 else 8.5,
                                                                      fill="white", stroke="ink",
                                                                      stroke_width=2.2))))
    # The employee working (9..12: cashier, assistant, manager, executive).
    for frame, label, fill in ((9, "C", "skydeep"), (10, "A", "teal"), (11, "M", "purple"),
                               (12, "E", "#5A4E7C")):
        out.append(icon_item(M + "ICONS/EMPLOYEES", frame, badge(fill, text(c, c - 0.5, label, 11,
                                                                            fill="white",
                                                                            stroke="ink",
                                                                            stroke_width=2.2))))
    # The employee away: at a conference (13), sick (14), on holiday (15).
    out.append(icon_item(M + "ICONS/AWAY", 13, badge("purple", rounded(7, 10, 12, 8, 2, "#8B5A3C",
                                                                      stroke_width=1.6)
                                                     + '<path d="M10.5,10 v-2 h5 v2" fill="none" '
                                                       'stroke="%s" stroke-width="1.6"/>' % INK)))
    out.append(icon_item(M + "ICONS/AWAY", 14, badge("white", '<path d="M13,6 v13 M6.5,12.5 h13" '
                                                              'stroke="%s" stroke-width="4" '
                                                              'stroke-linecap="round"/>'
                                                     % PALETTE["coral"])))
    out.append(icon_item(M + "ICONS/AWAY", 15, badge("sky", '<circle cx="13" cy="12" r="5" '
                                                            'fill="%s" stroke="%s" stroke-width="1.5"/>'
                                                     % (PALETTE["sun"], INK)
                                                     + '<path d="M5,18 q8,-4 16,0" fill="none" '
                                                       'stroke="white" stroke-width="2"/>')))
    return out


# ---- the menus' bubble and the swatch markers ---------------------------------------------


def menu_bubble():
    # White text with a shadow is drawn into (5, 5)-(195, 195).
    body = ('<rect x="2" y="5" width="196" height="193" rx="22" fill="#000" opacity="0.25"/>'
            + rounded(1, 1, 198, 194, 22, "purple", stroke_width=3)
            + '<rect x="6" y="6" width="188" height="40" rx="16" fill="#FFF" opacity="0.18"/>')
    return [item(frame_path(M + "BUBBLES/SMALL", f), 200, 200, body) for f in (0, 1)]


SWATCH_MARKERS = [
    # folder, width, height
    ("GAME/IMAGES/SHOPS/WALLS/SWATCHES/CONTROLS", 40, 40),
    ("GAME/IMAGES/SHOPS/FLOORS/SWATCHES/CONTROLS", 40, 40),
    ("GAME/IMAGES/SHOPS/SIGNS/SWATCHES/CONTROLS", 146, 44),
    ("GAME/IMAGES/SHOPS/INVENTORYBACK/SWATCHES/CONTROLS", 42, 42),
    ("GAME/IMAGES/SHOPS/INVENTORYFRONT/SWATCHES/CONTROLS", 42, 42),
]


def swatch_markers():
    out = []
    for folder, w, h in SWATCH_MARKERS:
        current = (rounded(2, 2, w - 4, h - 4, 9, "none", stroke="mint", stroke_width=3.5)
                   + '<circle cx="%g" cy="6" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>'
                   % (w - 6, PALETTE["mint"], INK)
                   + '<path d="M%g,6 l1.6,1.8 l3,-3.4" fill="none" stroke="white" stroke-width="1.6"/>'
                   % (w - 8.5))
        hover = (rounded(1.5, 1.5, w - 3, h - 3, 10, "none", stroke="sun", stroke_width=4)
                 + rounded(4, 4, w - 8, h - 8, 7, "none", stroke="#FFFFFF", stroke_width=1.5,
                           extra='opacity="0.8"'))
        out.append(item(frame_path(folder, 1), w, h, current))
        out.append(item(frame_path(folder, 2), w, h, hover))
    return out


def generate():
    return panes() + item_buttons() + frame_buttons() + state_icons() + menu_bubble() + swatch_markers()
