"""Art of the play screen's speakers (GAME/IMAGES/TALKERS and the other bubbles): the host in his
three poses on both sides with his closed eyelids for blinking, the speech bubbles of every size
and kind, and the bubbles' close and continue buttons.

A bubble picture's frame 0 is the clean bubble and frame 1 the working copy the game writes the
text into; the text rectangle of each size (from the bubbles' code) lies inside the bubble's
body, and the tail points at the speaker: the host in the top corners, the portrait in the lower
left corner, the phone's caller above to the left."""
from artkit import HOST_POSES, frame_path, host_body, item, state_fill
from look import PALETTE, light, rounded, text

INK = PALETTE["ink"]
G = "GAME/IMAGES/"
HOST_W, HOST_H = 200, 214


# ---- the host -------------------------------------------------------------------------------


def host():
    out = []
    for side, mirror in (("LEFT", False), ("RIGHT", True)):
        for pose in HOST_POSES:
            for folder, blink in (("", False), ("/BLINKS", True)):
                body = host_body(HOST_W, HOST_H, blink=blink, full=False, pose=pose)
                if mirror:
                    # The host on the right faces left, towards his bubble.
                    body = '<g transform="translate(%d,0) scale(-1,1)">%s</g>' % (HOST_W, body)
                out.append(item(frame_path(G + "TALKERS/HOST/" + side + folder, pose), HOST_W,
                                HOST_H, body))
    return out


# ---- bubbles --------------------------------------------------------------------------------


def bubble(w, h, body, tail, fill="white", radius=24):
    """A bubble of w x h: body (left, top, right, bottom) and a tail ((base x, base y0, base y1)
    on the body's edge, tip) or None."""
    l, t, r, b = body
    parts = ['<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000" opacity="0.18"/>'
             % (l + 1, t + 3, r - l, b - t, radius)]
    if tail:
        (bx, by0, by1), (tx, ty) = tail
        path = "M%g,%g L%g,%g L%g,%g Z" % (bx, by0, tx, ty, bx, by1)
        parts.append('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                     % (path, fill, INK))
    parts.append(rounded(l, t, r - l, b - t, radius, fill, stroke_width=4))
    if tail:
        # The tail's join is covered so it flows out of the body.
        (bx, by0, by1), (tx, ty) = tail
        inward = 5 if bx <= l + 1 else -5
        parts.append('<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s"/>'
                     % (bx + inward, by0 + 2, tx + (bx - tx) * 0.25, ty + (by0 - ty) * 0.25,
                        bx + inward, by1 - 2, fill))
    return "\n".join(parts)


def bubble_set(folder, w, h, body, tail, fill="white", radius=24):
    picture = bubble(w, h, body, tail, fill, radius)
    return [item(frame_path(folder, f), w, h, picture) for f in (0, 1)]


# Text rectangles of the bubbles, by size.
LEFT_RECTS = {"SMALL": (55, 16, 246, 86), "MEDIUM": (55, 16, 300, 86), "LARGE": (55, 16, 355, 86),
              "JUMBO": (55, 6, 374, 95)}
RIGHT_RECTS = {"SMALL": (134, 16, 327, 86), "MEDIUM": (81, 16, 327, 86), "LARGE": (26, 16, 327, 86),
               "JUMBO": (6, 6, 327, 95)}
CORNER_RECTS = {"SMALL": (64, 7, 253, 78), "MEDIUM": (64, 7, 307, 78), "LARGE": (64, 7, 362, 78)}
PHONE_RECTS = {"SMALL": (103, 103, 449, 274), "MEDIUM": (63, 54, 449, 274)}
GOAL_TIPS = 5  # a level has at most five goals, each with its tip bubble


def talker_bubbles():
    out = []
    for size, (l, t, r, b) in LEFT_RECTS.items():
        top, bottom = (1, 100) if size == "JUMBO" else (6, 96)
        out += bubble_set(G + "TALKERS/BUBBLES/LEFT/" + size, 390, 102, (40, top, r + 12, bottom),
                          ((40, 26, 50), (4, 14)))
    for size, (l, t, r, b) in RIGHT_RECTS.items():
        top, bottom = (1, 100) if size == "JUMBO" else (6, 96)
        out += bubble_set(G + "TALKERS/BUBBLES/RIGHT/" + size, 360, 102,
                          (max(l - 12, 2), top, 341, bottom), ((341, 26, 50), (356, 14)))
    return out


def other_bubbles():
    out = []
    for size, (l, t, r, b) in CORNER_RECTS.items():
        out += bubble_set(G + "CORNER/BUBBLES/" + size, 376, 86, (52, 1, r + 12, 84),
                          ((52, 40, 62), (4, 66)), radius=22)
    for size, (l, t, r, b) in PHONE_RECTS.items():
        out += bubble_set(G + "PHONE/BUBBLES/" + size, 460, 284, (l - 12, t - 12, 458, 282),
                          ((l - 12, t + 10, t + 44), (4, t - 30)), radius=28)
    out += bubble_set(G + "WALDO/BUBBLE", 330, 62, (36, 1, 328, 60), ((36, 22, 44), (2, 48)),
                      radius=18)
    # A goal tip rises from behind its panel by its lines' height and two more: the picture is
    # taller than the body, so that its centre (the hot spot) puts the risen text just above the
    # panel's top edge and the body's foot behind the panel.
    for n in range(GOAL_TIPS):
        out += bubble_set(G + "GOALS/TIPS/BUBBLES/TIP%d" % n, 120, 160, (1, 1, 119, 104), None,
                          fill=light(PALETTE["sun"], 0.7), radius=14)
    return out


# ---- the bubbles' buttons -------------------------------------------------------------------


def small_button(folder, w, h, glyph, base, size):
    out = []
    for state in (1, 2, 3, 4):
        dy = 2 if state == 2 else 0
        parts = []
        if state != 2:
            parts.append('<rect x="3" y="5" width="%d" height="%d" rx="%g" fill="#000" '
                         'opacity="0.22"/>' % (w - 5, h - 6, (h - 6) / 2))
        parts.append(rounded(2, 2 + dy, w - 5, h - 6, (h - 6) / 2, state_fill(base, state),
                             stroke_width=2.5))
        if state == 4:
            parts.append(rounded(1, 1, w - 3, h - 4, (h - 4) / 2, "none", stroke="sun",
                                 stroke_width=2.5))
        ink = "white" if state != 3 else light(INK, 0.45)
        parts.append(text((w - 1) / 2, (h - 4) / 2 + dy, glyph, size, fill=ink, stroke="ink",
                          stroke_width=2.5))
        out.append(item(frame_path(folder, state), w, h, "\n".join(parts)))
    return out


def bubble_buttons():
    return (small_button(G + "BUTTONS/BUBBLES/CLOSE", 28, 28, "\u2715", "coral", 12)
            + small_button(G + "BUTTONS/BUBBLES/CONTINUE", 76, 28, "Next \u25b6", "mint", 12))


def generate():
    return host() + talker_bubbles() + other_bubbles() + bubble_buttons()
