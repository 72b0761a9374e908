"""Drawing kit of the mall floor: the plot's geometry, its layer pictures (empty lot, walls,
floor, back and front stock, sign, register) and the wares that fill the shelves.

Everything is drawn in plot coordinates: (0, 0) is the plot's map point, the centre of the
255 x 197 plot picture the game builds, and the shop stands inside x -114..114 so that plots
240 apart never touch. The shop is an open room seen from the front: its floor (corners L, F,
R, B below), a short wall on the left and the long back wall, open towards the walkway in
front and on the right. Each layer is cut from these coordinates by its canvas (LAYERS): the
game pastes or draws every picture by its centre, so a canvas is placed by where its centre
lands on the plot.
"""
import math

from artkit import ArtItem, frame_path
from look import PALETTE, colour, dark, light, plaque, rounded, star, svg, text  # noqa: F401

INK = PALETTE["ink"]

# Floor corners: left, front, right, back; the walls rise WALL_H from the back edges.
L, F, R, B = (-112, 60), (46, 90), (112, 36), (-46, 6)
WALL_H = 92
LT, BT, RT = (L[0], L[1] - WALL_H), (B[0], B[1] - WALL_H), (R[0], R[1] - WALL_H)
# Unit directions on the floor: along the front (L to F) and into the room (F to R).
U = ((F[0] - L[0]) / math.hypot(F[0] - L[0], F[1] - L[1]),
     (F[1] - L[1]) / math.hypot(F[0] - L[0], F[1] - L[1]))
V = ((R[0] - F[0]) / math.hypot(R[0] - F[0], R[1] - F[1]),
     (R[1] - F[1]) / math.hypot(R[0] - F[0], R[1] - F[1]))
BACK_SLOPE = math.degrees(math.atan2(R[1] - B[1], R[0] - B[0]))   # the back wall's run
LEFT_SLOPE = math.degrees(math.atan2(B[1] - L[1], B[0] - L[0]))   # the left wall's run

# A person's picture: its centre is the person's point, the feet stand FEET below it.
PERSON_W, PERSON_H, FEET = 40, 64, 28

# Layer canvases: (width, height, left, top) with left/top in plot coordinates. The plot
# picture is 255 x 197 with the map point at (127, 98); the empty lot goes in at (1, 1), the
# walls by their centre at (127, 85), the floor at (129, 156), the stock at (127, 98); sprites
# are drawn by their centre at the map point or at the offset the shop logic gives.
PLOT_W, PLOT_H, PLOT_CX, PLOT_CY = 255, 197, 127, 98


def _pasted(w, h, px, py):
    return (w, h, px - w // 2 - PLOT_CX, py - h // 2 - PLOT_CY)


def _centred(w, h, dx=0, dy=0):
    return (w, h, dx - w // 2, dy - h // 2)


LAYERS = {
    "plot": (PLOT_W, PLOT_H, -PLOT_CX, -PLOT_CY),
    "clean": (253, 195, 1 - PLOT_CX, 1 - PLOT_CY),
    "walls": _pasted(232, 152, 127, 85),
    "floor": _pasted(230, 110, 129, 156),
    "stock": _pasted(232, 196, 127, 98),
    "sign": _centred(240, 240),
    "register": _centred(220, 272),
    "lights": _centred(240, 200),
    "marker": _centred(PLOT_W, PLOT_H),
    "rating": _centred(48, 48, -84, -76),
    "super": _centred(64, 64, -84, -76),
    "ad": _centred(60, 48, 120, -80),
    "billboard": _centred(60, 84, 95, 80),
    "audio": _centred(60, 90, -62, -68),
}


def canvas(layer, body, defs=""):
    """A whole SVG of one layer: body is drawn in plot coordinates."""
    w, h, left, top = LAYERS[layer]
    return svg(w, h, '<g transform="translate(%g,%g)">\n%s\n</g>' % (-left, -top, body), defs)


def layer_item(folder, frame, layer, body):
    """The picture of one frame of a layer set."""
    w, h = LAYERS[layer][:2]
    return ArtItem(frame_path(folder, frame), canvas(layer, body), w, h, None)


def at(p, du=0.0, dv=0.0, dz=0.0):
    """The point du along the front, dv into the room and dz up from floor point p."""
    return (p[0] + U[0] * du + V[0] * dv, p[1] + U[1] * du + V[1] * dv - dz)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def pts(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def poly(points, fill, stroke="ink", sw=3, extra=""):
    return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" %s/>' % (pts(points), colour(fill), colour(stroke), sw,
                                               extra))


def line(a, b, stroke="ink", sw=2, extra=""):
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" %s/>' % (a[0], a[1], b[0], b[1], colour(stroke), sw, extra))


def box(p, du, dv, dz, top, front, side, sw=2.5):
    """A box standing on floor point p (its front-left corner), du long, dv deep, dz tall:
    its top, front and right faces."""
    a, b = p, at(p, du)
    c, d = at(p, du, dv), at(p, 0, dv)
    up = (0, -dz)

    def lift(q):
        return (q[0] + up[0], q[1] + up[1])
    return "\n".join([poly([a, b, lift(b), lift(a)], front, sw=sw),
                      poly([b, c, lift(c), lift(b)], side, sw=sw),
                      poly([lift(a), lift(b), lift(c), lift(d)], top, sw=sw)])


# ---- patterns -----------------------------------------------------------------------------
# A decor style is (pattern, colour, second colour). Patterns tile a 20 x 20 cell; on the
# walls and the floor the cell is skewed to follow the surface.

PATTERNS = ("plain", "stripes", "pinstripe", "dots", "checks", "diamonds", "waves", "bricks",
            "stars", "hearts", "tiles", "planks", "carpet", "zigzag")


def pattern_cell(kind, c1, c2, s=20):
    c1, c2 = colour(c1), colour(c2)
    out = ['<rect width="%d" height="%d" fill="%s"/>' % (s, s, c1)]
    h = s / 2
    if kind == "stripes":
        out.append('<rect width="%g" height="%d" fill="%s"/>' % (h, s, c2))
    elif kind == "pinstripe":
        out.append('<rect x="%g" width="3" height="%d" fill="%s"/>' % (h - 1.5, s, c2))
    elif kind == "dots":
        for x, y in ((h, h), (0, 0), (s, 0), (0, s), (s, s)):
            out.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x, y, s * 0.17, c2))
    elif kind in ("checks", "carpet"):
        out.append('<rect width="%g" height="%g" fill="%s"/><rect x="%g" y="%g" width="%g" '
                   'height="%g" fill="%s"/>' % (h, h, c2, h, h, h, h, c2))
        if kind == "carpet":
            out.append('<rect width="%d" height="%d" fill="%s" opacity="0.55"/>' % (s, s, c1))
    elif kind == "diamonds":
        out.append('<polygon points="%g,0 %d,%g %g,%d 0,%g" fill="%s"/>' % (h, s, h, h, s, h, c2))
    elif kind == "waves":
        out.append('<path d="M0,%g q%g,%g %g,0 t%g,0" fill="none" stroke="%s" stroke-width="3"/>'
                   % (h, s / 4, -s / 4, h, h, c2))
    elif kind == "zigzag":
        out.append('<path d="M0,%g l%g,%g l%g,%g" fill="none" stroke="%s" stroke-width="3"/>'
                   % (h + 3, h, -6, h, 6, c2))
    elif kind == "bricks":
        out.append('<path d="M0,0.5 H%d M0,%g H%d M%g,0 V%g M0.5,%g V%d M%g,%g V%d" fill="none" '
                   'stroke="%s" stroke-width="2"/>' % (s, h, s, h, h, h, s, s - 0.5, h, s, c2))
    elif kind == "tiles":
        out.append('<rect x="1" y="1" width="%d" height="%d" fill="none" stroke="%s" '
                   'stroke-width="2"/>' % (s - 2, s - 2, c2))
    elif kind == "planks":
        out.append('<path d="M0,0.5 H%d M0,%g H%d M%g,0 V%g M2,%g V%d" fill="none" stroke="%s" '
                   'stroke-width="1.6"/>' % (s, h, s, s * 0.7, h, h, s, c2))
    elif kind == "stars":
        out.append(star(h, h, s * 0.32, s * 0.14, c2, stroke=c2, stroke_width=0.5))
    elif kind == "hearts":
        out.append('<path d="M%g,%g c-2,-3 -7,-2 -6,2 c1,3 6,6 6,6 c0,0 5,-3 6,-6 c1,-4 -4,-5 '
                   '-6,-2 z" fill="%s"/>' % (h, h - 2, c2))
    return "".join(out)


def pattern_def(pid, style, transform="", s=20):
    kind, c1, c2 = style
    return ('<pattern id="%s" patternUnits="userSpaceOnUse" width="%d" height="%d" %s>%s'
            '</pattern>' % (pid, s, s, 'patternTransform="%s"' % transform if transform else "",
                            pattern_cell(kind, c1, c2, s)))


def floor_transform(tiles_u=8, tiles_v=4, s=20):
    """A matrix that lays the 20-px cell on the floor: tiles_u cells along the front edge and
    tiles_v cells from front to back."""
    ux, uy = (F[0] - L[0]) / tiles_u / s, (F[1] - L[1]) / tiles_u / s
    vx, vy = (B[0] - L[0]) / tiles_v / s, (B[1] - L[1]) / tiles_v / s
    return "matrix(%.4f %.4f %.4f %.4f %g %g)" % (ux, uy, vx, vy, L[0], L[1])


# ---- the empty lot, walls and floor ---------------------------------------------------------


def lot(fill="#D9DEE8"):
    """The empty plot: a paved slab with its edge, a dashed line where the shop will stand and
    small corner posts."""
    grow = 4
    ll, ff, rr, bb = (L[0] - grow, L[1] + 1), (F[0], F[1] + grow), (R[0] + grow, R[1]), (B[0], B[1] - grow)
    slab = 7
    out = [poly([ll, ff, rr, (rr[0], rr[1] + slab), (ff[0], ff[1] + slab), (ll[0], ll[1] + slab)],
                dark(fill, 0.25), sw=3),
           poly([ll, ff, rr, bb], fill, sw=3),
           '<defs><pattern id="lotgrid" patternUnits="userSpaceOnUse" width="20" height="20" '
           'patternTransform="%s"><rect width="20" height="20" fill="none" stroke="%s" '
           'stroke-width="1.2" opacity="0.35"/></pattern></defs>' % (floor_transform(6, 3), INK),
           poly([ll, ff, rr, bb], "url(#lotgrid)", stroke="none", sw=0),
           poly([at(L, 10, 8), at(F, -8, 8), at(R, -8, -8), at(B, 8, 8)], "none", sw=2,
                extra='stroke-dasharray="7 6" opacity="0.6"')]
    for p in (L, B, R):
        out.append('<rect x="%.1f" y="%.1f" width="6" height="12" rx="2" fill="%s" stroke="%s" '
                   'stroke-width="2"/>' % (p[0] - 3, p[1] - 11, PALETTE["sun"], INK))
    return "\n".join(out)


def walls(style, trim="white", pid="w"):
    """Both walls in a decor style, with a skirting board, a top trim and the wall tops."""
    kind, c1, c2 = style
    left_face = [L, B, BT, LT]
    back_face = [B, R, RT, BT]
    defs = (pattern_def(pid + "b", style, "translate(%g %g) skewY(%.2f)" % (B[0], B[1], BACK_SLOPE))
            + pattern_def(pid + "l", style, "translate(%g %g) skewY(%.2f)" % (L[0], L[1],
                                                                             LEFT_SLOPE)))
    out = ["<defs>%s</defs>" % defs,
           poly(back_face, "url(#%sb)" % pid, sw=0, stroke="none"),
           poly(left_face, "url(#%sl)" % pid, sw=0, stroke="none"),
           poly(left_face, "#000", stroke="none", sw=0, extra='opacity="0.12"')]
    # Skirting board and top trim on each face.
    for a, b in ((L, B), (B, R)):
        at_, bt_ = (a[0], a[1] - WALL_H), (b[0], b[1] - WALL_H)
        out.append(poly([a, b, (b[0], b[1] - 10), (a[0], a[1] - 10)], dark(colour(c1), 0.3),
                        sw=2))
        out.append(poly([at_, bt_, (bt_[0], bt_[1] + 8), (at_[0], at_[1] + 8)], colour(trim),
                        sw=2))
    out.append(poly(left_face, "none", sw=3))
    out.append(poly(back_face, "none", sw=3))
    # The walls' tops, seen from above: a thin cap running back from the top edges.
    t = 6
    back = (V[0] * t, V[1] * t)
    side = (-U[0] * t, -U[1] * t)
    out.append(poly([BT, RT, (RT[0] + back[0], RT[1] + back[1]),
                     (BT[0] + back[0] + side[0], BT[1] + back[1] + side[1])],
                    light(colour(c1), 0.5), sw=2.5))
    out.append(poly([LT, BT, (BT[0] + back[0] + side[0], BT[1] + back[1] + side[1]),
                     (LT[0] + side[0], LT[1] + side[1])], light(colour(c1), 0.35), sw=2.5))
    # The open ends of the walls.
    out.append(poly([L, LT, (LT[0] + side[0], LT[1] + side[1]), (L[0] + side[0], L[1] + side[1])],
                    dark(colour(c1), 0.2), sw=2.5))
    out.append(poly([R, RT, (RT[0] + back[0], RT[1] + back[1]), (R[0] + back[0], R[1] + back[1])],
                    dark(colour(c1), 0.1), sw=2.5))
    return "\n".join(out)


def floor(style, pid="f"):
    kind, c1, c2 = style
    t = 6
    out = ["<defs>%s</defs>" % pattern_def(pid, style, floor_transform(8, 4)),
           poly([L, F, R, (R[0], R[1] + t), (F[0], F[1] + t), (L[0], L[1] + t)],
                dark(colour(c1), 0.3), sw=2.5),
           poly([L, F, R, B], "url(#%s)" % pid, sw=3)]
    if kind == "carpet":  # a border round the carpet
        out.append(poly([at(L, 8, 7), at(F, -8, 7), at(R, -8, -7), at(B, 8, 7)], "none",
                        stroke=c2, sw=3))
    # Light falling in from the open front.
    out.append(poly([L, F, at(F, -20, 22), at(L, 20, 22)], "#FFF", stroke="none", sw=0,
                    extra='opacity="0.18"'))
    return "\n".join(out)


# ---- wares --------------------------------------------------------------------------------
# A ware stands with its base centre at (x, y) and is about h pixels tall; c1 is its main
# colour, c2 a second one. SHAPES maps a ware's name to its drawing.


def _w(fill):
    return colour(fill)


def _sw(h):
    return max(1.2, h * 0.075)


def ware_lolly(x, y, h, c1, c2):
    r = h * 0.3
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            '<path d="M%.1f,%.1f a%.1f,%.1f 0 1 1 %.1f,%.1f" fill="none" stroke="%s" '
            'stroke-width="%.1f"/>'
            % (x, y, x, y - h + r, INK, _sw(h) * 1.2, x, y - h + r, r, _w(c1), INK, _sw(h),
               x - r * 0.5, y - h + r, r * 0.5, r * 0.5, r * 0.9, 0.1, _w(c2), _sw(h) * 1.1))


def ware_sweet(x, y, h, c1, c2):
    w = h * 0.55
    cy = y - h * 0.35
    return ('<path d="M%.1f,%.1f l%.1f,%.1f l0,%.1f z M%.1f,%.1f l%.1f,%.1f l0,%.1f z" fill="%s" '
            'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
            '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>'
            % (x - w * 0.5, cy, -w * 0.45, -h * 0.2, h * 0.4, x + w * 0.5, cy, w * 0.45, -h * 0.2,
               h * 0.4, _w(c2), INK, _sw(h), x, cy, w * 0.55, h * 0.32, _w(c1), INK, _sw(h)))


def ware_jar(x, y, h, c1, c2):
    w = h * 0.7
    return (rounded(x - w / 2, y - h * 0.82, w, h * 0.82, h * 0.16, light(_w(PALETTE["sky"]), 0.5),
                    stroke_width=_sw(h))
            + ''.join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                      % (x + dx * w, y - h * dy, h * 0.1, _w(c)) for dx, dy, c in
                      ((-0.2, 0.2, c1), (0.15, 0.25, c2), (0, 0.45, c1), (-0.18, 0.55, c2),
                       (0.2, 0.5, c1)))
            + rounded(x - w * 0.42, y - h, w * 0.84, h * 0.2, 2, _w(c1), stroke_width=_sw(h)))


def ware_cookie(x, y, h, c1, c2):
    r = h * 0.45
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>' % (x, y - r, r, r, _w(c1), INK, _sw(h))
            + ''.join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                      % (x + dx * r, y - r + dy * r, h * 0.07, _w(c2)) for dx, dy in
                      ((-0.4, -0.3), (0.3, -0.4), (0.1, 0.2), (-0.3, 0.4), (0.5, 0.3))))


def ware_bottle(x, y, h, c1, c2):
    w = h * 0.38
    return ('<path d="M%.1f,%.1f v%.1f q0,%.1f %.1f,%.1f v%.1f h%.1f v%.1f q%.1f,%.1f %.1f,%.1f v%.1f z" '
            'fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w / 2, y, -h * 0.6, -h * 0.12, w * 0.3, -h * 0.18, -h * 0.1, w * 0.4, h * 0.1,
               w * 0.3, h * 0.06, w * 0.3, h * 0.18, h * 0.6, _w(c1), INK, _sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w / 2 + 1, y - h * 0.45, w - 2, h * 0.2, _w(c2)))


def ware_cup(x, y, h, c1, c2):
    w = h * 0.6
    return ('<path d="M%.1f,%.1f l%.1f,%.1f h%.1f l%.1f,%.1f z" fill="%s" stroke="%s" '
            'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.38, y, -w * 0.12, -h * 0.8, w, -w * 0.12, h * 0.8, _w(c1), INK, _sw(h))
            + rounded(x - w * 0.56, y - h, w * 1.12, h * 0.2, 2, _w(c2), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#FFF" opacity="0.7"/>'
            % (x - w * 0.4, y - h * 0.55, w * 0.8, h * 0.16))


def ware_bag(x, y, h, c1, c2):
    w = h * 0.62
    return ('<path d="M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0" fill="none" stroke="%s" '
            'stroke-width="%.1f"/>' % (x - w * 0.25, y - h * 0.78, w * 0.25, h * 0.22, w * 0.5,
                                       INK, _sw(h) * 1.2)
            + rounded(x - w / 2, y - h * 0.8, w, h * 0.8, 2, _w(c1), stroke_width=_sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h * 0.4, h * 0.14,
                                                                     _w(c2)))


def ware_roll(x, y, h, c1, c2):
    w = h * 0.36
    return (rounded(x - w / 2, y - h, w, h, w * 0.3, _w(c1), stroke_width=_sw(h))
            + '<path d="M%.1f,%.1f l%.1f,%.1f M%.1f,%.1f l%.1f,%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x - w / 2, y - h * 0.3, w, -h * 0.15, x - w / 2, y - h * 0.65, w, -h * 0.15,
               _w(c2), _sw(h) * 1.4)
            + '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
              'stroke-width="%.1f"/>' % (x, y - h, w / 2, w * 0.2, light(_w(c1), 0.3), INK, _sw(h)))


def ware_case(x, y, h, c1, c2):
    w = h * 0.72
    return (rounded(x - w / 2, y - h, w, h, 2, _w(c1), stroke_width=_sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.55, w * 0.3, _w(c2), INK, _sw(h) * 0.7)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h * 0.55, w * 0.08,
                                                                     INK))


def ware_book(x, y, h, c1, c2):
    w = h * 0.3
    return (rounded(x - w / 2, y - h, w, h, 1.5, _w(c1), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w / 2 + 1, y - h * 0.78, w - 2, h * 0.12, _w(c2))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w / 2 + 1, y - h * 0.3, w - 2, h * 0.08, _w(c2)))


def ware_books(x, y, h, c1, c2):
    return (ware_book(x - h * 0.32, y, h * 0.9, c1, c2) + ware_book(x, y, h, c2, c1)
            + ware_book(x + h * 0.32, y, h * 0.8, c1, "white"))


def ware_hat(x, y, h, c1, c2):
    w = h * 0.9
    return ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>' % (x, y - h * 0.12, w / 2, h * 0.12, _w(c1), INK, _sw(h))
            + rounded(x - w * 0.3, y - h, w * 0.6, h * 0.86, 3, _w(c1), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w * 0.3 + 1, y - h * 0.36, w * 0.6 - 2, h * 0.16, _w(c2)))


def ware_cap(x, y, h, c1, c2):
    w = h * 0.9
    return ('<path d="M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0 z" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>' % (x - w * 0.4, y - h * 0.2, w * 0.4, h * 0.6, w * 0.8,
                                       _w(c1), INK, _sw(h))
            + '<path d="M%.1f,%.1f h%.1f q%.1f,0 %.1f,%.1f h%.1f z" fill="%s" stroke="%s" '
              'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x, y - h * 0.2, w * 0.45, w * 0.15, w * 0.15, h * 0.15, -w * 0.6, _w(c2), INK,
               _sw(h)))


def ware_ball(x, y, h, c1, c2):
    r = h * 0.46
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - r, r, _w(c1), INK, _sw(h))
            + '<path d="M%.1f,%.1f q%.1f,%.1f 0,%.1f M%.1f,%.1f h%.1f" fill="none" stroke="%s" '
              'stroke-width="%.1f"/>' % (x, y - 2 * r, r * 0.9, r, 2 * r, x - r, y - r, 2 * r,
                                         _w(c2), _sw(h) * 1.2))


def ware_pot(x, y, h, c1, c2):
    w = h * 1.0
    return (rounded(x - w * 0.4, y - h * 0.7, w * 0.8, h * 0.7, h * 0.12, _w(c1),
                    stroke_width=_sw(h))
            + '<path d="M%.1f,%.1f h%.1f M%.1f,%.1f h%.1f" stroke="%s" stroke-width="%.1f" '
              'stroke-linecap="round"/>' % (x - w * 0.55, y - h * 0.55, w * 0.15, x + w * 0.4,
                                            y - h * 0.55, w * 0.15, INK, _sw(h) * 1.6)
            + rounded(x - w * 0.46, y - h * 0.8, w * 0.92, h * 0.14, 2, _w(c2), stroke_width=_sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.88, h * 0.08, INK, INK, 0.5))


def ware_watch(x, y, h, c1, c2):
    r = h * 0.26
    return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>' % (x - r * 0.55, y - h, r * 1.1, h, r * 0.3, _w(c2), INK,
                                       _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h / 2, r, _w(c1), INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFF"/>' % (x, y - h / 2, r * 0.62)
            + '<path d="M%.1f,%.1f v%.1f h%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h / 2 - r * 0.45, r * 0.45, r * 0.35, INK, _sw(h) * 0.7))


def ware_fishbowl(x, y, h, c1, c2):
    r = h * 0.46
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - r, r, light(_w(PALETTE["sky"]), 0.3), INK, _sw(h))
            + '<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0 q-%.1f,%.1f -%.1f,0 l-%.1f,-%.1f v%.1f z" '
              'fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - r * 0.4, y - r, r * 0.4, -r * 0.4, r * 0.8, r * 0.4, r * 0.4, r * 0.8, r * 0.25,
               r * 0.2, r * 0.4, _w(c1), INK, _sw(h) * 0.7)
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1" fill="%s"/>'
            % (x - r * 0.7, y - 2 * r, r * 1.4, r * 0.2, _w(c2)))


def ware_controller(x, y, h, c1, c2):
    w = h * 1.0
    return ('<path d="M%.1f,%.1f q0,-%.1f %.1f,-%.1f h%.1f q%.1f,0 %.1f,%.1f q0,%.1f -%.1f,%.1f '
            'l-%.1f,-%.1f h-%.1f l-%.1f,%.1f q-%.1f,0 -%.1f,-%.1f z" fill="%s" stroke="%s" '
            'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w / 2, y - h * 0.25, h * 0.4, w * 0.2, h * 0.4, w * 0.6, w * 0.2, w * 0.2,
               h * 0.4, h * 0.3, w * 0.12, h * 0.1, w * 0.14, h * 0.12, w * 0.48, w * 0.14,
               h * 0.12, w * 0.12, w * 0.06, h * 0.2, _w(c1), INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/><circle cx="%.1f" cy="%.1f" '
              'r="%.1f" fill="%s"/>' % (x + w * 0.22, y - h * 0.48, h * 0.08, _w(c2),
                                        x - w * 0.22, y - h * 0.48, h * 0.08, INK))


def ware_gamebox(x, y, h, c1, c2):
    w = h * 0.72
    return (rounded(x - w / 2, y - h, w, h, 2, _w(c1), stroke_width=_sw(h))
            + ware_controller(x, y - h * 0.28, h * 0.5, c2, "white"))


def ware_flower(x, y, h, c1, c2):
    pot_w = h * 0.5
    cy = y - h * 0.78
    r = h * 0.14
    petals = ''.join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" '
                     'stroke-width="%.1f"/>' % (x + math.cos(a) * r * 1.3, cy + math.sin(a) * r * 1.3,
                                                r, _w(c1), INK, _sw(h) * 0.6)
                     for a in [i * math.pi * 2 / 5 - math.pi / 2 for i in range(5)])
    return ('<path d="M%.1f,%.1f V%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.35, cy, _w(PALETTE["leaf"]), _sw(h) * 1.3)
            + '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
              'stroke-width="%.1f" transform="rotate(-30 %.1f %.1f)"/>'
            % (x + h * 0.12, y - h * 0.5, h * 0.12, h * 0.06, _w(PALETTE["mint"]), INK, _sw(h) * 0.6,
               x + h * 0.12, y - h * 0.5)
            + petals + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, cy, r * 0.8,
                                                                              _w(PALETTE["sun"]))
            + '<path d="M%.1f,%.1f h%.1f l-%.1f,%.1f h-%.1f z" fill="%s" stroke="%s" '
              'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - pot_w / 2, y - h * 0.36, pot_w, pot_w * 0.12, h * 0.36, pot_w * 0.76, _w(c2),
               INK, _sw(h)))


def ware_tee(x, y, h, c1, c2):
    w = h * 0.95
    top = y - h
    return ('<path d="M%.1f,%.1f l%.1f,%.1f l%.1f,%.1f l%.1f,%.1f v%.1f h%.1f v%.1f l%.1f,%.1f '
            'l%.1f,%.1f l%.1f,%.1f q-%.1f,%.1f -%.1f,0 z" fill="%s" stroke="%s" stroke-width="%.1f" '
            'stroke-linejoin="round"/>'
            % (x - w * 0.2, top, -w * 0.3, h * 0.16, w * 0.1, h * 0.22, w * 0.12, -h * 0.06,
               h * 0.68, w * 0.56, -h * 0.68, w * 0.12, h * 0.06, w * 0.1, -h * 0.22, -w * 0.3,
               -h * 0.16, w * 0.2, h * 0.12, w * 0.4, _w(c1), INK, _sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w * 0.28 + 1, y - h * 0.5, w * 0.56 - 2, h * 0.12, _w(c2)))


def ware_shirt(x, y, h, c1, c2):
    return (ware_tee(x, y, h, c1, c1)
            + '<path d="M%.1f,%.1f l%.1f,%.1f l%.1f,-%.1f" fill="%s" stroke="%s" stroke-width="%.1f" '
              'stroke-linejoin="round"/>' % (x - h * 0.19, y - h, h * 0.19, h * 0.2, h * 0.19,
                                             h * 0.2, "#FFF", INK, _sw(h) * 0.8)
            + '<path d="M%.1f,%.1f v%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.78, h * 0.74, _w(c2), _sw(h) * 1.4))


def ware_dress(x, y, h, c1, c2):
    w = h * 0.8
    return ('<path d="M%.1f,%.1f h%.1f l%.1f,%.1f l%.1f,%.1f h-%.1f l%.1f,-%.1f z" fill="%s" '
            'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.18, y - h, w * 0.36, w * 0.06, h * 0.4, w * 0.26, h * 0.6, w * 0.88,
               w * 0.26, h * 0.6, _w(c1), INK, _sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w * 0.22, y - h * 0.62, w * 0.44, h * 0.08, _w(c2)))


def ware_dumbbell(x, y, h, c1, c2):
    w = h * 1.1
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x - w / 2, y - h * 0.3, x + w / 2, y - h * 0.3, INK, _sw(h) * 2)
            + rounded(x - w / 2, y - h * 0.6, w * 0.24, h * 0.6, 2, _w(c1), stroke_width=_sw(h))
            + rounded(x + w / 2 - w * 0.24, y - h * 0.6, w * 0.24, h * 0.6, 2, _w(c1),
                      stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w / 2 + 1.5, y - h * 0.5, w * 0.24 - 3, h * 0.08, _w(c2)))


def ware_babybottle(x, y, h, c1, c2):
    w = h * 0.4
    return (rounded(x - w / 2, y - h * 0.7, w, h * 0.7, w * 0.35, "#FFF", stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" opacity="0.8"/>'
            % (x - w / 2 + 1.5, y - h * 0.36, w - 3, h * 0.32, _w(c1))
            + rounded(x - w * 0.55, y - h * 0.8, w * 1.1, h * 0.12, 2, _w(c2), stroke_width=_sw(h))
            + '<path d="M%.1f,%.1f q%.1f,-%.1f %.1f,0 z" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x - w * 0.25, y - h * 0.8, w * 0.25, h * 0.24, w * 0.5, "#F6C9A0", INK, _sw(h)))


def ware_phone(x, y, h, c1, c2):
    w = h * 0.55
    return (rounded(x - w / 2, y - h, w, h, w * 0.2, _w(c1), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1" fill="%s"/>'
            % (x - w / 2 + 2, y - h + 3, w - 4, h * 0.7, _w(c2))
            + '<path d="M%.1f,%.1f l%.1f,-%.1f" stroke="#FFF" stroke-width="%.1f" opacity="0.7"/>'
            % (x - w * 0.2, y - h * 0.45, w * 0.3, h * 0.3, _sw(h)))


def ware_tv(x, y, h, c1, c2):
    w = h * 1.25
    return (rounded(x - w / 2, y - h, w, h * 0.82, 3, _w(c1), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="%s"/>'
            % (x - w / 2 + 2.5, y - h + 2.5, w - 5, h * 0.82 - 5, _w(c2))
            + '<path d="M%.1f,%.1f l%.1f,-%.1f" stroke="#FFF" stroke-width="%.1f" opacity="0.6"/>'
            % (x - w * 0.3, y - h * 0.3, w * 0.25, h * 0.35, _sw(h))
            + '<path d="M%.1f,%.1f h%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x - w * 0.2, y - _sw(h), w * 0.4, INK, _sw(h) * 2))


def ware_teddy(x, y, h, c1, c2):
    r = h * 0.22
    out = ['<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
           % (x + dx, y - h + dy, rr, _w(c1), INK, _sw(h)) for dx, dy, rr in
           ((-r * 0.9, r * 0.5, r * 0.45), (r * 0.9, r * 0.5, r * 0.45))]
    out.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
               'stroke-width="%.1f"/>' % (x, y - h * 0.3, r * 1.25, h * 0.3, _w(c1), INK, _sw(h)))
    out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
               % (x, y - h + r * 1.25, r * 1.05, _w(c1), INK, _sw(h)))
    out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h * 0.3, r * 0.6,
                                                                      _w(c2)))
    out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h + r * 1.45, r * 0.22,
                                                                      INK))
    return "".join(out)


def ware_blocks(x, y, h, c1, c2):
    s = h * 0.48
    return (rounded(x - s, y - s, s, s, 1.5, _w(c1), stroke_width=_sw(h))
            + rounded(x, y - s, s, s, 1.5, _w(c2), stroke_width=_sw(h))
            + rounded(x - s / 2, y - 2 * s, s, s, 1.5, _w(PALETTE["sun"]), stroke_width=_sw(h)))


def ware_wand(x, y, h, c1, c2):
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f" '
            'stroke-linecap="round"/>' % (x - h * 0.1, y, x + h * 0.05, y - h * 0.7, INK,
                                          _sw(h) * 2.2)
            + star(x + h * 0.08, y - h * 0.74, h * 0.28, h * 0.12, c1, stroke_width=_sw(h)))


def ware_magichat(x, y, h, c1, c2):
    return (ware_hat(x, y, h, c1, c2)
            + star(x + h * 0.3, y - h * 0.9, h * 0.16, h * 0.07, "sun", stroke_width=_sw(h) * 0.7))


def ware_gift(x, y, h, c1, c2):
    w = h * 0.8
    return (rounded(x - w / 2, y - h * 0.72, w, h * 0.72, 2, _w(c1), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w * 0.08, y - h * 0.72, w * 0.16, h * 0.72, _w(c2))
            + '<path d="M%.1f,%.1f q-%.1f,-%.1f -%.1f,0 q%.1f,%.1f %.1f,0 q%.1f,-%.1f %.1f,0 '
              'q-%.1f,%.1f -%.1f,0" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.72, w * 0.2, h * 0.3, w * 0.34, w * 0.1, h * 0.06, w * 0.34, w * 0.2,
               h * 0.3, w * 0.34, w * 0.1, h * 0.06, w * 0.34, _w(c2), INK, _sw(h) * 0.8))


def ware_tent(x, y, h, c1, c2):
    w = h * 1.2
    return ('<path d="M%.1f,%.1f l%.1f,-%.1f l%.1f,%.1f z" fill="%s" stroke="%s" '
            'stroke-width="%.1f" stroke-linejoin="round"/>' % (x - w / 2, y, w / 2, h, w / 2, h,
                                                                _w(c1), INK, _sw(h))
            + '<path d="M%.1f,%.1f l%.1f,-%.1f l%.1f,%.1f z" fill="%s" stroke="%s" '
              'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.14, y, w * 0.14, h * 0.55, w * 0.14, h * 0.55, _w(c2), INK, _sw(h) * 0.8))


def ware_lantern(x, y, h, c1, c2):
    w = h * 0.5
    return ('<path d="M%.1f,%.1f a%.1f,%.1f 0 0 1 %.1f,0" fill="none" stroke="%s" '
            'stroke-width="%.1f"/>' % (x - w * 0.3, y - h * 0.85, w * 0.3, h * 0.15, w * 0.6, INK,
                                       _sw(h))
            + rounded(x - w / 2, y - h * 0.85, w, h * 0.85, 2, light(_w(PALETTE["sun"]), 0.3),
                      stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" '
              'stroke-width="%.1f"/>' % (x - w / 2, y - h * 0.85, w, h * 0.15, _w(c1), INK, _sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" '
              'stroke-width="%.1f"/>' % (x - w / 2, y - h * 0.15, w, h * 0.15, _w(c1), INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h * 0.45, w * 0.2,
                                                                     _w(c2)))


def ware_vase(x, y, h, c1, c2):
    w = h * 0.6
    return ('<path d="M%.1f,%.1f q-%.1f,-%.1f -%.1f,-%.1f q0,-%.1f %.1f,-%.1f v-%.1f h%.1f v%.1f '
            'q%.1f,0 %.1f,%.1f q0,%.1f -%.1f,%.1f z" fill="%s" stroke="%s" stroke-width="%.1f" '
            'stroke-linejoin="round"/>'
            % (x - w * 0.25, y, w * 0.25, h * 0.1, w * 0.25, h * 0.4, h * 0.25, w * 0.3, h * 0.25,
               h * 0.25, w * 0.4, h * 0.25, w * 0.3, w * 0.3, h * 0.25, h * 0.3, w * 0.25, h * 0.4,
               _w(c1), INK, _sw(h))
            + '<path d="M%.1f,%.1f q%.1f,-%.1f %.1f,0" fill="none" stroke="%s" stroke-width="%.1f"/>'
            % (x - w * 0.4, y - h * 0.4, w * 0.4, h * 0.1, w * 0.8, _w(c2), _sw(h) * 1.3))


def ware_lamp(x, y, h, c1, c2):
    w = h * 0.8
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.1, x, y - h * 0.6, INK, _sw(h) * 1.4)
            + '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" '
              'stroke-width="%.1f"/>' % (x, y - h * 0.06, w * 0.3, h * 0.06, _w(c2), INK, _sw(h))
            + '<path d="M%.1f,%.1f h%.1f l%.1f,%.1f h-%.1f z" fill="%s" stroke="%s" '
              'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.25, y - h, w * 0.5, w * 0.18, h * 0.42, w * 0.86, _w(c1), INK, _sw(h)))


def ware_guitar(x, y, h, c1, c2):
    r = h * 0.2
    return ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.45, x, y - h, INK, _sw(h) * 2.2)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - r * 1.1, r * 1.1, _w(c1), INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - r * 2.5, r * 0.85, _w(c1), INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - r * 1.6, r * 0.35, INK)
            + rounded(x - r * 0.35, y - h - 1, r * 0.7, h * 0.14, 1, _w(c2), stroke_width=_sw(h) * 0.8))


def ware_record(x, y, h, c1, c2):
    r = h * 0.48
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - r, r, INK, INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#FFF" stroke-width="0.8" '
              'opacity="0.4"/>' % (x, y - r, r * 0.7)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - r, r * 0.35, _w(c1))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - r, r * 0.08, "#FFF"))


def ware_frame(x, y, h, c1, c2):
    w = h * 0.85
    return (rounded(x - w / 2, y - h, w, h * 0.9, 1.5, _w(c2), stroke_width=_sw(h))
            + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
            % (x - w / 2 + 3, y - h + 3, w - 6, h * 0.9 - 6, light(_w(PALETTE["sky"]), 0.4))
            + '<path d="M%.1f,%.1f l%.1f,-%.1f l%.1f,%.1f l%.1f,-%.1f l%.1f,%.1f z" fill="%s"/>'
            % (x - w / 2 + 3, y - h * 0.1 - 3, w * 0.25, h * 0.35, w * 0.15, h * 0.15, w * 0.2,
               h * 0.3, w * 0.28, h * 0.5, _w(c1))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x + w * 0.2, y - h * 0.75,
                                                                     h * 0.08, _w(PALETTE["sun"])))


def ware_ring(x, y, h, c1, c2):
    r = h * 0.3
    return ('<path d="M%.1f,%.1f h%.1f l-%.1f,-%.1f h-%.1f z" fill="%s" stroke="%s" '
            'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - h * 0.35, y, h * 0.7, h * 0.1, h * 0.3, h * 0.5, INK, INK, _sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.28 - r, r, _w(PALETTE["sun"]), _sw(h) * 1.8)
            + '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" '
              'stroke-linejoin="round"/>'
            % (pts([(x - r * 0.6, y - h * 0.28 - 2 * r), (x, y - h * 0.28 - 2 * r - r * 0.9),
                    (x + r * 0.6, y - h * 0.28 - 2 * r), (x, y - h * 0.28 - 1.5 * r)]),
               _w(c1), INK, _sw(h) * 0.7))


def ware_necklace(x, y, h, c1, c2):
    w = h * 0.8
    return ('<path d="M%.1f,%.1f h%.1f l-%.1f,-%.1f h-%.1f z" fill="%s" stroke="%s" '
            'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.3, y, w * 0.6, w * 0.1, h * 0.85, w * 0.4, dark(_w(PALETTE["purple"]), 0.3),
               INK, _sw(h))
            + '<path d="M%.1f,%.1f q%.1f,%.1f %.1f,0" fill="none" stroke="%s" stroke-width="%.1f"/>'
            % (x - w * 0.2, y - h * 0.75, w * 0.2, h * 0.5, w * 0.4, _w(PALETTE["sun"]), _sw(h) * 1.2)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.5, h * 0.11, _w(c1), INK, _sw(h) * 0.7))


def ware_board(x, y, h, c1, c2):
    w = h * 0.32
    return ('<path d="M%.1f,%.1f q0,-%.1f %.1f,-%.1f q%.1f,%.1f %.1f,%.1f q0,%.1f -%.1f,%.1f z" '
            'fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x - w / 2, y - h * 0.15, h * 0.6, w / 2, h * 0.85, w / 2, h * 0.25, w / 2, h * 0.85,
               h * 0.15, w, 0, _w(c1), INK, _sw(h))
            + '<path d="M%.1f,%.1f v-%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.1, h * 0.75, _w(c2), _sw(h) * 1.4))


def ware_skis(x, y, h, c1, c2):
    w = h * 0.14
    return (''.join('<path d="M%.1f,%.1f v-%.1f q0,-%.1f %.1f,-%.1f v%.1f z" fill="%s" stroke="%s" '
                    'stroke-width="%.1f" stroke-linejoin="round"/>'
                    % (x + dx - w / 2, y, h * 0.85, h * 0.1, w, h * 0.15, h, _w(c), INK, _sw(h))
                    for dx, c in ((-w * 0.8, c1), (w * 0.8, c2))))


def ware_clock(x, y, h, c1, c2):
    w = h * 0.5
    return (rounded(x - w / 2, y - h, w, h, w * 0.3, _w(c1), stroke_width=_sw(h))
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.72, w * 0.33, "#FFF", INK, _sw(h) * 0.8)
            + '<path d="M%.1f,%.1f v%.1f M%.1f,%.1f v%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y - h * 0.72, -w * 0.22, x, y - h * 0.42, h * 0.3, _w(c2), _sw(h) * 1.2)
            + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - h * 0.16, w * 0.13,
                                                                     _w(c2)))


def ware_plane(x, y, h, c1, c2):
    w = h * 1.2
    return ('<path d="M%.1f,%.1f v-%.1f" stroke="%s" stroke-width="%.1f"/>'
            % (x, y, h * 0.45, INK, _sw(h) * 1.3)
            + rounded(x - w / 2, y - h * 0.7, w, h * 0.22, h * 0.11, _w(c1), stroke_width=_sw(h))
            + '<path d="M%.1f,%.1f l%.1f,-%.1f h%.1f l-%.1f,%.1f z" fill="%s" stroke="%s" '
              'stroke-width="%.1f" stroke-linejoin="round"/>'
            % (x - w * 0.1, y - h * 0.65, -w * 0.12, h * 0.32, w * 0.18, -w * 0.0, h * 0.32,
               _w(c2), INK, _sw(h) * 0.8))


def ware_paint(x, y, h, c1, c2):
    w = h * 0.46
    return ''.join(rounded(x + dx - w / 2, y - h * s, w, h * s, 2, _w(c), stroke_width=_sw(h))
                   + '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" '
                     'stroke-width="%.1f"/>' % (x + dx - w / 2, y - h * s, w, h * 0.14, INK, INK,
                                                0.5)
                   for dx, s, c in ((-w * 0.55, 0.6, c1), (w * 0.55, 0.7, c2)))


SHAPES = {
    "lolly": ware_lolly, "sweet": ware_sweet, "jar": ware_jar, "cookie": ware_cookie,
    "bottle": ware_bottle, "cup": ware_cup, "bag": ware_bag, "roll": ware_roll, "case": ware_case,
    "book": ware_book, "books": ware_books, "hat": ware_hat, "cap": ware_cap, "ball": ware_ball,
    "pot": ware_pot, "watch": ware_watch, "fishbowl": ware_fishbowl, "gamebox": ware_gamebox,
    "controller": ware_controller, "flower": ware_flower, "tee": ware_tee, "shirt": ware_shirt,
    "dress": ware_dress, "dumbbell": ware_dumbbell, "babybottle": ware_babybottle,
    "phone": ware_phone, "tv": ware_tv, "teddy": ware_teddy, "blocks": ware_blocks,
    "wand": ware_wand, "magichat": ware_magichat, "gift": ware_gift, "tent": ware_tent,
    "lantern": ware_lantern, "vase": ware_vase, "lamp": ware_lamp, "guitar": ware_guitar,
    "record": ware_record, "frame": ware_frame, "ring": ware_ring, "necklace": ware_necklace,
    "board": ware_board, "skis": ware_skis, "clock": ware_clock, "plane": ware_plane,
    "paint": ware_paint,
}


def ware(desc, x, y, h):
    """One ware of a kind: desc is (shape, colour, second colour)."""
    shape, c1, c2 = desc
    return SHAPES[shape](x, y, h, c1, c2)


# ---- a kind of shop ---------------------------------------------------------------------------
# A kind is (label, colour, accent, wares): the sign's text, the kind's two colours and the
# wares (shape, colour, second colour) its displays show, the first of them also its motif.


def motif(kind, x, y, h):
    return ware(kind[3][0], x, y + h / 2, h)


def _shelf(a, b, dz, depth, fill):
    """A shelf board along the wall from floor points a to b, dz up, sticking out depth."""
    out_ = (-V[0] * depth, -V[1] * depth)
    p, q = (a[0], a[1] - dz), (b[0], b[1] - dz)
    return [poly([p, q, (q[0] + out_[0], q[1] + out_[1]), (p[0] + out_[0], p[1] + out_[1])],
                 light(colour(fill), 0.25), sw=2),
            poly([(p[0] + out_[0], p[1] + out_[1]), (q[0] + out_[0], q[1] + out_[1]),
                  (q[0] + out_[0], q[1] + out_[1] + 4), (p[0] + out_[0], p[1] + out_[1] + 4)],
                 dark(colour(fill), 0.15), sw=2)]


def back_stock(kind, level):
    """Shelves along the back wall (and the left wall at the top level) filled with the
    kind's wares: more, bigger and brighter with each level."""
    label, base, accent, wares = kind
    fill = {1: "#C9A27A", 2: light(colour(base), 0.2), 3: colour(base)}[level]
    rows = {1: [(30, 3)], 2: [(26, 4), (54, 4)], 3: [(24, 5), (52, 5), (78, 0)]}[level]
    out = []
    a, b = at(B, 8, 0), at(R, -10, 0)
    # Uprights of the shelf unit against the wall.
    for t in (0.0, 1.0):
        p = lerp(a, b, t)
        out.append(poly([(p[0] - 2, p[1]), (p[0] + 2, p[1]), (p[0] + 2, p[1] - 84 + 6),
                         (p[0] - 2, p[1] - 84 + 6)], dark(fill, 0.2), sw=1.6))
    n = 0
    for dz, count in rows:
        out += _shelf(a, b, dz, 9, fill)
        for i in range(count):
            t = (i + 0.5) / count
            p = lerp(a, b, t)
            h = 17 + level * 1.5
            out.append(ware(wares[n % len(wares)], p[0] - 4, p[1] - dz - 1, h))
            n += 1
    if level == 3:
        # A top shelf of big showpieces on the back wall and a shelf on the left wall.
        for t in (0.2, 0.5, 0.8):
            p = lerp(a, b, t)
            out.append(ware(wares[n % len(wares)], p[0] - 4, p[1] - 78 - 1, 15))
            n += 1
        la, lb = lerp(L, B, 0.18), lerp(L, B, 0.82)
        out += _shelf(la, lb, 40, 7, fill)
        for t in (0.3, 0.7):
            p = lerp(la, lb, t)
            out.append(ware(wares[n % len(wares)], p[0] + 2, p[1] - 41, 18))
            n += 1
    return "\n".join(out)


def front_stock(kind, level):
    """The display in the middle of the floor: a table, then a longer one, then a two-tier
    stand, each with more wares."""
    label, base, accent, wares = kind
    out = []
    centre = at(L, 70, 40)
    length = {1: 46, 2: 66, 3: 74}[level]
    depth = {1: 22, 2: 24, 3: 26}[level]
    height = 18
    p0 = at(centre, -length / 2, -depth / 2)
    top_fill = {1: "#E8D2B0", 2: light(colour(base), 0.45), 3: light(colour(base), 0.3)}[level]
    out.append(box(p0, length, depth, height, top_fill, dark(top_fill, 0.15), dark(top_fill, 0.3)))
    counts = {1: 2, 2: 4, 3: 4}[level]
    n = 1
    for i in range(counts):
        t = (i + 0.5) / counts
        p = at(p0, length * t, depth * 0.5, height)
        out.append(ware(wares[n % len(wares)], p[0], p[1] + 2, 20))
        n += 1
    if level == 3:
        # A second tier and a star topper.
        q0 = at(p0, 14, 6, height)
        out.append(box(q0, length - 28, depth - 12, 14, light(colour(accent), 0.3),
                       dark(colour(accent), 0.0), dark(colour(accent), 0.2)))
        for t in (0.3, 0.75):
            p = at(q0, (length - 28) * t, (depth - 12) * 0.5, 14)
            out.append(ware(wares[n % len(wares)], p[0], p[1] + 2, 20))
            n += 1
        p = at(q0, (length - 28) * 0.5, 0, 14)
        out.append(star(p[0] + 26, p[1] - 34, 9, 4, "sun", stroke_width=2))
    return "\n".join(out)


def sign(kind, level):
    """The fascia sign over the back wall: 0 a plain board with the name, then the kind's
    colours, its motif, and at the top level a lit rim and stars."""
    label, base, accent, wares = kind
    w, h = 150, 32
    x0, y0 = -42, -72  # bottom-left corner, on the back wall's top
    fill = {0: PALETTE["paper"], 1: colour(base), 2: colour(base), 3: colour(base)}[level]
    ink = "ink" if level == 0 else "white"
    size = 17 if len(label) <= 10 else 14
    parts = ['<g transform="translate(%g %g) skewY(%.2f)">' % (x0, y0, BACK_SLOPE)]
    parts.append(plaque(0, -h, w, h, fill, r=9, shadow=True, band=(level > 0)))
    if level == 3:
        parts.append(rounded(-3, -h - 3, w + 6, h + 6, 12, "none", stroke="sun", stroke_width=3))
        for i in range(9):
            parts.append('<circle cx="%.1f" cy="%.1f" r="2" fill="%s"/>'
                         % (8 + i * 16.8, -h - 3, PALETTE["white"] if i % 2 else PALETTE["sun"]))
    tx = w / 2
    if level >= 2:
        parts.append(motif(kind, 16, -h / 2, 20))
        tx = w / 2 + 10
    parts.append(text(tx, -h / 2, label, size, fill=ink,
                      stroke=None if level == 0 else "ink", stroke_width=3.2))
    if level == 3:
        parts.append(star(w - 2, -h - 2, 9, 4, "sun", stroke_width=2))
    parts.append("</g>")
    # Two brackets hold it to the wall.
    for t in (0.15, 0.85):
        p = lerp(BT, RT, t)
        parts.insert(0, line((p[0] + 4, p[1] + 8), (p[0] + 4, p[1] + 16), sw=3))
    return "\n".join(parts)


# ---- the checkout counter -----------------------------------------------------------------
# The cashier stands behind it at (70, 77) and the paying customer in front at (31, 98); both
# points are the centres of their pictures, their feet FEET lower.


def register(base="coral"):
    p0 = (20, 118)
    body = [box(p0, 70, 16, 24, light(colour("cream"), 0.2), colour(base), dark(colour(base), 0.2)),
            poly([at(p0, 0, 0, 24), at(p0, 70, 0, 24), at(p0, 70, 0, 28), at(p0, 0, 0, 28)],
                 "white", sw=1.5)]
    # The till on the counter's right end, a drawer and a small screen.
    q = at(p0, 44, 3, 24)
    body.append(box(q, 20, 10, 10, "#DDE3EE", "#B9C2D3", "#9AA4B8", sw=2))
    s = at(q, 5, 4, 10)
    body.append(poly([s, at(s, 10, 0), at(s, 10, 0, 10), at(s, 0, 0, 10)], PALETTE["mint"], sw=2))
    body.append(text(at(p0, 20, 0, 12)[0], at(p0, 20, 0, 12)[1], "$", 13, fill="white",
                     stroke="ink", stroke_width=2.5))
    return "\n".join(body)


# ---- the plot's marks: hover glow, empty sign, padlock --------------------------------------

SILHOUETTE = [L, F, R, RT, BT, LT]


def glow(points, pid):
    return ('<defs><filter id="%s" x="-20%%" y="-20%%" width="140%%" height="140%%">'
            '<feGaussianBlur stdDeviation="3"/></filter></defs>'
            '<polygon points="%s" fill="%s" opacity="0.22"/>'
            '<polygon points="%s" fill="none" stroke="%s" stroke-width="8" opacity="0.7" '
            'stroke-linejoin="round" filter="url(#%s)"/>'
            '<polygon points="%s" fill="none" stroke="%s" stroke-width="3.5" '
            'stroke-linejoin="round"/>' % (pid, pts(points), PALETTE["sun"], pts(points),
                                           PALETTE["sun"], pid, pts(points), PALETTE["sun"]))


def for_rent(number):
    """The empty plot's sign on two posts, with the plot's number."""
    out = []
    for x in (-30, 30):
        out.append(rounded(x - 3, -30, 6, 62, 2, "#C9A27A", stroke_width=2.5))
    out.append(plaque(-58, -62, 116, 46, PALETTE["sun"], r=14))
    out.append(text(0, -48, "FOR RENT", 15, fill="white", stroke="ink", stroke_width=3.5))
    out.append(text(0, -27, "click to build", 10, fill="ink", weight="normal"))
    out.append('<circle cx="50" cy="-62" r="13" fill="%s" stroke="%s" stroke-width="3"/>'
               % (PALETTE["mint"], INK))
    out.append(text(50, -62, str(number), 14, fill="white", stroke="ink", stroke_width=3))
    return "\n".join(out)


def padlock():
    out = [poly([at(L, 6, -2, 24), at(F, -6, -2, 24), at(F, -6, -2, 12), at(L, 6, -2, 12)],
                PALETTE["sun"], sw=2.5)]
    # Hazard stripes on the barrier.
    a, b = at(L, 6, -2, 24), at(F, -6, -2, 24)
    for i in range(1, 12):
        p = lerp(a, b, i / 12)
        out.append(line((p[0] - 4, p[1] + 12), (p[0] + 4, p[1]), stroke=INK, sw=3.5))
    for t in (0.0, 1.0):
        p = lerp(at(L, 6, -2), at(F, -6, -2), t)
        out.append(rounded(p[0] - 3, p[1] - 30, 6, 32, 2, "#9AA4B8", stroke_width=2))
    cx, cy = -6, -12
    out.append('<path d="M%d,%d v-12 a16,16 0 0 1 32,0 v12" fill="none" stroke="%s" '
               'stroke-width="9" stroke-linecap="round"/>' % (cx - 16, cy - 6, INK))
    out.append('<path d="M%d,%d v-12 a16,16 0 0 1 32,0 v12" fill="none" stroke="#B9C2D3" '
               'stroke-width="4" stroke-linecap="round"/>' % (cx - 16, cy - 6))
    out.append(plaque(cx - 26, cy - 8, 52, 42, PALETTE["sun"], r=10))
    out.append('<circle cx="%d" cy="%d" r="5" fill="%s"/><rect x="%d" y="%d" width="4" height="10" '
               'fill="%s"/>' % (cx, cy + 8, INK, cx - 2, cy + 10, INK))
    return "\n".join(out)


# ---- flair ----------------------------------------------------------------------------------

BULB_COLOURS = ("sun", "pink", "mint", "sky")


def lights(frame):
    """Bulbs framing the shop (up the open ends of the walls, along the left wall's top and
    round the front edge of the floor), clear of the sign; each frame lights the next colour."""
    out = []
    n = 0
    runs = ((L, LT), (LT, BT), (R, RT), (L, F), (F, R))
    for a, b in runs:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        count = max(1, int(length // 14))
        for i in range(count + 1):
            if i == 0 and a in (LT, F):
                continue  # the corner's bulb belongs to the run before
            p = lerp(a, b, i / count)
            if a in (L, F) and b in (F, R):
                p = (p[0], p[1] + 6)  # on the floor's front face
            c = BULB_COLOURS[(n + frame) % 4]
            lit = (n + frame) % 2 == 0
            if lit:
                out.append('<circle cx="%.1f" cy="%.1f" r="7" fill="%s" opacity="0.35"/>'
                           % (p[0], p[1] - 3, colour(c)))
            out.append('<circle cx="%.1f" cy="%.1f" r="4" fill="%s" stroke="%s" '
                       'stroke-width="1.6"/>' % (p[0], p[1] - 3,
                                                 light(colour(c), 0.3) if lit else
                                                 dark(colour(c), 0.25), INK))
            n += 1
    wires = []
    for a, b in runs:
        dy = 3 if a in (L, F) and b in (F, R) else -3
        wires.append(line((a[0], a[1] + dy), (b[0], b[1] + dy), sw=1.6))
    return "\n".join(wires + out)


def billboard(frame):
    """A standing board beside the counter whose lit rim chases round."""
    cx, top = 95, 80 - 42
    w, h = 52, 38
    out = [rounded(cx - 3, top + h - 4, 6, 46, 2, "#9AA4B8", stroke_width=2),
           '<ellipse cx="%d" cy="%d" rx="14" ry="4" fill="#000" opacity="0.22"/>' % (cx, top + 82),
           plaque(cx - w / 2, top, w, h, PALETTE["purple"], r=8)]
    words = ("SHOP!", "WOW!", "SALE", "NEW!")
    out.append(text(cx, top + h / 2 - 2, words[frame - 1], 12, fill="white", stroke="ink",
                    stroke_width=2.8))
    for i in range(12):
        t = i / 12.0
        # Walk round the rim.
        per = 2 * (w + h)
        d = t * per
        if d < w:
            p = (cx - w / 2 + d, top)
        elif d < w + h:
            p = (cx + w / 2, top + d - w)
        elif d < 2 * w + h:
            p = (cx + w / 2 - (d - w - h), top + h)
        else:
            p = (cx - w / 2, top + h - (d - 2 * w - h))
        lit = (i + frame) % 3 == 0
        out.append('<circle cx="%.1f" cy="%.1f" r="2.2" fill="%s"/>'
                   % (p[0], p[1], PALETTE["sun"] if lit else "#FFF"))
    return "\n".join(out)


def audio(frame):
    """A speaker on the left wall with notes rising from it."""
    cx, cy = -68, -44
    out = [rounded(cx - 11, cy - 14, 22, 28, 5, INK, stroke_width=2),
           '<circle cx="%d" cy="%d" r="7" fill="%s" stroke="#FFF" stroke-width="1.5"/>'
           % (cx, cy + 3, PALETTE["grey"]),
           '<circle cx="%d" cy="%d" r="3" fill="%s"/>' % (cx, cy - 8, PALETTE["grey"])]
    pulse = (0, 2, 4, 2)[frame - 1]
    out.append('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="2" '
               'opacity="0.6"/>' % (cx, cy + 3, 10 + pulse, PALETTE["sun"]))
    for i, (dx, rise, c) in enumerate(((10, 0, "pink"), (22, 14, "mint"), (4, 28, "sun"))):
        k = (frame - 1 + i) % 4
        y = cy - 20 - rise - k * 4
        x = cx + dx + (k % 2) * 3
        out.append('<g opacity="%.2f"><ellipse cx="%d" cy="%d" rx="4" ry="3" fill="%s" stroke="%s" '
                   'stroke-width="1.5"/><path d="M%d,%d v-11 l6,2" fill="none" stroke="%s" '
                   'stroke-width="2"/></g>' % (1.0 - k * 0.2, x, y, colour(c), INK, x + 3, y, INK))
    return "\n".join(out)


# ---- swatches -------------------------------------------------------------------------------

SWATCH = 34


def pattern_swatch(style, pid="s"):
    """A decor style as a small rounded tile for the menus."""
    s = SWATCH
    return ('<defs>%s<clipPath id="%sc"><rect x="3" y="3" width="%d" height="%d" rx="7"/>'
            '</clipPath></defs>' % (pattern_def(pid, style, "scale(0.8)"), pid, s - 6, s - 6)
            + '<rect x="3" y="3" width="%d" height="%d" fill="url(#%s)" clip-path="url(#%sc)"/>'
            % (s - 6, s - 6, pid, pid)
            + '<rect x="3" y="3" width="%d" height="%d" rx="7" fill="none" stroke="%s" '
              'stroke-width="2.5"/>' % (s - 6, s - 6, INK))


def level_dots(level, w):
    return "".join(star(w - 8 - 9 * i, 8, 4.5, 2, "sun", stroke_width=1.2)
                   for i in range(level))
