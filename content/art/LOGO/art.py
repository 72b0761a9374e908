"""Art of the logo screen (LOGO): the flickering ball, the turning star and the address typed
out; the background is the hand-written SCREENS/LOGO.svg."""
import math

from artkit import PALETTE, frame_path, item, star, text


def generate():
    out = []
    # "LOGO_BALL" at (609, 398): frame 5 at rest, 1..4 flicker (the ball's shine moves).
    for f in range(1, 6):
        a = (f - 1) * math.pi / 2
        sx, sy = 60 + 22 * math.cos(a) - 10, 58 + 22 * math.sin(a) - 14
        glow = "" if f == 5 else ('<circle cx="60" cy="60" r="56" fill="none" stroke="%s" '
                                  'stroke-width="6" opacity="0.6"/>' % PALETTE["sun"])
        body = ['<circle cx="61" cy="64" r="48" fill="#000" opacity="0.2"/>',
                '<circle cx="60" cy="60" r="48" fill="%s" stroke="%s" stroke-width="5"/>'
                % (PALETTE["coral"], PALETTE["ink"]), glow,
                '<ellipse cx="%.1f" cy="%.1f" rx="14" ry="9" fill="#FFF" opacity="0.7"/>'
                % (sx, sy)]
        out.append(item(frame_path("LOGO/IMAGES/BALL", f), 120, 120, "\n".join(body)))
    # "LOGO_STAR" at (392, 285): frames 0..3 are the star turned by quarter steps.
    for f in range(4):
        out.append(item(frame_path("LOGO/IMAGES/STAR", f), 110, 110,
                        star(55, 56, 50, 21, "sun", stroke_width=5, rotate=f * math.pi / 10)))
    # "LOGO_URL" at (512, 516): the address typed out frame by frame, played once.
    url = "www.pymora.example"
    steps = 10
    for f in range(1, steps + 1):
        shown = url[:round(len(url) * f / steps)]
        body = text(54, 22, shown, 26, fill="ink", anchor="start", weight="bold")
        out.append(item(frame_path("LOGO/IMAGES/URL", f), 420, 44, body))
    return out


# The background ships as JPEG, so that loader runs on real content.
ENCODED = {"LOGO/SCREENS/LOGO.PNG": "LOGO/SCREENS/LOGO.JPG"}
