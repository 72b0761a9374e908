"""Machinery of the generated art: the item record and the drawing kit the screens share.

Each screen's pictures come from content/art/<SCREEN>/art.py, which holds that screen's tables
and draws them with this kit: buttons, panes, plaques, number glyphs, the host, speech bubbles,
shop pictures and mall areas. Image-set frames are named FRAME<n> (the frame number is the only
run of digits in an item name); backgrounds of a state's SCREENS folder keep the page's own name.
"""
import collections

from look import PALETTE, colour, dark, light, plaque, rounded, star, svg, text  # noqa: F401

# source: the file that made the item, for messages; the content build fills it in.
ArtItem = collections.namedtuple("ArtItem", "rel svg width height source")


def frame_path(folder, frame):
    return "%s/FRAME%d.PNG" % (folder, frame)


def item(rel, width, height, body, defs="", source=None):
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


# ---- dialog panes -----------------------------------------------------------------------------
# Frame 0 is the clean pane, frame 1 its working copy (same size, drawn over at run time).


def pane_body(w, h, accent, title=None, header_band=True, extra="", foot=80):
    """A dialog pane: paper with a header band and a cream inner band that ends foot pixels
    above the bottom (the dialog buttons' row sits in that foot)."""
    parts = [plaque(6, 6, w - 12, h - 14, PALETTE["paper"], r=28, band=False, stroke_width=4)]
    if header_band:
        parts.append('<rect x="18" y="16" width="%d" height="70" rx="20" fill="%s" '
                     'opacity="0.9"/>' % (w - 36, colour(accent)))
        parts.append('<rect x="24" y="20" width="%d" height="24" rx="12" fill="#FFF" '
                     'opacity="0.28"/>' % (w - 48))
    parts.append('<rect x="20" y="%d" width="%d" height="%d" rx="18" fill="%s"/>'
                 % (104 if header_band else 20, w - 40, h - foot - (104 if header_band else 20),
                    PALETTE["cream"]))
    if title:
        parts.append(text(w / 2, 51, title, 30, fill="white", stroke="ink", stroke_width=5))
    parts.append(extra)
    return "\n".join(parts)


def pane_set(folder, w, h, accent, title=None, header_band=True, extra="", frames=(0, 1), foot=80):
    body = pane_body(w, h, accent, title, header_band, extra, foot)
    return [item(frame_path(folder, f), w, h, body) for f in frames]


def badge(folder, w, h, label, fill, size=None, ink="white", r=None):
    """A one-frame label plaque: the picture is frame 1 of the set in folder."""
    size = h * 0.38 if size is None else size
    body = [plaque(4, 4, w - 8, h - 12, colour(fill), r=(h - 12) / 2 if r is None else r),
            text(w / 2, (h - 8) / 2, label, size, fill=ink, stroke="ink",
                 stroke_width=size * 0.16)]
    return [item(frame_path(folder, 1), w, h, "\n".join(body))]


# ---- number glyph sets ------------------------------------------------------------------------

GLYPHS = [str(d) for d in range(10)] + ["$", ",", "$"]


def glyph_set(folder, h, fill, edge, glyphs=None):
    """One number glyph set: frames 0-9 digits, 10 the currency sign after a number, 11 ",",
    12 the sign before (or the glyphs given); h is the height, fill and edge the glyphs'
    colours."""
    out = []
    size = h * 0.78
    for frame, glyph in enumerate(glyphs or GLYPHS):
        # Digits share one width so right-aligned numbers line up; "," is narrow.
        w = round(h * (0.36 if glyph == "," else 0.66))
        body = text(w / 2, h / 2 - (0 if glyph != "," else -h * 0.12), glyph, size,
                    fill=fill, stroke=edge, stroke_width=max(h * 0.13, 2.5))
        out.append(item(frame_path(folder, frame), w, h, body))
    return out


# ---- shop pictures ----------------------------------------------------------------------------
# A shop of a kind (name, colour, symbol) in one of three variants: open, starred, on sale.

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


# ---- the host ---------------------------------------------------------------------------------
# One friendly shop-keeper drawn at any size; frame 2 of a host set holds only the closed
# eyelids, drawn over frame 1 at the same place to blink.


HOST_POSES = (0, 1, 2)  # 0 waving, 1 looking aside (to his right), 2 happy, both arms up


def host_body(w, h, blink=False, full=True, pose=0):
    """The host centred in a w x h picture; full shows the legs as well. The pose changes his
    arms, eyes and smile; blink gives only the closed eyelids of that pose."""
    u = w / 28.0  # drawing unit
    cx = w / 2
    head_cy = h * (0.2 if full else 0.42)
    head_r = 6 * u
    eye_y, eye_dx = head_cy - 0.3 * u, 2.2 * u
    look = 0.8 * u if pose == 1 else 0.0  # the eyes turned aside
    if blink:
        lids = ['<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" '
                'stroke-width="%.1f" stroke-linecap="round"/>'
                % (cx + sx * eye_dx + look - 1.1 * u, eye_y, 1.1 * u, 1.0 * u, 2.2 * u,
                   PALETTE["ink"], 0.55 * u) for sx in (-1, 1)]
        skin = ['<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F6C9A0"/>'
                % (cx + sx * eye_dx + look, eye_y, 1.2 * u) for sx in (-1, 1)]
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
    for sx in (-1, 1):  # arms: waving a little, both down, or both up
        up = sx > 0 if pose == 0 else pose == 2
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx + sx * 5.5 * u, body_top + 2 * u, sx * 4 * u, 3 * u, sx * 6.5 * u,
                        (-4 if up else 7) * u, ink, 3.4 * u))
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx + sx * 5.5 * u, body_top + 2 * u, sx * 4 * u, 3 * u, sx * 6.5 * u,
                        (-4 if up else 7) * u, PALETTE["coral"], 2.5 * u))
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#F6C9A0" stroke="%s" '
                     'stroke-width="%.1f"/>' % (cx + sx * 12 * u, body_top + (-2 if up else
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
                     % (cx + sx * eye_dx + look, eye_y, 0.7 * u, 1.0 * u, ink))
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.45"/>'
                     % (cx + sx * 3.4 * u, head_cy + 1.9 * u, 1.0 * u, PALETTE["pink"]))
    if pose == 2:  # a wide open smile
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0 z" fill="%s" stroke="%s" '
                     'stroke-width="%.1f" stroke-linejoin="round"/>'
                     % (cx - 2.4 * u, head_cy + 2.2 * u, 2.4 * u, 3.2 * u, 4.8 * u,
                        PALETTE["coral"], ink, 0.5 * u))
    else:
        parts.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round"/>'
                     % (cx - 2 * u + look * 0.5, head_cy + 2.4 * u, 2 * u, 2 * u, 4 * u, ink,
                        0.5 * u))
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


# ---- mall areas -------------------------------------------------------------------------------
# An area block of the mall map in a colour.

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
