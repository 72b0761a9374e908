"""Art of the play screen (PLAY): its page, the four corner pieces of the map, the menu and
skip-tutorial buttons, and the feature pages: one picture per feature the career introduces
(frame = the feature's number) and the pages of the mall areas (102..108 the areas opening,
201..208 the second round, 150 the last page). Pages load one at a time when shown, so their
items load on demand (-IL)."""
import math
import textwrap

import mallkit as mk
import peoplekit as pk
from artkit import ArtItem, button_set, frame_path
from GAME import mall
from look import PALETTE, colour, light, plaque, rounded, star, svg, text
from MAPS import art as maps
from PEOPLE import art as people
from SHOPS import art as shops

INK = PALETTE["ink"]
PW, PH = mall.FEATURE_PAGE_W, mall.FEATURE_PAGE_H
PIC_Y = 180  # centre of a page's picture; the continue button sits at 377

# ---- pictures on the pages --------------------------------------------------------------------


def layer(name, body, x, y, scale):
    """A mall-kit layer (drawn in plot coordinates) placed with its map point at (x, y)."""
    return '<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, body)


def shop_picture(folder, x=PW / 2, y=PIC_Y - 8, scale=0.68, flair=None, tag="a", level=3):
    k = shops.kind(folder)
    parts = [mk.lot(), mk.walls(shops.wall_styles(folder)[2], pid="w" + tag),
             mk.floor(mall.floor_style(6), pid="f" + tag), mk.back_stock(k, level),
             mk.front_stock(k, level), mk.sign(k, 2 if level == 3 else level), mk.register()]
    if flair == "lights":
        parts.append(mk.lights(1))
    elif flair == "billboard":
        parts.append(mk.billboard(1))
    elif flair == "audio":
        parts.append(mk.audio(2))
    return layer("shop", "\n".join(parts), x, y, scale)


def person_picture(group, name, x, y, scale, facing=1):
    lk = people.look_of(group, name)
    return ('<g transform="translate(%g %g) scale(%g) translate(%g %g)">%s%s</g>'
            % (x, y, scale, -pk.PERSON_W / 2, -pk.PERSON_H / 2, pk.shadow(), pk.figure(lk, facing)))


def crowd(x, y, names, scale=1.6, spacing=34, facing=7):
    return "".join(person_picture("CUSTOMERS", n, x + (i - (len(names) - 1) / 2) * spacing, y,
                                  scale, facing) for i, n in enumerate(names))


def icon_picture(draw, x, y, scale):
    return '<g transform="translate(%g %g) scale(%g) translate(-20 -21)">%s</g>' % (
        x, y, scale, "\n".join(draw()))


def swatch_row(styles, y, pid):
    out = []
    for i, style in enumerate(styles):
        x = PW / 2 + (i - (len(styles) - 1) / 2) * 50
        out.append('<g transform="translate(%g %g) scale(1.3)">%s</g>'
                   % (x - 22, y - 22, mk.pattern_swatch(style, pid="%s%d" % (pid, i))))
    return "".join(out)


def bubble(x, y, label, fill="white"):
    return (plaque(x - 46, y - 22, 92, 40, colour(fill), r=16)
            + text(x, y - 2, label, 16, fill="ink"))


def tip_picture():
    # A light bulb: a bright idea.
    return ('<circle cx="252" cy="165" r="54" fill="%s" opacity="0.35"/>'
            '<path d="M252,118 a40,40 0 0 1 24,72 v14 h-48 v-14 a40,40 0 0 1 24,-72 z" fill="%s" '
            'stroke="%s" stroke-width="5"/>' % (PALETTE["sun"], light(PALETTE["sun"], 0.3), INK)
            + rounded(228, 208, 48, 12, 4, "#B9C2D3", stroke_width=4)
            + rounded(232, 222, 40, 12, 4, "#B9C2D3", stroke_width=4)
            + '<path d="M240,170 q12,-22 24,0" fill="none" stroke="%s" stroke-width="4"/>' % INK
            + '<ellipse cx="238" cy="140" rx="9" ry="14" fill="#FFF" opacity="0.6"/>')


def picture(desc):
    kind = desc[0]
    if kind == "shop":
        return shop_picture(desc[1])
    if kind == "flair":
        return shop_picture(desc[1], flair=desc[2])
    if kind == "staff":
        out = [shop_picture(desc[3], x=PW / 2 - 70, y=PIC_Y - 14, scale=0.6, level=2),
               person_picture(desc[1], desc[2], PW / 2 + 110, PIC_Y + 10, 2.6)]
        return "\n".join(out)
    if kind == "ad":
        return ('<g transform="translate(%g %g) scale(2.3) translate(-30 -24)">%s</g>'
                % (PW / 2 - 90, PIC_Y - 20, _inner(mall.ad_badge(*desc[1:])))
                + crowd(PW / 2 + 80, PIC_Y + 10, ["WOMAN3", "MAN5", "GIRL2", "BOY4"], 1.7, 40))
    if kind == "icon":
        draw = dict(mall.ICONS)[desc[1]]
        return (icon_picture(draw, PW / 2 - 80, PIC_Y - 40, 2.2)
                + person_picture(desc[2], desc[3], PW / 2 + 60, PIC_Y + 10, 2.4, desc[4]))
    if kind == "decor":
        return "\n".join([shop_picture("GIFTS", y=PIC_Y - 26, scale=0.6, level=desc[2]),
                          swatch_row(desc[1], PIC_Y + 66, "sw")])
    if kind == "people":
        return crowd(PW / 2, PIC_Y + 4, desc[1], 2.3, 70, 1)
    if kind == "event":
        return (shop_picture(desc[1], x=PW / 2 - 60, y=PIC_Y - 10, scale=0.6)
                + bubble(PW / 2 + 120, PIC_Y - 60, desc[2], desc[3])
                + person_picture("CUSTOMERS", desc[4], PW / 2 + 120, PIC_Y + 12, 2.3, 1))
    if kind == "super":
        sx, sy, scale = PW / 2, PIC_Y - 8, 0.68
        bx, by = sx - 84 * scale, sy - 76 * scale
        return (shop_picture("JEWELRY", sx, sy, scale, flair="lights")
                + '<g transform="translate(%g %g) scale(0.9) translate(-24 -24)">%s</g>'
                % (bx, by, _inner(mall.rating_badge(50)))
                + '<g transform="translate(%g %g) scale(0.9) translate(-32 -32)">%s</g>'
                % (bx, by, _inner(mall.super_badge())))
    if kind == "tip":
        return tip_picture()
    if kind == "area":
        return area_picture(desc[1])
    if kind == "finale":
        out = ['<circle cx="252" cy="178" r="86" fill="%s" opacity="0.35"/>' % PALETTE["sun"]]
        for i in range(9):
            a = math.radians(i * 40)
            out.append(star(252 + 110 * math.cos(a), 178 + 62 * math.sin(a), 14, 6,
                            ("sun", "pink", "mint", "sky")[i % 4], stroke_width=2.5))
        out.append(star(252, 176, 64, 28, "sun", stroke_width=5))
        out.append(text(252, 182, "75", 30, fill="white", stroke="ink", stroke_width=5))
        return "\n".join(out)
    raise ValueError("no picture kind %r" % kind)


def _inner(whole_svg):
    """The drawing inside a whole SVG document (defs kept)."""
    start = whole_svg.index(">", whole_svg.index("<svg")) + 1
    return whole_svg[start:whole_svg.rindex("</svg>")]


# The kinds that open in each area, in the order of the feature table's ids.
AREA_KINDS = [(0, 4), (4, 8), (8, 13), (13, 17), (17, 20), (20, 24), (24, 28), (28, 32)]


def area_scene(area):
    """The area as the player meets it: its floor, every plot, shops of the area's kinds on
    most of them and a few shoppers on the walkways."""
    first, last = AREA_KINDS[area - 1]
    folders = [k[0] for k in shops.KINDS[first:last]]
    parts = [_inner(maps.background(area))]
    on_top = []
    n = 0
    for r, (yl, yr, height, plots) in enumerate(maps.read_plots(area)):
        for c, (x, y) in enumerate(plots):
            parts.append(layer("lot", mk.lot(), x, y, 1))
            if (r + c) % 3 == 2:
                on_top.append(layer("empty", mk.for_rent(c + 4 * r + 1), x, y, 1))
                continue
            folder = folders[n % len(folders)]
            k = shops.kind(folder)
            level = 1 + (n + area) % 3
            parts.append(layer("shop", "\n".join([
                mk.walls(shops.wall_styles(folder)[(n + area) % 8], pid="w%d%d" % (r, c)),
                mk.floor(mall.floor_style((n * 7 + area * 3) % 40 + 1), pid="f%d%d" % (r, c)),
                mk.back_stock(k, level), mk.front_stock(k, level)]), x, y, 1))
            on_top.append(layer("sign", mk.sign(k, level), x, y, 1))
            on_top.append(layer("register", mk.register(), x, y, 1))
            on_top.append(person_picture("CASHIERS", ("MAN1", "WOMAN1")[n % 2], x + 70, y + 77, 1))
            on_top.append(person_picture("CUSTOMERS", "WOMAN%d" % (n + 3), x + 31, y + 98, 1, 5))
            n += 1
        for i in range(7):
            px = 60 + i * 150 + (area * 37) % 60
            py = yl + (yr - yl) * px / 1023.0 + (i * 17) % max(height - 1, 1)
            on_top.append(person_picture("CUSTOMERS", ("MAN%d", "GIRL%d", "WOMAN%d", "BOY%d")[i % 4]
                                         % (i + area), px, py, 1, 3 if i % 2 else 7))
    return "\n".join(parts + on_top)


def area_picture(area):
    # The area, small, in a rounded frame.
    w, h = 240, 180
    x, y = PW / 2 - w / 2, PIC_Y - h / 2
    return ('<defs><clipPath id="areaclip"><rect x="%g" y="%g" width="%d" height="%d" rx="16"/>'
            '</clipPath></defs><g clip-path="url(#areaclip)"><g transform="translate(%g %g) '
            'scale(%g)">%s</g></g>' % (x, y, w, h, x, y, w / 1024.0, area_scene(area))
            + rounded(x, y, w, h, 16, "none", stroke_width=5))


# ---- the features ---------------------------------------------------------------------------
# Number -> (title, text, picture). Shop kinds are introduced by their kind's name.

SHOP_FEATURES = {
    2: ("COFFEE", "Coffee by the cup and beans by the bag: a warm smell that draws a queue."),
    3: ("JUICE", "Fresh juice for thirsty shoppers. Cheap to run and always busy."),
    4: ("COOKIES", "Warm cookies straight from the oven. Nobody walks past without a look."),
    5: ("CANDY", "Sweets, lollipops and jars of treats: every mall needs one."),
    8: ("FABRICS", "Rolls of cloth in every colour for shoppers who like to make things."),
    9: ("MEDIA", "Films and shows to take home. A new shelf of favourites every week."),
    19: ("HATS", "Caps, top hats and everything between: a hat for every head."),
    20: ("FLOWERS", "Pots and bunches that brighten a room and a shopper's day."),
    23: ("PETS", "Fish, treats and toys for the pets waiting at home."),
    25: ("SPORTINGGOODS", "Balls and gear for every game in town."),
    28: ("KITCHEN", "Pots, pans and mugs for the cooks among your shoppers."),
    29: ("WATCHES", "Fine watches and clocks: small to sell, dear to buy."),
    30: ("KIDSCLOTHING", "Bright clothes for little shoppers, and their parents pay."),
    32: ("TOYS", "Teddies, blocks and model planes: the children will drag their parents in."),
    33: ("BABIES", "Bottles, bears and tiny clothes for the newest shoppers."),
    34: ("GADGETS", "Phones and clever gadgets that everyone wants this year."),
    36: ("FITNESS", "Weights and water bottles for shoppers who keep in shape."),
    37: ("MAGIC", "Wands, hats and tricks. Watch the money appear!"),
    38: ("MALECLOTHING", "Shirts and hats for the smart dresser."),
    39: ("HOUSEWARES", "Vases and lamps to make a house a home."),
    41: ("MUSIC", "Guitars and records for every taste in music."),
    42: ("CAMPING", "Tents and lanterns for a weekend under the stars."),
    43: ("HOBBY", "Model kits and paints for long, happy evenings."),
    44: ("FEMALECLOTHING", "Dresses and hats in the latest styles."),
    45: ("SURFANDSKI", "Boards for the waves and skis for the snow."),
    47: ("ANTIQUES", "Old clocks and vases with a story, at a price."),
    48: ("ELECTRONICS", "Televisions and players: the biggest price tags in the mall."),
    49: ("ARTGALLERY", "Paintings for the walls of your richest shoppers."),
    50: ("JEWELRY", "Rings and necklaces that sparkle in the shop window."),
    53: ("BOOKS", "Shelves of stories for shoppers who love to read."),
    55: ("GAMES", "Video games and controllers: a favourite with every age."),
    56: ("GIFTS", "Wrapped and ready: the shop for every birthday."),
}

FEATURES = {
    7: ("Stock up!", "Fill a shop's back shelves and its front table. Stocked shops sell more "
        "and rate higher.", ("decor", [], 3)),
    10: ("Hire a cashier", "A cashier rings up plain purchases on their own, so you don't have "
         "to click.", ("staff", "CASHIERS", "WOMAN1", "CANDY")),
    11: ("Hire an assistant", "An assistant handles purchases and gift wrapping on their own.",
         ("staff", "ASSISTANTS", "MAN1", "BOOKS")),
    12: ("Hire a manager", "A manager takes care of every sale, even payment by check, and keeps "
         "the stock fresh for longer.", ("staff", "MANAGERS", "WOMAN1", "HATS")),
    13: ("Hire an executive", "An executive serves every customer, even the angry ones, and "
         "gets your ads at half price.", ("staff", "EXECUTIVES", "MAN1", "JEWELRY")),
    14: ("Newspaper ads", "An advert in the paper sends a crowd of shoppers to one shop.",
          ("ad", "NEWS", "skydeep", mall.AD_BADGES[1][3])),
    15: ("Television ads", "The biggest advert of all: a flood of shoppers for your shop.",
          ("ad", "TV", "purple", mall.AD_BADGES[3][3])),
    16: ("Gift wrap", "Some shoppers want their present wrapped. Click them quickly to wrap it "
         "and earn a little extra.", ("event", "GIFTS", "Wrap it!", "sun", "WOMAN6")),
    18: ("Sales", "Half-price sales bring in a crowd of bargain hunters.",
         ("ad", "SALE", "coral", "")),
    22: ("Radio ads", "A radio spot sends a good crowd of shoppers your way.",
         ("ad", "RADIO", "mint", mall.AD_BADGES[2][3])),
    24: ("Find the shopper", "Now and then someone asks you to find a shopper in the crowd. "
         "Spot them and click them for a reward.",
         ("people", ["MAN7", "WOMAN9", "GIRL4", "MAN11"])),
    52: ("Lost sales", "A shopper who waits too long gives up and walks away. Keep your lines "
         "moving!", ("icon", "BROKENHEART", "CUSTOMERS", "WOMAN12", 3)),
    54: ("Paying by check", "Some shoppers pay by check. Click them to take it, or let a "
         "manager do it.", ("event", "ELECTRONICS", "Check!", "mint", "MAN14")),
    57: ("Angry shoppers", "An angry shopper needs calming down. Click them before they storm "
         "off.", ("icon", "ANGRY", "CUSTOMERS", "MAN9", 1)),
    58: ("Payroll", "Staff expect their wages. Pay them when they ask, or they lose heart.",
          ("event", "COFFEE", "Payday!", "sun", "MAN3")),
    59: ("Restock", "Deliveries arrive with new stock. Accept them to keep the shelves full.",
          ("event", "TOYS", "Delivery!", "sky", "BOY6")),
    60: ("Vacations", "Your staff need a holiday now and then. Let them go and they come back "
         "happy.", ("icon", "VACATION", "CASHIERS", "MAN2", 1)),
    61: ("Sick days", "A sick employee should stay at home for a while.",
         ("icon", "SICK", "ASSISTANTS", "WOMAN1", 1)),
    62: ("Conferences", "Send your staff to a conference: they come back with a better rating "
         "for the shop.", ("icon", "CONFERENCE", "MANAGERS", "MAN1", 1)),
    64: ("Big spenders", "Rich shoppers stroll by now and then. Click one and they shop till "
         "they drop!", ("people", ["MANSPENDER1", "WOMANSPENDER1"])),
    65: ("Sold out", "A display that sells out loses the shop rating. Restock in time!",
         ("event", "CANDY", "Sold out!", "coral", "GIRL5")),
    66: ("Super shops", "Top rating, full decor, full stock, all the flair and staff: the shop "
         "becomes a super shop and sells for more.", ("super",)),
    68: ("Sandbox", "The sandbox is open! Build the mall of your dreams without goals or "
         "timers.", ("area", 6)),
    74: ("Lights", "Strings of lights make a shop shine and lift its rating.",
         ("flair", "MAGIC", "lights")),
    75: ("Billboard", "A billboard by the door catches the eye of every passer-by.",
          ("flair", "TOYS", "billboard")),
    76: ("Music", "Music in the shop keeps shoppers in a good mood.",
         ("flair", "MUSIC", "audio")),
}
TIPS = {
    69: ("Mix your shops", "Different kinds of shop draw different shoppers. A mix keeps the "
         "whole mall busy."),
    70: ("Keep stocked", "Full shelves sell more and keep the rating up."),
    71: ("Staff pay off", "A good employee handles sales while you look after the rest."),
    72: ("Time your ads", "Advertise when a shop is stocked and staffed for the crowd."),
    73: ("Aim for super", "Super shops sell for more. Decorate, stock and staff your best "
         "shops fully."),
    77: ("Watch the clock", "Finish the goals early for a bigger bonus."),
}


def feature_pages():
    pages = {}
    for n, (folder, line) in SHOP_FEATURES.items():
        pages[n] = ("New shop: " + shops.kind(folder)[0], line, ("shop", folder))
    for n, page in FEATURES.items():
        pages[n] = page
    for n, (title, line) in TIPS.items():
        pages[n] = ("Tip: " + title, line, ("tip",))
    return pages


AREA_LINES = {
    102: "The mall grows! More plots and richer shoppers are waiting.",
    150: "You have built the finest mall in the land. Well done!",
}


def area_pages():
    pages = {}
    for area in range(2, 9):
        name = maps.AREAS[area - 1][0]
        pages[100 + area] = ("New area: " + name, AREA_LINES.get(100 + area, "The %s opens its "
                             "doors: new plots, new shops and new shoppers." % name),
                             ("area", area))
    for area in range(1, 9):
        name = maps.AREAS[area - 1][0]
        pages[200 + area] = ("Back to the " + name, "The shoppers want more! New goals wait for you "
                             "in the %s." % name, ("area", area))
    pages[150] = ("Career complete!", AREA_LINES[150], ("finale",))
    return pages


def page_svg(title, line, desc, accent):
    lines = textwrap.wrap(line, 46)
    if len(lines) > 3:
        raise ValueError("the text of page %r needs %d lines; 3 fit" % (title, len(lines)))
    body = [mall.feature_page_frame(title, accent), picture(desc)]
    # The text sits between the picture and the continue button (353..401).
    y0 = 306 - (len(lines) - 1) * 10.5
    body.append(rounded(34, 270, PW - 68, 72, 16, PALETTE["cream"], stroke_width=0))
    for i, ln in enumerate(lines):
        body.append(text(PW / 2, y0 + i * 21, ln, 17, fill="slate", weight="normal"))
    return svg(PW, PH, "\n".join(body))


def page_item(frame, svg_text):
    return ArtItem("PLAY/IMAGES/FEATURES/FRAME%d-IL.PNG" % frame, svg_text, PW, PH, None)


# ---- the play screen's own pieces -----------------------------------------------------------


def corner(n):
    """Map corners at (7, 38), (1017, 38), (1017, 739), (7, 739): the map's edge rounded off
    against the bars."""
    body = ('<path d="M0,0 H14 V5 H13 A9,9 0 0 0 5,13 V14 H0 Z" fill="%s"/>'
            '<path d="M13,5 A9,9 0 0 0 5,13" fill="none" stroke="#FFF" stroke-width="1.5" '
            'opacity="0.5"/>' % INK)
    flip = {1: "", 2: "translate(14 0) scale(-1 1)", 3: "translate(14 14) scale(-1 -1)",
            4: "translate(0 14) scale(1 -1)"}[n]
    return svg(14, 14, '<g transform="%s">%s</g>' % (flip, body))


def play_page():
    """The play screen's page under the area's floor: the mall's tiled floor between the bars'
    bands, with the game's name in the middle, seen only before an area is drawn."""
    w, h = 1024, 768
    floor = "#F6EBD6"
    body = ['<defs><pattern id="tiles" patternUnits="userSpaceOnUse" width="64" height="64">'
            '<rect width="64" height="64" fill="%s"/><rect width="32" height="32" fill="%s"/>'
            '<rect x="32" y="32" width="32" height="32" fill="%s"/></pattern></defs>'
            % (floor, light(PALETTE["sun"], 0.75), light(PALETTE["sun"], 0.75)),
            '<rect width="%d" height="%d" fill="url(#tiles)"/>' % (w, h),
            '<ellipse cx="512" cy="390" rx="300" ry="120" fill="#FFF" opacity="0.55"/>',
            text(512, 376, "Vendaro!", 84, fill="coral", stroke="ink", stroke_width=10),
            text(512, 450, "opening the mall...", 24, fill="slate"),
            star(268, 330, 26, 11, "sun", stroke_width=3), star(756, 330, 26, 11, "pink",
                                                               stroke_width=3)]
    for y0, band in ((0, 36), (740, 28)):
        body.append('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (y0, w, band, INK))
        body.append('<rect y="%d" width="%d" height="4" fill="#FFF" opacity="0.18"/>'
                    % (y0 + 2, w))
    return svg(w, h, "\n".join(body))


def generate():
    out = [ArtItem(frame_path("PLAY/IMAGES/CORNERS", n), corner(n), 14, 14, None)
           for n in range(1, 5)]
    out.append(ArtItem("PLAY/SCREENS/PLAY.PNG", play_page(), 1024, 768, None))
    out += button_set("PLAY/IMAGES/BUTTONS/MENU", 72, 26, "Menu", "skydeep", 13)
    out += button_set("PLAY/IMAGES/BUTTONS/SKIPTUTORIAL", 190, 30, "Skip tutorial", "orange", 14)
    accents = ["purple", "skydeep", "coral", "leaf", "orange", "teal", "pink"]
    for n, (title, line, desc) in sorted(feature_pages().items()):
        accent = "skydeep" if desc[0] in ("shop",) else accents[n % len(accents)]
        out.append(page_item(n, page_svg(title, line, desc, accent)))
    for n, (title, line, desc) in sorted(area_pages().items()):
        out.append(page_item(n, page_svg(title, line, desc, "sun" if n == 150 else "mint")))
    return out
