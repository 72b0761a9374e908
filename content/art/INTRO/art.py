"""Art of the intro (INTRO): the host, the welcome bubble, streamers, clouds, flags and the
continue button; the background is the hand-written IMAGES/SCREENS/FRAME1.svg."""
from artkit import PALETTE, button_set, colour, frame_path, host_set, item, plaque, speech_bubble, text


def generate():
    out = host_set("INTRO/IMAGES/HOST", 280, 400, full=True)
    out.append(item(frame_path("INTRO/IMAGES/BUBBLES", 1), 560, 200,
                    speech_bubble(560, 200, "left", lines=("Welcome to your new mall!",
                                                       "Open shops, hire staff and",
                                                       "keep the shoppers happy."), size=22)))
    # Streamers at (623, 150) over the entrance.
    parts = []
    colours = ["coral", "sun", "mint", "skydeep", "pink", "purple"]
    for i in range(14):
        x = 20 + i * 52
        parts.append('<polygon points="%d,40 %d,40 %d,104" fill="%s" stroke="%s" '
                     'stroke-width="3" stroke-linejoin="round"/>'
                     % (x, x + 44, x + 22, colour(colours[i % 6]), PALETTE["ink"]))
    parts.append('<path d="M4,40 Q380,64 756,40" fill="none" stroke="%s" stroke-width="5"/>'
                 % PALETTE["ink"])
    parts.append(plaque(230, 110, 300, 70, PALETTE["sun"], r=30))
    parts.append(text(380, 142, "Grand opening!", 28, fill="coral", stroke="ink",
                      stroke_width=5))
    out.append(item(frame_path("INTRO/IMAGES/STREAMERS", 1), 760, 200, "\n".join(parts)))
    # Clouds: a 1024-wide strip drawn twice side by side as it drifts.
    clouds = []
    for x, y, k in ((90, 90, 1.0), (380, 60, 0.8), (640, 100, 1.1), (900, 70, 0.7)):
        clouds.append('<path transform="translate(%d,%d) scale(%.2f)" d="M-70,20 a30,30 0 0 1 '
                      '40,-36 a40,40 0 0 1 70,-4 a30,30 0 0 1 34,40 z" fill="#FFFFFF" '
                      'stroke="%s" stroke-width="4"/>' % (x, y, k, PALETTE["ink"]))
    out.append(item(frame_path("INTRO/IMAGES/CLOUDS", 1), 1024, 170, "\n".join(clouds)))
    # Flags at (112, 269), cycled frame by frame.
    for f in range(1, 5):
        wave = [0, 8, 0, -8][f - 1]
        body = ['<rect x="20" y="10" width="8" height="150" rx="3" fill="%s"/>' % PALETTE["ink"]]
        for j, base in enumerate(("coral", "skydeep")):
            y0 = 14 + j * 50
            body.append('<path d="M28,%d q40,%d 80,0 t80,0 v44 q-40,%d -80,0 t-80,0 z" '
                        'fill="%s" stroke="%s" stroke-width="3"/>'
                        % (y0, wave, -wave, colour(base), PALETTE["ink"]))
        out.append(item(frame_path("INTRO/IMAGES/FLAGS", f), 200, 170, "\n".join(body)))
    out += button_set("INTRO/IMAGES/BUTTONS/CONTINUE", 200, 60, "Let's go!", "mint", 24)
    return out
