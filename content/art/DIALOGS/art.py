"""Art of the dialogs' own folders (DIALOGS): the default pane, the player list, the twenty help
pages and the shops help, the e-mail and tell-a-friend panes."""
import textwrap

from artkit import (AREA_W, PALETTE, SHOP_W, area_block, button_set, dark,
                    frame_path, host_body, item, pane_body, pane_set, plaque, shop_picture, star,
                    text)
from GAME.art import SHOP_KINDS


def userlist_pane():
    w, h = 440, 560
    prompt = text(w / 2, 150, "Click a name to play as that player", 19, fill="slate")
    return [item(frame_path("DIALOGS/USERLIST/IMAGES/PANE", f), w, h,
                 pane_body(w, h, "purple", "Players", extra=prompt)) for f in (0, 1)]


# The twenty help pages, in page order (pages 1 and 2 are frames 1 and 2, pages 3..20 are
# frames 4..21; frame 3 is never shown).
HELP_PAGES = [
    ("Welcome to Vendaro!", "You run a shopping mall. Open shops on the empty plots, keep them "
     "stocked and staffed, and the shoppers will pour in. Reach the level's goals before the "
     "day is out to move on."),
    ("The mall map", "Your career takes you through eight areas of the mall, one after the "
     "other. Between levels the map shows where you are going next and how much money you "
     "have saved."),
    ("Opening a shop", "Click an empty plot to see the shops you can build there. Pick one and "
     "it opens at once if you have the money. A shop that is closed earns nothing."),
    ("Kinds of shop", "Bakeries, bookshops, toy stores and many more: each kind draws its own "
     "shoppers. Mix the kinds so that every shopper finds something to buy."),
    ("Prices", "Set a shop's price from its menu. Low prices bring crowds but little profit; "
     "high prices bring fewer, richer shoppers. Watch how the customers react."),
    ("Stock", "Every sale uses up stock. When a shop runs out it sells nothing until it is "
     "restocked, so keep an eye on the stock bar and restock in time."),
    ("Staff", "Cashiers ring up sales, assistants help shoppers find things, managers keep a "
     "shop running smoothly and executives raise its takings. Staff cost wages."),
    ("Advertising", "An advert brings a crowd of shoppers to a shop for a while. Time your "
     "adverts for when the shop has the stock and staff to serve them."),
    ("Shop rating", "A shop's rating rises when its shoppers leave happy and falls when they "
     "wait too long or find the shelves empty. Better rated shops attract more shoppers."),
    ("Shoppers", "Shoppers walk the mall looking for the shops they like. A bubble over a "
     "shopper shows what they think; an angry shopper leaves and tells their friends."),
    ("The checkout line", "Shoppers queue at the till to pay. A long line makes them impatient; "
     "hire another cashier when the line grows."),
    ("Big purchases", "Now and then a shopper wants to buy something special. Click the bubble "
     "quickly to make the sale, and wrap it as a gift for a little extra."),
    ("Staff events", "Staff fall ill, take holidays or go to conferences. Answer their "
     "requests: a shop without its staff slows down."),
    ("Payroll and restocking", "Wages are paid and stock deliveries arrive at set times. Click "
     "the bubbles when they appear to keep things moving."),
    ("Goals", "Each level sets goals: money to earn, shops to open, shoppers to please. The "
     "goal panels show what is still to do; a tick means a goal is met."),
    ("The goal timer", "Meet every goal before the timer runs out. The sooner you finish, the "
     "bigger the bonus you take into the next level."),
    ("The phone", "When the phone rings, someone has news for you: an offer, a tip or a "
     "warning. Answer it to hear what they have to say."),
    ("Find the shopper", "Sometimes you are asked to find one particular shopper in the crowd. "
     "Spot them and click them before time runs out for a reward."),
    ("New features", "As you go up the levels, new shops, staff and upgrades become available. "
     "Look out for the notices that tell you what has been unlocked."),
    ("Sandbox", "Finish enough of the career and the sandbox opens: build the mall of your "
     "dreams in any area, with no goals and no timer."),
]
HELP_FRAMES = [1, 2] + list(range(4, 22))


# Page illustrations: a shop picture (by kind), the host, or an area block of the map.
HELP_PICTURES = ["host", "area", 0, 3, 9, 26, "host", 5, 4, "host", 16, 18, "host", 13, "area",
                 "area", "host", 24, 8, "area"]


def help_picture(w, which):
    if which == "host":
        return '<g transform="translate(%d,308)">%s</g>' % (w / 2 - 50, host_body(100, 142))
    if which == "area":
        return ('<g transform="translate(%d,318)">%s</g>' % (w / 2 - AREA_W / 2,
                                                            area_block("coral")))
    name, base, icon = SHOP_KINDS[which]
    return ('<g transform="translate(%d,312) scale(0.55)">%s</g>'
            % (w / 2 - SHOP_W * 0.275, shop_picture(name, base, icon, 1)))


def help_page_text(w, title, body):
    lines = textwrap.wrap(body, 56)
    parts = [text(w / 2, 140, title, 30, fill="coral", stroke="white", stroke_width=4)]
    for i, line in enumerate(lines):
        parts.append(text(w / 2, 192 + i * 31, line, 20, fill="slate", weight="normal"))
    parts.append(star(70, 140, 20, 9, "sun", stroke_width=3))
    parts.append(star(w - 70, 140, 20, 9, "sun", stroke_width=3))
    return "\n".join(parts)


def shops_help():
    """The shops help: a row of shop kinds and what a shop needs, painted into the pane."""
    parts = [text(360, 134, "Every kind of shop draws its own shoppers.", 20, fill="slate",
                  weight="normal")]
    for i, kind in enumerate((0, 2, 4, 9)):
        name, base, icon = SHOP_KINDS[kind]
        parts.append('<g transform="translate(%d,160) scale(0.5)">%s</g>'
                     % (48 + i * 162, shop_picture(name, base, icon, 1 + i % 3)))
    tips = ["Keep it stocked: an empty shop sells nothing.",
            "Staff it: cashiers keep the line moving.",
            "Price it: cheap draws crowds, dear earns more.",
            "Advertise it when it is ready for a rush."]
    for i, tip in enumerate(tips):
        parts.append(star(70, 312 + i * 36, 11, 5, "sun", stroke_width=2))
        parts.append(text(92, 312 + i * 36, tip, 19, fill="slate", weight="normal",
                          anchor="start"))
    return "\n".join(parts)


def help_panes():
    # Frame 0 is the working copy shown; the pages load on demand (-IL names).
    w, h = 720, 560
    out = [item(frame_path("DIALOGS/HELP/IMAGES/PANES", 0), w, h,
                pane_body(w, h, "skydeep", "How to play"))]
    for number, (frame, (title, body)) in enumerate(zip(HELP_FRAMES, HELP_PAGES), start=1):
        extra = help_page_text(w, title, body) + "\n" + help_picture(
            w, HELP_PICTURES[number - 1]) + "\n" + text(w - 40, h - 98, "%d / %d" % (number, len(HELP_PAGES)), 15,
                                  fill="slate", weight="normal", anchor="end")
        out.append(item("DIALOGS/HELP/IMAGES/PANES/FRAME%d-IL.PNG" % frame, w, h,
                        pane_body(w, h, "skydeep", "How to play", extra=extra)))
    return out


def user_buttons():
    # Profile rows of the player list: the name is written over frames 1, 2 and 4 at run time
    # from the clean pictures (frame 1 for frame 1, frame 4 for frames 2 and 4): grey names on
    # cream rows, the selected player's white on blue.
    w, h = 360, 48
    out = []
    fills = {"USER": {1: PALETTE["cream"], 2: dark(PALETTE["cream"], 0.08), 3: PALETTE["grey"],
                      4: PALETTE["sun"]},
             "CLEANNORMAL": {1: PALETTE["cream"], 4: PALETTE["sun"]},
             "CLEANSELECTED": {1: PALETTE["skydeep"], 4: dark(PALETTE["skydeep"], 0.12)}}
    rows = [("USER%d" % i, "USER") for i in range(5)]
    for name, look in rows + [("CLEANNORMAL", "CLEANNORMAL"), ("CLEANSELECTED", "CLEANSELECTED")]:
        for s, fill in sorted(fills[look].items()):
            body = plaque(3, 3, w - 6, h - 10, fill, r=16, shadow=(s != 2))
            out.append(item(frame_path("DIALOGS/USERLIST/IMAGES/BUTTONS/" + name, s), w, h,
                            body))
    for name, label, base in (("NEW", "New", "mint"), ("DELETE", "Delete", "coral"),
                              ("OK", "OK", "skydeep")):
        out += button_set("DIALOGS/USERLIST/IMAGES/BUTTONS/" + name, 110, 48, label, base, 20)
    return out


def generate():
    out = []
    # The default pane of every dialog opened without a pane of its own.
    out += pane_set("DIALOGS/BASE", 490, 420, "skydeep")
    out += userlist_pane()
    out += help_panes()
    out += pane_set("DIALOGS/HELPSHOPS/IMAGES/PANES", 720, 560, "orange", "Shops",
                    extra=shops_help())
    out += pane_set("DIALOGS/EMAILCAPTURE/IMAGES/PANES", 490, 420, "mint", "Stay in touch")
    # Two columns of fields 376 wide centred at x 226 and 638, rows at y 171, 250 and 329.
    out += pane_set("DIALOGS/TELLFRIEND/IMAGES/PANES", 864, 470, "pink", "Tell a friend")
    out += user_buttons()
    return out
