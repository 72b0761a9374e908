"""Art of the title screen (TITLE): its buttons, the player plaque, the maker's badge, the three
pictures of each shop kind, the logo, stars, shelf and the partner badge."""
from artkit import (PALETTE, SHOP_H, SHOP_W, badge, button_set, frame_path, item, light, plaque,
                    rounded, shop_picture, star, state_fill, state_frames, text)
from GAME.art import SHOP_KINDS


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
    # The whole picture is the button: the welcome line (centred on (627, 47), written white on
    # the purple plaque that "TITLE_SCREENS" has under it) shows through its clear top, and the
    # "change player" tab hangs below.
    def draw(s):
        dy = 2 if s == 2 else 0
        body = [plaque(110, 48 + dy, 200, 34, state_fill("skydeep", s, 0.15, 0.2), r=14,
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


# ---- title shops ------------------------------------------------------------------------------
# "TITLE_SHOPS_SHOP01".."SHOP32": three pictures of each shop kind (frames 1..3).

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
    # "TITLE_LOGO2" at (913, 623): the edition's own badge beside the game's name.
    return badge("TITLE/IMAGES/LOGO2", 180, 100, "Deluxe", "teal", 30, r=24)


def generate():
    out = []
    for button in TITLE_BUTTONS:
        out += title_button(*button)
    out += profiles_button() + maker_badge() + title_shops() + title_logo() + title_stars()
    out += title_shelf() + title_logo2()
    return out


# The partner badge ships as JPEG-2000, so that loader runs on real content: archive path of the
# PNG rendering -> the encoded item that replaces it.
ENCODED = {"TITLE/IMAGES/LOGO2/FRAME1.PNG": "TITLE/IMAGES/LOGO2/FRAME1.JP2"}
