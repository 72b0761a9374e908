"""Data of the mall simulation, made from its tables for the content build.

    levels_step   content/levels/progression.txt -> MAPS/TRACKS/TRACK2/LEVELS/LEVEL01..75.QVF and
                  MAPS/TRACKS/TRACK3/LEVELS/LEVEL01.QVF (the sandbox); the table's column of
                  introduced features must agree with the "Level" keys of INFO/FEATURES.QVF
    shops_step    every shop kind of INFO/FEATURES.QVF (a section with an "ID") -> the folder
                  SHOPS/<KIND>/ with its "Shop" item
    people_step   content/people/types.txt -> the folders PEOPLE/<GROUP>/<TYPE>/

Each step is a callable (args, produced) of tools/content/build_content.py; a bad row stops the
build with DataError naming the file and line.
"""
import os
import re

from outputs import write_if_changed

FEATURES = os.path.join("rez", "INFO", "FEATURES.QVF")
PROGRESSION = os.path.join("levels", "progression.txt")
PEOPLE = os.path.join("people", "types.txt")
CAREER_LEVELS = 75

# Goal kinds of the level files, with the name the level editor writes beside each.
GOAL_TYPES = {"Money": 1, "Sales": 2, "Shops": 3, "Decor": 4, "Inventory": 5, "Flair": 6,
              "FlairItem": 7, "Rating": 8, "Ad": 9, "Employee": 10, "Super": 11}
GOAL_NAMES = {1: "Money", 2: "Sales", 3: "Shops", 4: "Decor", 5: "Inventory", 6: "Flair",
              7: "Flair Item", 8: "Rating", 9: "Ad", 10: "Employee", 11: "Super Shops"}
DETAILS = {
    7: {"LIGHTS": 1, "BILLBOARD": 2, "AUDIO": 3},
    9: {"ANY": 0, "SALE": 1, "NEWSPAPER": 2, "RADIO": 3, "TELEVISION": 4},
    10: {"ANY": 0, "CASHIER": 1, "ASSISTANT": 2, "MANAGER": 3, "EXECUTIVE": 4},
}
PEOPLE_GROUPS = ("CASHIERS", "ASSISTANTS", "MANAGERS", "EXECUTIVES", "CUSTOMERS")


class DataError(Exception):
    """A bad row of a table: the message names the file and line."""


def write_text(path, text):
    write_if_changed(path, text.encode("utf-8"))


def read_features(src):
    """Sections of the feature table in file order: [(name, {key: value})] (keys lower case)."""
    path = os.path.join(src, FEATURES)
    sections = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                sections.append((line.strip("[]").strip(), {}))
            elif "=" in line and sections:
                key, _, value = line.partition("=")
                sections[-1][1][key.strip().lower()] = value.strip()
    return sections


def percent_of(value, percent, step):
    return (value * percent // 100) // step * step


class Goal:
    def __init__(self, kind, amount, shop_id, detail):
        self.kind, self.amount, self.shop_id, self.detail = kind, amount, shop_id, detail


def parse_goal(text, kinds, where):
    """"Kind:Amount[:Shop[:Detail]]" -> Goal."""
    parts = text.split(":")
    if len(parts) < 2 or parts[0] not in GOAL_TYPES:
        raise DataError("%s: goal %r: expected Kind:Amount with a kind among %s"
                        % (where, text, ", ".join(GOAL_TYPES)))
    kind = GOAL_TYPES[parts[0]]
    if not parts[1].isdigit() or int(parts[1]) < 1:
        raise DataError("%s: goal %r: the amount must be a whole number above 0" % (where, text))
    amount = int(parts[1]) * (100 if kind == 1 else 1)
    shop = parts[2] if len(parts) > 2 else "-"
    if shop == "-":
        shop_id = 0
    elif shop.upper() in kinds:
        shop_id = kinds[shop.upper()]
    else:
        raise DataError("%s: goal %r: no shop kind %r in %s" % (where, text, shop, FEATURES))
    detail = 0
    if len(parts) > 3:
        if kind == 8:
            if not parts[3].isdigit():
                raise DataError("%s: goal %r: the rating must be a whole number" % (where, text))
            detail = int(parts[3])
        elif kind in DETAILS and parts[3].upper() in DETAILS[kind]:
            detail = DETAILS[kind][parts[3].upper()]
        else:
            raise DataError("%s: goal %r: %r is no detail of this kind" % (where, text, parts[3]))
    elif kind in (7, 8):
        raise DataError("%s: goal %r needs its detail (the flair item or the rating)" % (where, text))
    if len(parts) > 4:
        raise DataError("%s: goal %r has too many parts" % (where, text))
    return Goal(kind, amount, shop_id, detail)


def parse_trigger(text, kinds, where):
    m = re.match(r"^([1-5])>(.+)@(\d+)$", text)
    if not m:
        raise DataError("%s: trigger %r: expected Goal>Kind:Amount[:Shop[:Detail]]@RevealMs"
                        % (where, text))
    return int(m.group(1)), parse_goal(m.group(2), kinds, where), int(m.group(3))


def level_text(row):
    red = row["bonus"]
    lines = ["# Made by the content build from content/levels/progression.txt.",
             "[Goals]",
             "LevelTimeSecs=%d" % row["time"],
             "ContractPerson=%d" % row["person"],
             "ContractBonusRed=%d" % red,
             "ContractBonusYellow=%d" % percent_of(red + 12, 105, 25),
             "ContractBonusGreen=%d" % percent_of(red + 12, 110, 25)]
    for i in range(5):
        g = row["goals"][i] if i < len(row["goals"]) else None
        lines.append("Goal%d_Type=%d" % (i + 1, g.kind if g else 0))
        lines.append("Goal%d_Name=%s" % (i + 1, GOAL_NAMES[g.kind] if g else ""))
        for d, value in enumerate((g.amount, g.shop_id, g.detail, 0) if g else (0, 0, 0, 0)):
            lines.append("Goal%d_Data%d=%d" % (i + 1, d + 1, value))
    lines.append("[Triggers]")
    triggers = {n: (g, ms) for n, g, ms in row["triggers"]}
    for i in range(1, 6):
        g, ms = triggers.get(i, (None, 0))
        lines.append("TriggerGoal%d_Type=%d" % (i, g.kind if g else 0))
        lines.append("TriggerGoal%d_Name=%s" % (i, GOAL_NAMES[g.kind] if g else ""))
        for d, value in enumerate((g.amount, g.shop_id, g.detail, 0) if g else (0, 0, 0, 0)):
            lines.append("TriggerGoal%d_Data%d=%d" % (i, d + 1, value))
        lines.append("TriggerGoal%d_RevealTimer=%d" % (i, ms))
    return "\n".join(lines) + "\n"


def read_progression(src, sections):
    kinds = {name.upper(): int(keys["id"]) for name, keys in sections if keys.get("id", "").isdigit()}
    path = os.path.join(src, PROGRESSION)
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            cols = [c.strip() for c in line.split("|")]
            if len(cols) != 8:
                raise DataError("%s: expected 8 columns separated by \"|\", found %d" % (where, len(cols)))
            level, area, time, bonus, person, goals, triggers, introduces = cols
            try:
                row = {"level": 0 if level == "sandbox" else int(level), "area": int(area),
                       "time": int(time), "bonus": int(bonus), "person": int(person)}
            except ValueError:
                raise DataError("%s: level, area, time, bonus and person must be whole numbers" % where)
            if not (1 <= row["area"] <= 8 and 30 <= row["time"] <= 3600 and 1 <= row["person"] <= 4
                    and 1 <= row["bonus"] <= 10000000):
                raise DataError("%s: area 1..8, time 30..3600, person 1..4, bonus 1..10000000" % where)
            row["goals"] = [] if goals == "-" else [parse_goal(g, kinds, where) for g in goals.split()]
            if len(row["goals"]) > 5:
                raise DataError("%s: at most five goals" % where)
            row["triggers"] = [] if triggers == "-" else [parse_trigger(t, kinds, where)
                                                          for t in triggers.split()]
            row["introduces"] = introduces.split()
            row["where"] = where
            rows.append(row)
    career = [r for r in rows if r["level"]]
    if [r["level"] for r in career] != list(range(1, CAREER_LEVELS + 1)):
        raise DataError("%s: the career rows must be levels 1..%d in order" % (path, CAREER_LEVELS))
    if len(rows) - len(career) != 1:
        raise DataError("%s: expected one sandbox row" % path)
    return rows


def check_introductions(rows, sections):
    """The table's last column against the feature table's "Level" keys."""
    by_level = {}
    for name, keys in sections:
        if keys.get("level", "").isdigit():
            by_level.setdefault(int(keys["level"]), set()).add(name.upper())
    for row in rows:
        if not row["level"]:
            continue
        listed = {n.upper() for n in row["introduces"]}
        actual = by_level.get(row["level"], set())
        if listed != actual:
            raise DataError("%s: level %d introduces %s in the table but %s in %s"
                            % (row["where"], row["level"], " ".join(sorted(listed)) or "nothing",
                               " ".join(sorted(actual)) or "nothing", FEATURES))


def levels_step(args, produced):
    sections = read_features(args.src)
    rows = read_progression(args.src, sections)
    check_introductions(rows, sections)
    for row in rows:
        track, level = (2, row["level"]) if row["level"] else (3, 1)
        rel = os.path.join("MAPS", "TRACKS", "TRACK%d" % track, "LEVELS", "LEVEL%02d.QVF" % level)
        write_text(os.path.join(args.out, rel), level_text(row))
        produced.add(os.path.normpath(rel))


def shops_step(args, produced):
    for name, keys in read_features(args.src):
        if "id" not in keys:
            continue
        rel = os.path.join("SHOPS", name.upper(), "SHOP.QVF")
        write_text(os.path.join(args.out, rel),
                   "# The shop kind %s; its values are in INFO/FEATURES.QVF.\n[Shop]\nName=%s\n"
                   % (name, name))
        produced.add(os.path.normpath(rel))


def people_step(args, produced):
    path = os.path.join(args.src, PEOPLE)
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            where = "%s:%d" % (path, number)
            if len(fields) != 2 or fields[0] not in PEOPLE_GROUPS or not re.match(r"^[A-Z0-9]+$", fields[1]):
                raise DataError("%s: expected a group among %s and an upper-case type name without \"_\""
                                % (where, ", ".join(PEOPLE_GROUPS)))
            if tuple(fields) in seen:
                raise DataError("%s: %s %s is listed twice" % (where, fields[0], fields[1]))
            seen.add(tuple(fields))
            rel = os.path.join("PEOPLE", fields[0], fields[1])
            os.makedirs(os.path.join(args.out, rel), exist_ok=True)
            # A folder of its own: kept even while it holds no pictures.
            produced.add(os.path.normpath(rel) + os.sep)
    missing = [g for g in PEOPLE_GROUPS if not any(s[0] == g for s in seen)]
    if missing:
        raise DataError("%s: no type in %s (the catalog needs every group)" % (path, ", ".join(missing)))


STEPS = [levels_step, shops_step, people_step]
