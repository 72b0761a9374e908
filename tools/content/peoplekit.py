"""Drawing kit of the mall's people: one small figure drawn from a look (body, skin, hair,
clothes, extras) in each facing the game shows.

A person's picture is PERSON_W x PERSON_H with the feet near the bottom; its centre is the
person's point on the map. Facings: 1 front, 2 and 8 turned aside (three-quarter views to the
left and right), 3 walking left, 5 the back (at the register), 7 walking right; the walking
facings are drawn mid-stride, the others standing. 7 and 8 are 3 and 2 mirrored.
"""
import collections

from look import PALETTE, colour, dark, light, star

INK = PALETTE["ink"]
PERSON_W, PERSON_H = 40, 64
FEET_Y = 60          # where the soles stand in the picture
FACINGS = (1, 2, 3, 5, 7, 8)
SW = 1.8             # outline width

# A look: kid (bool), skin, hair colour, hair style, top colour, top style, legs colour,
# legs style, shoes colour and extras (a tuple of names: "glasses", "shades", "cap", "tophat",
# "sunhat", "bow", "apron", "vest", "tie", "gold", "bags", "badge", "bag", "beard").
Look = collections.namedtuple("Look", "kid skin hair hairstyle top topstyle legs legstyle shoes "
                                      "extras accent")

HAIRSTYLES = ("short", "crop", "spiky", "curly", "bald", "long", "bob", "bun", "ponytail",
              "pigtails")


class Frame:
    """Body measures of an adult or a child in the picture."""

    def __init__(self, kid):
        cx = PERSON_W / 2
        self.cx = cx
        if kid:
            self.head_cy, self.head_r = 27.0, 6.6
            self.top, self.waist, self.hip = 34.0, 44.0, 47.0
            self.torso_w, self.leg_w, self.arm_w = 14.0, 5.6, 4.2
        else:
            self.head_cy, self.head_r = 11.5, 7.0
            self.top, self.waist, self.hip = 20.5, 36.0, 40.0
            self.torso_w, self.leg_w, self.arm_w = 18.0, 6.6, 5.0
        self.feet = FEET_Y


def _c(name):
    return colour(name)


def _limb(a, b, fill, width):
    """A rounded limb from a to b: an ink stroke under a coloured one."""
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f" '
            'stroke-linecap="round"/><line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
            'stroke-width="%.1f" stroke-linecap="round"/>'
            % (a[0], a[1], b[0], b[1], INK, width + 2 * SW, a[0], a[1], b[0], b[1], _c(fill),
               width))


def _circle(x, y, r, fill, sw=SW):
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y, r, _c(fill), INK, sw))


def _ellipse(x, y, rx, ry, fill, sw=SW, extra=""):
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
            'stroke-width="%.1f" %s/>' % (x, y, rx, ry, _c(fill), INK, sw, extra))


def _path(d, fill, sw=SW, extra=""):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" %s/>'
            % (d, _c(fill) if fill != "none" else "none", INK, sw, extra))


# ---- parts ----------------------------------------------------------------------------------


def legs(fr, look, view):
    """Legs and shoes; view is "front", "side" (walking left) or "back"."""
    out = []
    leg_fill = look.legs
    skin = look.skin
    bare_from = None  # legs below a skirt or shorts show skin
    if look.legstyle in ("skirt", "dress"):
        bare_from = fr.hip + 5
    elif look.legstyle == "shorts":
        bare_from = fr.hip + (6 if not look.kid else 4)
    if view == "side":
        hip = (fr.cx, fr.hip - 2)
        front_foot, back_foot = (fr.cx - 6, fr.feet - 2.5), (fr.cx + 6, fr.feet - 2.5)
        for foot in (back_foot, front_foot):
            fill = leg_fill if bare_from is None else skin
            out.append(_limb(hip, foot, fill, fr.leg_w - 0.6))
            if bare_from is not None and look.legstyle == "shorts":
                mid = (hip[0] + (foot[0] - hip[0]) * 0.35, hip[1] + (foot[1] - hip[1]) * 0.35)
                out.append(_limb(hip, mid, leg_fill, fr.leg_w))
            out.append(_ellipse(foot[0] - 1.5, foot[1] + 0.5, 4.2, 2.4, look.shoes))
        return "".join(out)
    gap = 1.0
    for sx in (-1, 1):
        x = fr.cx + sx * (gap / 2 + fr.leg_w / 2)
        top = fr.hip - 3
        fill = leg_fill if bare_from is None else skin
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2.5" fill="%s" '
                   'stroke="%s" stroke-width="%.1f"/>' % (x - fr.leg_w / 2, top, fr.leg_w,
                                                          fr.feet - top - 1, _c(fill), INK, SW))
        if look.legstyle == "shorts":
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s" '
                       'stroke="%s" stroke-width="%.1f"/>' % (x - fr.leg_w / 2 - 0.5, top,
                                                              fr.leg_w + 1, bare_from - top,
                                                              _c(leg_fill), INK, SW))
        if view == "back":
            out.append(_ellipse(x, fr.feet - 0.8, 3.6, 2.2, look.shoes))
        else:
            out.append(_ellipse(x + sx * 0.8, fr.feet - 0.5, 4.2, 2.4, look.shoes))
    return "".join(out)


def skirt(fr, look, view):
    if look.legstyle not in ("skirt", "dress"):
        return ""
    w = fr.torso_w
    flare = 4 if view != "side" else 2.5
    if view == "side":
        w = fr.torso_w * 0.72
    x0 = fr.cx - w / 2
    bottom = fr.hip + 6
    return _path("M%.1f,%.1f h%.1f l%.1f,%.1f h%.1f z" % (x0, fr.waist - 1, w, flare,
                                                            bottom - fr.waist + 1,
                                                            -(w + 2 * flare)),
                 look.legs if look.legstyle == "skirt" else look.top)


def torso(fr, look, view):
    """The body in its top, with the top's details and the overlays (apron, vest, tie)."""
    w = fr.torso_w if view != "side" else fr.torso_w * 0.72
    x0 = fr.cx - w / 2
    h = fr.hip - fr.top
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" '
           'stroke-width="%.1f"/>' % (x0, fr.top, w, h, w * 0.3, _c(look.top), INK, SW)]
    # A belt line where the legs start.
    if look.legstyle not in ("dress",):
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                   % (x0 + SW / 2, fr.waist, w - SW, fr.hip - fr.waist - SW / 2,
                      _c(look.legs)))
        out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="1.2"/>'
                   % (x0 + 1, fr.waist, x0 + w - 1, fr.waist, INK))
    style = look.topstyle
    front = view in ("front", "three")
    if front:
        if style == "stripes":
            for i in range(3):
                y = fr.top + 4 + i * 4.5
                if y < fr.waist - 1:
                    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="2" fill="%s"/>'
                               % (x0 + 1, y, w - 2, light(_c(look.top), 0.55)))
        elif style == "shirt":
            out.append(_path("M%.1f,%.1f l%.1f,%.1f l%.1f,-%.1f" % (fr.cx - 3.5, fr.top + 0.5, 3.5,
                                                                    4.5, 3.5, 4.5), "white",
                             sw=1.2))
            out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                       'stroke-width="1"/>' % (fr.cx, fr.top + 5, fr.cx, fr.waist, INK))
        elif style == "jacket":
            out.append(_path("M%.1f,%.1f l%.1f,%.1f l%.1f,-%.1f z" % (fr.cx - 3.8, fr.top + 0.5,
                                                                      3.8, 9, 3.8, 9), "white",
                             sw=1.2))
        elif style == "hoodie":
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s" '
                       'stroke="%s" stroke-width="1"/>' % (fr.cx - 4, fr.waist - 6, 8, 4,
                                                           dark(_c(look.top), 0.12), INK))
        elif style == "heart":
            out.append('<path d="M%.1f,%.1f c-1.5,-2.5 -5,-1.5 -4.5,1.5 c0.8,2 4.5,4.2 4.5,4.2 '
                       'c0,0 3.7,-2.2 4.5,-4.2 c0.5,-3 -3,-4 -4.5,-1.5 z" fill="%s"/>'
                       % (fr.cx, fr.top + 6, _c(look.accent)))
        elif style == "star":
            out.append(star(fr.cx, fr.top + 7, 4, 1.8, look.accent, stroke_width=0.8))
    if "apron" in look.extras and view != "back":
        aw = w - 4
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s" '
                   'stroke="%s" stroke-width="1.3"/>' % (fr.cx - aw / 2 if front else x0 + 1,
                                                         fr.top + 5, aw if front else w - 3,
                                                         fr.hip - fr.top - 1, _c("white"), INK))
        if front:
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="2.6" fill="%s"/>'
                       % (fr.cx - aw / 2 + 1, fr.top + 7, aw - 2, _c(look.accent)))
    if "vest" in look.extras and front:
        for sx in (-1, 1):
            out.append(_path("M%.1f,%.1f v%.1f h%.1f v-%.1f l-%.1f,-%.1f z"
                             % (fr.cx + sx * (w / 2 - 0.5), fr.top + 2, h - 5, -sx * 5, h - 9,
                                -sx * 0, 0), look.accent, sw=1.2))
    if "tie" in look.extras and front:
        out.append(_path("M%.1f,%.1f l1.6,2 l-1,8 l-0.6,1.5 l-0.6,-1.5 l-1,-8 z"
                         % (fr.cx - 0.6, fr.top + 3), look.accent, sw=1))
    if "badge" in look.extras and front:
        out.append('<rect x="%.1f" y="%.1f" width="5" height="3" rx="1" fill="%s" stroke="%s" '
                   'stroke-width="0.8"/>' % (fr.cx + w / 2 - 7.5, fr.top + 4, _c("sun"), INK))
    if "gold" in look.extras and front:
        out.append('<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" '
                   'stroke-width="1.6"/>' % (fr.cx - 4.5, fr.top + 1, 4.5, 6, 9, _c("sun")))
    return "".join(out)


def arms(fr, look, view, which):
    """Arms: which is "back" (drawn behind the body) or "front"."""
    sleeve = look.top
    w = fr.arm_w
    out = []
    sh_y = fr.top + 3
    hand_y = fr.hip - 1
    if view == "side":
        if which == "back":
            a, b = (fr.cx + 1, sh_y), (fr.cx - 6, hand_y - 2)
        else:
            a, b = (fr.cx + 1, sh_y), (fr.cx + 7, hand_y - 2)
        out.append(_limb(a, b, sleeve, w))
        out.append(_circle(b[0], b[1], w * 0.48, look.skin, sw=1.3))
        if "bags" in look.extras and which == "front":
            out.append(_shopping_bag(b[0] + 1, b[1] + 1, look.accent))
        return "".join(out)
    if which == "back":
        return ""
    tw = fr.torso_w
    for sx in (-1, 1):
        a = (fr.cx + sx * (tw / 2 - 1), sh_y)
        b = (fr.cx + sx * (tw / 2 + 2.2), hand_y)
        out.append(_limb(a, b, sleeve, w))
        out.append(_circle(b[0], b[1] + 0.5, w * 0.48, look.skin, sw=1.3))
        if "bags" in look.extras and view != "back":
            out.append(_shopping_bag(b[0] + sx * 1.5, b[1] + 2, look.accent if sx > 0 else "pink"))
    return "".join(out)


def _shopping_bag(x, y, fill):
    return ('<path d="M%.1f,%.1f a2.5,2.5 0 0 1 5,0" fill="none" stroke="%s" stroke-width="1.2"/>'
            % (x - 2.5, y, INK)
            + '<rect x="%.1f" y="%.1f" width="8" height="9" rx="1.5" fill="%s" stroke="%s" '
              'stroke-width="1.3"/>' % (x - 4, y, _c(fill), INK))


def hair_back(fr, look, view):
    """Hair that hangs behind the head (drawn before the head)."""
    cx, cy, r = fr.cx, fr.head_cy, fr.head_r
    s = look.hairstyle
    if view == "side":
        cx += 1
    if s == "long":
        return _path("M%.1f,%.1f q%.1f,%.1f %.1f,%.1f h%.1f q%.1f,%.1f %.1f,-%.1f z"
                     % (cx - r - 0.5, cy, -0.5, r * 1.6, 1.5, r * 2.0, 2 * r - 2, 2, -0.4 * r, 1.5,
                        r * 2.0), look.hair)
    if s == "bob":
        return _path("M%.1f,%.1f v%.1f h%.1f v-%.1f z" % (cx - r - 0.8, cy - 1, r * 1.2,
                                                         2 * r + 1.6, r * 1.2), look.hair)
    if s == "ponytail" and view in ("side", "back"):
        tx = cx + r + 1 if view == "side" else cx
        return _ellipse(tx, cy + r * 0.7, 2.6, r * 0.9, look.hair)
    if s == "pigtails":
        return "".join(_ellipse(cx + sx * (r + 1.6), cy + 2.5, 2.4, 3.6, look.hair)
                       for sx in ((-1, 1) if view != "side" else (1,)))
    return ""


def head(fr, look, view, eyes_closed=False):
    cx, cy, r = fr.cx, fr.head_cy, fr.head_r
    out = []
    # Neck.
    out.append('<rect x="%.1f" y="%.1f" width="4" height="4" fill="%s"/>' % (cx - 2, cy + r - 2,
                                                                            _c(look.skin)))
    shift = {"front": 0.0, "three": -2.2, "side": -3.4, "back": 0.0}[view]
    hx = cx + (1 if view == "side" else 0)
    out.append(_circle(hx, cy, r, look.skin))
    if view == "side":
        out.append(_path("M%.1f,%.1f q-2.4,1 -0.2,2.4" % (hx - r + 0.6, cy), look.skin, sw=1.2))
    if view != "back":
        ex = [hx + shift - 2.4, hx + shift + 2.4] if view != "side" else [hx + shift]
        for x in ex:
            if eyes_closed:
                # Closed lids: a short curve where each eye is.
                out.append('<path d="M%.1f,%.1f q0.9,0.8 1.8,0" fill="none" stroke="%s" '
                           'stroke-width="0.6" stroke-linecap="round"/>' % (x - 0.9, cy, INK))
            else:
                out.append('<ellipse cx="%.1f" cy="%.1f" rx="0.9" ry="1.25" fill="%s"/>'
                           % (x, cy + 0.2, INK))
        mx = hx + shift
        out.append('<path d="M%.1f,%.1f q%.1f,1.6 %.1f,0" fill="none" stroke="%s" '
                   'stroke-width="1.1" stroke-linecap="round"/>'
                   % (mx - 1.6, cy + 3, 1.6, 3.2 if view != "side" else 2.2, INK))
        if view != "side":
            for x in ex:
                out.append('<circle cx="%.1f" cy="%.1f" r="1.1" fill="%s" opacity="0.45"/>'
                           % (x + (x - mx) * 0.35, cy + 2.2, PALETTE["pink"]))
        if "glasses" in look.extras or "shades" in look.extras:
            fill = INK if "shades" in look.extras else "none"
            for x in ex:
                out.append('<circle cx="%.1f" cy="%.1f" r="1.9" fill="%s" stroke="%s" '
                           'stroke-width="0.9"/>' % (x, cy + 0.2, fill, INK))
            if len(ex) == 2:
                out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                           'stroke-width="0.9"/>' % (ex[0] + 1.9, cy, ex[1] - 1.9, cy, INK))
        if "beard" in look.extras:
            out.append(_path("M%.1f,%.1f q%.1f,%.1f %.1f,0 q-%.1f,%.1f -%.1f,0 z"
                             % (mx - 3.8, cy + 2.4, 3.8, 6.5, 7.6, 3.8, 2.6, 7.6), look.hair,
                             sw=1.1))
    out.append(hair_top(fr, look, view, hx, shift))
    out.append(headwear(fr, look, view, hx))
    return "".join(out)


def hair_top(fr, look, view, hx, shift):
    cy, r = fr.head_cy, fr.head_r
    s = look.hairstyle
    hair = look.hair
    if s == "bald":
        if view == "back":
            return _path("M%.1f,%.1f a%.1f,%.1f 0 0 0 %.1f,0 z" % (hx - r, cy + 1, r, r * 0.7,
                                                                   2 * r), hair, sw=1.2)
        return "".join(_ellipse(hx + sx * (r - 0.6), cy - 0.5, 1.6, 2.6, hair, sw=1)
                       for sx in ((-1, 1) if view != "side" else (1,)))
    if view == "back":
        # Seen from behind the hair covers the head.
        extra = r * 0.6 if s in ("long", "bob") else r * 0.2
        return _path("M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0 v%.1f q-%.1f,%.1f -%.1f,0 z"
                     % (hx - r - 0.3, cy + 1, r + 0.3, r + 0.6, 2 * r + 0.6, extra, r, 2.5,
                        2 * r + 0.6), hair) + (_circle(hx, cy - r - 0.8, 2.8, hair)
                                               if s == "bun" else "")
    out = []
    if s == "spiky":
        out.append(_path("M%.1f,%.1f l1,-5 l2,3 l2,-5 l2,4 l2,-5 l2,4 l1.8,-3 l0.6,6 q-%.1f,-%.1f "
                         "-%.1f,0 z" % (hx - r, cy - 1, r, 3.5, 2 * r), hair, sw=1.2))
    elif s == "curly":
        for i in range(5):
            x = hx - r + 1 + i * (2 * r - 2) / 4
            out.append(_circle(x, cy - r * 0.65 - (1.2 if i in (1, 3) else 0), 2.6, hair, sw=1.1))
        out.append(_path("M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0 z" % (hx - r, cy - 1, r, r * 0.8,
                                                                   2 * r), hair, sw=0))
    else:
        # A cap of hair over the crown with a fringe swept down to one side.
        low = cy + (0.8 if s != "crop" else -0.8)
        part = hx + shift * 0.6 + r * 0.25
        if view == "side":
            # In profile the hair covers the back of the head down to the neck.
            out.append(_path("M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,%.1f v%.1f q-%.1f,%.1f -%.1f,-%.1f "
                             "q-%.1f,-%.1f -%.1f,%.1f z"
                             % (hx - r * 0.75, cy - r * 0.55, r, r, r * 1.75, r * 0.6,
                                r * 0.55 if s != "crop" else 0, r * 0.3, r * 0.1, r * 0.7, r * 0.4,
                                r * 0.3, r * 0.5, r * 0.75, r * 0.2), hair, sw=1.3))
        else:
            out.append(_path("M%.1f,%.1f A%.1f,%.1f 0 0 1 %.1f,%.1f Q%.1f,%.1f %.1f,%.1f "
                             "Q%.1f,%.1f %.1f,%.1f z"
                             % (hx - r - 0.3, low, r + 0.3, r + 0.4, hx + r + 0.3, low,
                                hx + r * 0.75, cy - r * 0.75, part, cy - r * 0.3,
                                hx - r * 0.45, cy - r * 0.7, hx - r - 0.3, low), hair, sw=1.3))
        if s == "bun":
            out.append(_circle(hx + shift * 0.3, cy - r - 1, 3, hair, sw=1.3))
        if s == "ponytail" and view != "side":
            out.append(_circle(hx + r * 0.8, cy - r * 0.55, 1.6, look.accent, sw=0.9))
    if s == "pigtails" and view != "side":
        for sx in (-1, 1):
            out.append(_circle(hx + sx * (r + 0.6), cy - 1.5, 1.5, look.accent, sw=0.9))
    return "".join(out)


def headwear(fr, look, view, hx):
    cy, r = fr.head_cy, fr.head_r
    ex = look.extras
    if "cap" in ex:
        d = 1 if view != "side" else 0
        brim = (_path("M%.1f,%.1f h%.1f q0,2 -2,2 h-%.1f z" % (hx - r * 1.5, cy - r * 0.35,
                                                              r * 1.2, r * 0.8), look.accent,
                      sw=1.1) if view == "side" else
                _ellipse(hx, cy - r * 0.35, r * 0.95, 1.6, look.accent, sw=1.1) if view != "back"
                else "")
        return _path("M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0 z" % (hx - r - 0.2, cy - r * 0.3,
                                                               r + 0.2, r * 0.95 + d,
                                                               2 * r + 0.4), look.accent,
                     sw=1.3) + brim
    if "tophat" in ex:
        return (_ellipse(hx, cy - r * 0.75, r * 1.25, 1.8, INK, sw=1.1)
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1" fill="%s" stroke="%s" '
                  'stroke-width="1.2"/>' % (hx - r * 0.75, cy - r * 2.05, r * 1.5, r * 1.35, INK,
                                            INK)
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="2" fill="%s"/>'
                % (hx - r * 0.75 + 0.6, cy - r * 1.05, r * 1.5 - 1.2, _c("sun")))
    if "sunhat" in ex:
        return (_ellipse(hx, cy - r * 0.55, r * 1.7, 2.4, look.accent, sw=1.2)
                + _path("M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0 z" % (hx - r * 0.85, cy - r * 0.55,
                                                                  r * 0.85, r * 0.9, r * 1.7),
                        look.accent, sw=1.2)
                + '<rect x="%.1f" y="%.1f" width="%.1f" height="1.8" fill="%s"/>'
                % (hx - r * 0.8, cy - r * 0.85, r * 1.6, _c("pink")))
    if "bow" in ex and view != "side":
        bx = hx + r * 0.55
        by = cy - r * 0.8
        return _path("M%.1f,%.1f l-3,-2 v4 z M%.1f,%.1f l3,-2 v4 z" % (bx, by, bx, by),
                     look.accent, sw=1) + _circle(bx, by, 1, look.accent, sw=0.8)
    return ""


# ---- a whole figure -------------------------------------------------------------------------


def figure(look, facing, eyes_closed=False):
    """The SVG body of one facing of a look, in the PERSON_W x PERSON_H picture."""
    if facing in (7, 8):
        return ('<g transform="translate(%d,0) scale(-1,1)">%s</g>'
                % (PERSON_W, figure(look, 3 if facing == 7 else 2)))
    view = {1: "front", 2: "three", 3: "side", 5: "back"}[facing]
    fr = Frame(look.kid)
    parts = [hair_back(fr, look, view), arms(fr, look, view, "back"), legs(fr, look, view),
             skirt(fr, look, view), torso(fr, look, view), arms(fr, look, view, "front"),
             head(fr, look, view, eyes_closed)]
    if "bag" in look.extras and view in ("front", "three"):
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                     'stroke-width="1.4"/>' % (fr.cx - fr.torso_w / 2 + 2, fr.top + 1,
                                               fr.cx + fr.torso_w / 2, fr.waist, INK))
        parts.append('<rect x="%.1f" y="%.1f" width="6" height="5" rx="1.5" fill="%s" '
                     'stroke="%s" stroke-width="1.2"/>' % (fr.cx + fr.torso_w / 2 - 2,
                                                           fr.waist - 2, _c(look.accent), INK))
    if "bag" in look.extras and view == "back":
        parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="3" fill="%s" '
                     'stroke="%s" stroke-width="1.4"/>' % (fr.cx - 5.5, fr.top + 2, 11, 11,
                                                           _c(look.accent), INK))
    return "".join(parts)


def shadow():
    """The ground shadow every person stands on, in the person's picture."""
    return ('<ellipse cx="%.1f" cy="%.1f" rx="11" ry="3.6" fill="#000" opacity="0.22"/>'
            % (PERSON_W / 2, FEET_Y))


def hover_ring():
    return ('<ellipse cx="%.1f" cy="%.1f" rx="15" ry="5.5" fill="%s" opacity="0.3"/>'
            '<ellipse cx="%.1f" cy="%.1f" rx="15" ry="5.5" fill="none" stroke="%s" '
            'stroke-width="2.5"/>' % (PERSON_W / 2, FEET_Y, PALETTE["sun"], PERSON_W / 2, FEET_Y,
                                      PALETTE["sun"])
            + star(PERSON_W / 2, 4.5, 4.5, 2, "sun", stroke_width=1.3))


def portrait(look, size, eyes_closed=False, photo=False, clip_id="p"):
    """Head and shoulders of a look, front on, in a round window of size x size: the corner
    portraits, the search button and the caller on the phone. A photo is tinted warm with a white
    edge, as a snapshot pinned to the corner."""
    fr = Frame(look.kid)
    k = 0.34 * size / fr.head_r
    cx, cy = size / 2.0, size * 0.40
    body = ('<g transform="translate(%.2f,%.2f) scale(%.3f) translate(%.2f,%.2f)">%s</g>'
            % (cx, cy, k, -fr.cx, -fr.head_cy, figure(look, 1, eyes_closed)))
    r = size / 2.0 - 1
    out = ['<defs><clipPath id="%s"><circle cx="%.1f" cy="%.1f" r="%.1f"/></clipPath></defs>'
           % (clip_id, size / 2.0, size / 2.0, r),
           '<g clip-path="url(#%s)">%s' % (clip_id, body)]
    if photo:
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#C98E63" opacity="0.28"/>'
                   % (size / 2.0, size / 2.0, r))
    out.append('</g>')
    if photo:
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#FFF" '
                   'stroke-width="4"/>' % (size / 2.0, size / 2.0, r - 2))
    return "".join(out)
