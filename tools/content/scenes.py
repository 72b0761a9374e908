"""Play screens put together from the assembled archive's pictures for the contact sheet: each
mall area with its plots, shops, staff and shoppers where the game draws them (layers pasted
into the plot pictures, sprites in the game's depth order), the 32 shop fronts side by side,
and every person type in a line-up. Pieces are (archive path, centre x, centre y); texts are
(x, y, size, text)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "content", "art"))
import mallkit as mk  # noqa: E402
from MAPS import art as maps  # noqa: E402
from PEOPLE import art as people  # noqa: E402
from PLAY.art import AREA_KINDS  # noqa: E402
from SHOPS import art as shops  # noqa: E402


def at_layer(rel, layer, x, y):
    w, h, left, top = mk.LAYERS[layer]
    return (rel, x + left + w // 2, y + top + h // 2)


def shop_layers(folder, x, y, walls, floor, back, front):
    """The layers the game pastes into a plot picture, in its order: lot, walls, floor, back
    and front stock. Walls 1..8 are the kind's own, the rest shared."""
    root = "SHOPS/%s" % folder
    walls_rel = ("%s/WALLS/FRAME%d.PNG" % (root, walls) if 1 <= walls <= 8 else
                 "GAME/IMAGES/SHOPS/WALLS/FRAME%d.PNG" % walls)
    out = [at_layer("GAME/IMAGES/PLOTS/CLEAN/FRAME0.PNG", "clean", x, y),
           at_layer(walls_rel, "walls", x, y),
           at_layer("GAME/IMAGES/SHOPS/FLOORS/FRAME%d.PNG" % floor, "floor", x, y)]
    if back:
        out.append(at_layer("%s/INVENTORYBACK/FRAME%d.PNG" % (root, back), "stock", x, y))
    if front:
        out.append(at_layer("%s/INVENTORYFRONT/FRAME%d.PNG" % (root, front), "stock", x, y))
    return out


def person(group, name, facing, x, y):
    """A person and its shadow as sprites: (depth, piece)."""
    rel = "PEOPLE/%s/%s/FRAME%d.PNG" % (group, name, facing)
    return [(-1, ("GAME/IMAGES/PEOPLE/SHADOWS/FRAME0.PNG", x, y - 1)),
            (y * 1024 + x, (rel, x, y))]


def customers():
    return [t for g, t in people.read_types() if g == "CUSTOMERS" and "SPENDER" not in t]


def play_area(root, area):
    """An area in full swing: most plots with a shop of the area's kinds at mixed levels of
    decor and stock, their badges and flair, cashiers and queues, shoppers on the walkways,
    one plot for rent and, in the first area, a locked one."""
    first, last = AREA_KINDS[area - 1]
    folders = [k[0] for k in shops.KINDS[first:last]]
    rows = maps.read_plots(area, os.path.join(root, "MAPS", "PLOTS"))
    walkers = customers()
    background = [("MAPS/BACKGROUNDS/BACKGROUND%02d.PNG" % area, 512, 384)]
    plots, sprites = [], []
    n = 0
    for r, (yl, yr, height, row) in enumerate(rows):
        for c, (x, y) in enumerate(row):
            number = c + 4 * r + 1
            if (area == 1 and c == 0) or (r + c + area) % 4 == 3:
                plots.append(at_layer("GAME/IMAGES/PLOTS/CLEAN/FRAME0.PNG", "clean", x, y))
                if area == 1 and c == 0:
                    sprites.append((y * 1024 + x + 92193,
                                    at_layer("GAME/IMAGES/SHOPS/LOCKED/FRAME1.PNG", "marker", x, y)))
                else:
                    sprites.append((y * 1024 + x + 92192,
                                    at_layer("GAME/IMAGES/SHOPS/EMPTY/FRAME%d.PNG" % number,
                                             "marker", x, y)))
                continue
            folder = folders[n % len(folders)]
            level = 1 + (n + area) % 3
            walls = (1 + (n * 3 + area) % 8) if n % 2 == 0 else 9 + (n * 5 + area) % 32
            sold_out = n % 6 == 5
            plots += shop_layers(folder, x, y, walls, 1 + (n * 7 + area) % 40, level,
                                 0 if sold_out else 1 + (level + n) % 3)
            if sold_out:
                sprites.append((y * 1024 + x + 1, ("GAME/IMAGES/EVENTS/RESTOCK/SIGN/FRAME1.PNG",
                                                   x - 50, y)))
            sprites.append((y * 1024 + x - 76800,
                            at_layer("SHOPS/%s/SIGNS/FRAME%d.PNG" % (folder, level), "sign", x, y)))
            sprites.append((y * 1024 + x + 90144,
                            at_layer("GAME/IMAGES/SHOPS/REGISTERS/FRAME0.PNG", "register", x, y)))
            rating = min(50, 8 + n * 9 + area * 3)
            sprites.append(((y - 76) * 1024 + x - 84,
                            at_layer("GAME/IMAGES/SHOPS/RATING/FRAME%d.PNG" % rating, "rating",
                                     x, y)))
            if rating == 50 or n % 5 == 4:
                sprites.append(((y - 76) * 1024 + x - 83,
                                at_layer("GAME/IMAGES/SHOPS/SUPER/FRAME1.PNG", "super", x, y)))
            if n % 3 == 1:
                ax = 120 if x + 120 <= 974 else 98
                sprites.append((y * 1024 + x + 3, ("GAME/IMAGES/SHOPS/ADS/FRAME%d.PNG"
                                                   % (1 + n % 4), x + ax, y - 80)))
            flair = n % 4
            if flair == 1:
                sprites.append((y * 1024 + x, at_layer("GAME/IMAGES/SHOPS/LIGHTS/FRAME1.PNG",
                                                       "lights", x, y)))
            elif flair == 2:
                sprites.append(((y + 80) * 1024 + x + 95,
                                at_layer("GAME/IMAGES/SHOPS/BILLBOARD/FRAME2.PNG", "billboard",
                                         x, y)))
            elif flair == 3:
                sprites.append((y * 1024 + x - 69594,
                                at_layer("GAME/IMAGES/SHOPS/AUDIO/FRAME2.PNG", "audio", x, y)))
            staff = [("CASHIERS", "MAN1"), ("CASHIERS", "WOMAN1"), ("ASSISTANTS", "WOMAN1"),
                     ("MANAGERS", "MAN1"), ("EXECUTIVES", "WOMAN1"), ("CASHIERS", "WOMAN2")]
            g, t = staff[(n + area) % len(staff)]
            sprites += person(g, t, (1, 2, 8)[n % 3], x + 70, y + 77)
            # The line: one at the register with its back to us, the rest facing it.
            spots = [(x + 31, y + 98, 5), (x - 2, y + 94, 7)] + [
                (x - 24 - 24 * i, y + 87 - 4 * i, 7) for i in range(4)]
            for i, (px, py, f) in enumerate(spots[:1 + (n + area) % 5]):
                sprites += person("CUSTOMERS", walkers[(n * 7 + i * 3 + area) % len(walkers)], f,
                                  px, py)
            n += 1
        for i in range(9):
            px = 40 + i * 115 + (area * 29 + r * 50) % 70
            py = yl + (yr - yl) * px / 1023.0 + (i * 23 + area * 7) % max(height - 1, 1)
            name = walkers[(i * 11 + area * 5 + r * 3) % len(walkers)]
            if i == 4 and area % 2 == 0:
                name = "MANSPENDER1" if r == 0 else "WOMANSPENDER1"
            sprites += person("CUSTOMERS", name, 3 if (i + r) % 2 else 7, px, py)
    sprites.sort(key=lambda s: s[0])
    frame = [("PLAY/IMAGES/CORNERS/FRAME1.PNG", 7, 38), ("PLAY/IMAGES/CORNERS/FRAME2.PNG", 1017, 38),
             ("PLAY/IMAGES/CORNERS/FRAME3.PNG", 1017, 739), ("PLAY/IMAGES/CORNERS/FRAME4.PNG", 7, 739),
             ("PLAY/IMAGES/BUTTONS/MENU/FRAME1.PNG", 985, 749),
             ("GAME/IMAGES/BUTTONS/PLAYMINIMIZE/FRAME1.PNG", 1008, 6),
             ("GAME/IMAGES/BUTTONS/PLAYCLOSE/FRAME1.PNG", 1019, 6)]
    return background + plots + [p for _, p in sprites] + frame


def shop_fronts():
    """The 32 kinds fully decorated and stocked, 8 to a row; returns the page size, the
    pieces and the labels."""
    pieces, texts = [], []
    for i, (folder, label, *_) in enumerate(shops.KINDS):
        col, row = i % 8, i // 8
        x, y = 140 + col * 250, 140 + row * 300
        pieces += shop_layers(folder, x, y, 1 + i % 8, 1 + (i * 3) % 40, 3, 3)
        pieces.append(at_layer("SHOPS/%s/SIGNS/FRAME%d.PNG" % (folder, 3 - i % 4), "sign", x, y))
        pieces.append(("PEOPLE/CASHIERS/%s/FRAME1.PNG" % ("MAN1", "WOMAN1")[i % 2], x + 70, y + 77))
        pieces.append(at_layer("GAME/IMAGES/SHOPS/REGISTERS/FRAME0.PNG", "register", x, y))
        texts.append((x, y + 150, 15, folder))
    return (2040, 1240), pieces, texts


def line_up():
    """Every person type in its six facings, six types to a row."""
    pieces, texts = [], []
    for i, (group, name) in enumerate(people.read_types()):
        col, row = i % 6, i // 6
        x0, y = 20 + col * 300, 50 + row * 96
        for j, f in enumerate((1, 2, 8, 3, 7, 5)):
            x = x0 + 20 + j * 44
            pieces.append(("GAME/IMAGES/PEOPLE/SHADOWS/FRAME0.PNG", x, y - 1))
            pieces.append(("PEOPLE/%s/%s/FRAME%d.PNG" % (group, name, f), x, y))
        texts.append((x0 + 130, y + 40, 11, "%s %s" % (group, name)))
    rows = (len(people.read_types()) + 5) // 6
    return (1820, 40 + rows * 96), pieces, texts
