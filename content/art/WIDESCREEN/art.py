"""Art of the wide-screen frames (WIDESCREEN/FRAMES): 1366 x 792 with the 1024 x 768 game area
at (171, 12) left transparent; only x 133..1232 may ever be shown, so the decoration stays
inside that band."""
from artkit import PALETTE, ArtItem, colour, light, star, svg


FRAMES = [("BLACK", None), ("TITLE", "sky"), ("INTRO", "pink"), ("MALL", "mint"),
          ("PLAY", "orange")]


def frame_picture(base):
    w, h = 1366, 792
    mask = ('<mask id="hole"><rect width="%d" height="%d" fill="#FFF"/><rect x="171" y="12" '
            'width="1024" height="768" fill="#000"/></mask>' % (w, h))
    if base is None:
        return svg(w, h, '<rect width="%d" height="%d" fill="#000" mask="url(#hole)"/>' % (w, h),
                   mask)
    b = colour(base)
    parts = ['<g mask="url(#hole)">', '<rect width="%d" height="%d" fill="%s"/>' % (w, h, b)]
    for i in range(0, 62):  # diagonal stripes; the skew lifts them by up to 500 px
        y = i * 24 - 40
        parts.append('<rect x="0" y="%d" width="%d" height="10" fill="%s" opacity="0.5" '
                     'transform="skewY(-20)"/>' % (y, w, light(b, 0.3)))
    for x in (152, 1214):
        for j, y in enumerate(range(60, 780, 110)):
            parts.append(star(x, y, 12, 5, "white" if j % 2 else "sun", stroke_width=2))
    parts.append('</g>')
    parts.append('<rect x="168" y="9" width="1030" height="774" rx="6" fill="none" stroke="%s" '
                 'stroke-width="6"/>' % PALETTE["ink"])
    return svg(w, h, "\n".join(parts), mask)


def generate():
    return [ArtItem("WIDESCREEN/FRAMES/%s.PNG" % name, frame_picture(base), 1366, 792, None)
            for name, base in FRAMES]


# The title's frame ships as JPEG-2000, so that loader runs on real content.
ENCODED = {"WIDESCREEN/FRAMES/TITLE.PNG": "WIDESCREEN/FRAMES/TITLE.JP2"}
