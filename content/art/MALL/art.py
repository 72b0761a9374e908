"""Art of the mall map (MALL): both map screens, the eight areas with their highlights and
buttons, the host, the talk bubble, the menu and continue buttons and the money glyphs."""
from artkit import (AREA_H, AREA_W, PALETTE, area_block, button_set, frame_path, glyph_set,
                    host_set, item, light, plaque, rounded, speech_bubble, text)


AREA_POSITIONS = [(540, 229), (725, 185), (749, 354), (842, 532), (638, 612), (504, 451),
                  (248, 480), (369, 348)]
AREA_BUTTONS = [(583, 258), (718, 159), (751, 421), (842, 605), (642, 641), (549, 499),
                (243, 524), (369, 390)]
AREA_COLOURS = ["coral", "sun", "mint", "skydeep", "pink", "purple", "orange", "teal"]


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


def generate():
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
    out += glyph_set("MALL/IMAGES/NUMBERS", 40, "white", "ink")
    return out
