"""The per-level talk files, made from the level table and the line pools for the content build.

    talks_step   content/levels/progression.txt + content/talks/levels.txt ->
                 TALKS/TRACKS/TRACK2/LEVELS/LEVEL01..75.QVF and TALKS/TRACKS/TRACK3/LEVELS/LEVEL01.QVF

Each level's talks (its contract, welcome, goals, hints, praise, hurry and end) are lines of the
pools with the level's own goals, area and new features filled in, so what the host and the phone
say always matches the level file the game reads. A bad pool (a line outside a pool, an unknown
field, a line too long once filled in) stops the build with DataError naming the file and line.
"""
import os
import re

import simdata
from outputs import write_if_changed

POOLS = os.path.join("talks", "levels.txt")
TEXTS = os.path.join("rez", "INFO", "LANG-ENGLISH.QVF")
MAX_LINE = 511
LINES_PER_TALK = 3
FIELDS = {"level", "area", "goals", "first", "time", "bonus", "new", "goal"}

AREAS = {1: "Main Hall", 2: "Balcony", 3: "Mezzanine", 4: "East Wing", 5: "South Terrace",
         6: "Central Plaza", 7: "West Courtyard", 8: "Atrium"}

# What a level's "introduces" column means to a player; features not listed are not mentioned.
FEATURE_WORDS = {
    "Decor": "decorating your shops", "Inventory": "stocking the shelves",
    "Advertising": "advertising", "Sale": "sale adverts", "Restock": "restocking",
    "Staffing": "hiring staff", "Cashier": "cashiers", "GiftWrap": "gift wrapping",
    "Payroll": "payday", "Newspaper": "newspaper adverts", "Flair": "shop flair",
    "Lights": "lights", "Assistant": "assistants", "PayByCheck": "paying by check",
    "Angry": "grumpy shoppers", "CloseShop": "closing shops", "Radio": "radio adverts",
    "Waldo": "the shopper search", "Billboard": "billboards", "BigSpenders": "big spenders",
    "Manager": "managers", "Sandbox": "the sandbox", "Vacation": "holidays",
    "Television": "TV adverts", "Sick": "sick days", "Audio": "music systems",
    "Executive": "executives", "Conference": "conferences", "SuperShop": "super shops",
    "SoldOut": "sell-outs",
}

AD_WORDS = {0: "", 1: "sale", 2: "newspaper", 3: "radio", 4: "TV"}
STAFF_WORDS = {0: ("employee", "employees"), 1: ("cashier", "cashiers"),
               2: ("assistant", "assistants"), 3: ("manager", "managers"),
               4: ("executive", "executives")}
FLAIR_WORDS = {1: "lights", 2: "a billboard", 3: "a music system"}
# The hint pool of each goal kind.
HINT_POOLS = {1: "Money", 2: "Sales", 3: "Shops", 4: "Decor", 5: "Inventory", 6: "Flair",
              7: "FlairItem", 8: "Rating", 9: "Ad", 10: "Employee", 11: "Super"}


def plural(n, one, many):
    return "%d %s" % (n, one if n == 1 else many)


def money(n):
    return "${:,}".format(n)


def read_pools(src):
    """{pool: {"keys": [(key, value)], "lines": [text], "where": "file:line"}} in file order."""
    path = os.path.join(src, POOLS)
    pools, current = {}, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            line = raw.rstrip("\n")
            where = "%s:%d" % (path, number)
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("["):
                name = line.strip().strip("[]").strip()
                if not re.match(r"^[A-Za-z_.]+$", name) or name in pools:
                    raise simdata.DataError("%s: pool [%s] is not a name or is given twice" % (where, name))
                current = pools[name] = {"keys": [], "lines": [], "where": where}
            elif current is None:
                raise simdata.DataError("%s: a line outside any pool" % where)
            elif line.startswith("= "):
                text = line[2:].strip()
                for field in re.findall(r"\{([a-z]+)\}", text):
                    if field not in FIELDS:
                        raise simdata.DataError("%s: unknown field {%s}" % (where, field))
                current["lines"].append((text, where))
            elif "=" in line:
                key, _, value = line.partition("=")
                current["keys"].append((key.strip(), value.strip()))
            else:
                raise simdata.DataError("%s: expected \"Key=value\" or \"= line\"" % where)
    return pools


def shop_names(src):
    names = {}
    with open(os.path.join(src, TEXTS), encoding="utf-8") as f:
        for m in re.finditer(r'<string ID="ZRS_SHOP_NAME_([A-Z]+)">([^<]*)</string>', f.read()):
            names[m.group(1)] = m.group(2).replace("&apos;", "'").replace("&amp;", "&")
    return names


def goal_phrase(goal, kinds_by_id, names):
    n = goal.amount
    if goal.kind == 1:
        return "have %s" % money(n // 100)
    if goal.kind == 2:
        if goal.shop_id:
            return "make %s at the %s" % (plural(n, "sale", "sales"), names[kinds_by_id[goal.shop_id]])
        return "make %s" % plural(n, "sale", "sales")
    words = {3: "run %s" % plural(n, "shop", "shops"),
             4: "fully decorate %s" % plural(n, "shop", "shops"),
             5: "stock %s front and back" % plural(n, "shop", "shops"),
             6: "give %s all three flair items" % plural(n, "shop", "shops"),
             11: "turn %s into a super shop%s" % (plural(n, "shop", "shops"), "" if n == 1 else "s")}
    if goal.kind in words:
        return words[goal.kind]
    if goal.kind == 7:
        return "put %s on %s" % (FLAIR_WORDS[goal.detail], plural(n, "shop", "shops"))
    if goal.kind == 8:
        return "get %s to a rating of %d" % (plural(n, "shop", "shops"), goal.detail)
    if goal.kind == 9:
        kind = AD_WORDS[goal.detail]
        return "run %s" % plural(n, (kind + " advert").strip(), (kind + " adverts").strip())
    if goal.kind == 10:
        one, many = STAFF_WORDS[goal.detail]
        return "hire %s" % plural(n, one, many)
    raise simdata.DataError("no words for the goal kind %d" % goal.kind)


def join(phrases):
    if not phrases:
        return ""
    if len(phrases) == 1:
        return phrases[0]
    return ", ".join(phrases[:-1]) + " and " + phrases[-1]


def new_sentence(row, names):
    shops = ["the " + names[n.upper()] for n in row["introduces"] if n.upper() in names]
    features = [FEATURE_WORDS[n] for n in row["introduces"] if n in FEATURE_WORDS]
    items = shops + features
    return ("New here: %s." % join(items)) if items else ""


def fill(text, where, values):
    out = re.sub(r"\{([a-z]+)\}", lambda m: values.get(m.group(1), ""), text)
    out = re.sub(r"\s+", " ", out).strip()
    if len(out.encode("utf-8")) > MAX_LINE:
        raise simdata.DataError("%s: the line is longer than %d characters once filled in: %s"
                                % (where, MAX_LINE, out))
    return out


def pick(lines, level, count=LINES_PER_TALK):
    """Up to count lines of a pool, starting at a place the level's number chooses."""
    if not lines:
        return []
    start = (level * 7) % len(lines)
    return [lines[(start + i) % len(lines)] for i in range(min(count, len(lines)))]


def section(name, keys, texts):
    out = ["[%s]" % name] + ["%s=%s" % kv for kv in keys]
    out += ["text%d=%s" % (i, t) for i, t in enumerate(texts, start=1)]
    return out


def level_talks(row, pools, kinds_by_id, names):
    level = row["level"]
    goals = [goal_phrase(g, kinds_by_id, names) for g in row["goals"]]
    values = {"level": str(level), "area": AREAS[row["area"]], "goals": join(goals),
              "first": goals[0] if goals else "", "time": str(max(1, row["time"] // 60)),
              "bonus": money(row["bonus"]), "new": new_sentence(row, names)}
    out = ["# Made by the content build from content/levels/progression.txt and",
           "# content/talks/levels.txt."]
    sandbox = level == 0
    if sandbox:
        talks = [("Welcome", "Sandbox.Welcome"), ("Hint", "Sandbox.Hint"), ("Praise", "Praise")]
    else:
        talks = [("Welcome", "Welcome"), ("Praise", "Praise")]
        if goals:
            talks = [("ContractIntro", "ContractIntro"), ("LevelPassed", "LevelPassed"),
                     ("Goals", "Goals"), ("Hurry", "Hurry"), ("LevelEnd", "LevelEnd")] + talks
    for name, pool in talks:
        p = pools[pool]
        texts = [fill(t, where, values) for t, where in pick(p["lines"], level)]
        out += section(name, p["keys"], texts)
    if not sandbox:
        # One hint for each of the level's goals (its kind's pool), or the general hints.
        hints = []
        for g, phrase in zip(row["goals"], goals):
            pool = pools["Hint." + HINT_POOLS[g.kind]]
            text, where = pick(pool["lines"], level, 1)[0]
            hints.append(fill(text, where, dict(values, goal=phrase)))
        if not hints:
            hints = [fill(t, w, values) for t, w in pick(pools["Hint.None"]["lines"], level)]
        out += section("Hint", pools["Hint.None"]["keys"], hints)
    return "\n".join(out) + "\n"


def talks_step(args, produced):
    sections = simdata.read_features(args.src)
    rows = simdata.read_progression(args.src, sections)
    pools = read_pools(args.src)
    kinds_by_id = {int(keys["id"]): name.upper() for name, keys in sections if keys.get("id", "").isdigit()}
    names = shop_names(args.src)
    for name in ("ContractIntro", "LevelPassed", "Welcome", "Goals", "Hurry", "Praise", "LevelEnd",
                 "Hint.None", "Sandbox.Welcome", "Sandbox.Hint") + tuple("Hint." + p for p in HINT_POOLS.values()):
        if name not in pools or not pools[name]["lines"]:
            raise simdata.DataError("%s: the pool [%s] is missing or empty" % (os.path.join(args.src, POOLS), name))
    for row in rows:
        track, level = (2, row["level"]) if row["level"] else (3, 1)
        rel = os.path.join("TALKS", "TRACKS", "TRACK%d" % track, "LEVELS", "LEVEL%02d.QVF" % level)
        write_if_changed(os.path.join(args.out, rel), level_talks(row, pools, kinds_by_id, names).encode("utf-8"))
        produced.add(os.path.normpath(rel))


STEPS = [talks_step]
