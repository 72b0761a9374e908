#!/usr/bin/env python3
"""Checks every #include and every link of the project against the tables of ARCHITECTURE.md.

    archcheck.py [--root DIR]

Reads ARCHITECTURE.md at the root (folders and what each uses, private folders, test areas,
outside libraries), the vendaro_library() and vendaro_test() calls of the CMake files and every
C and C++ source, and prints one line per problem, naming the file, the line and the edge:

    engine/core/QelLog.cpp:7: engine/core -> game/ui is not allowed (engine/core uses platform)

Exit status 0 when everything is allowed, 1 when anything is not, 2 when the check cannot run
(no ARCHITECTURE.md, a table missing or malformed).
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIP_DIRS = {".git", ".cache", "content", "__pycache__"}

CXX_HEADERS = set("""
algorithm any array atomic bitset cassert ccomplex cctype cerrno cfenv cfloat charconv chrono
cinttypes ciso646 climits clocale cmath codecvt complex condition_variable csetjmp csignal
cstdalign cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar
cwctype deque exception execution filesystem forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
memory_resource mutex new numeric optional ostream queue random ratio regex scoped_allocator set
shared_mutex sstream stack stdexcept streambuf string string_view system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
assert.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h setjmp.h
signal.h stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h tgmath.h
time.h uchar.h wchar.h wctype.h
""".split())
# Headers through which code opens files itself.
FILE_HEADERS = {"fstream", "filesystem"}
FOPEN = re.compile(r"(?<![\w:])(?:std::)?f(?:re)?open\s*\(")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:([<"])([^>"]*)[>"]|([A-Za-z_]\w*))')
BACKTICK = re.compile(r"`([^`]+)`")


class Fatal(Exception):
    """The check cannot run at all."""


class Unit:
    """A folder with its own rules: a library, test support, a test area or a tool folder."""

    def __init__(self, folder, kind, line):
        self.folder = folder
        self.kind = kind  # "library", "support", "area", "tool"
        self.line = line  # line of ARCHITECTURE.md
        self.target = ""
        self.uses = []
        self.system = False
        self.any = False
        self.tests = None  # the library a test area tests
        self.cmake = None  # (path, line, target, deps, private_deps) of its CMake call
        self.outside_links = set()  # outside targets its CMake call links


# ---- ARCHITECTURE.md -------------------------------------------------------------------------


def read_tables(path):
    """Every markdown table of the file: (header cells, [(line, cells)])."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise Fatal("%s: cannot read: %s" % (path, e.strerror))
    except UnicodeDecodeError:
        raise Fatal("%s: not UTF-8 text" % path)
    tables, i = [], 0
    while i < len(lines):
        if lines[i].startswith("|") and i + 1 < len(lines) and re.match(r"^\|[\s:|-]+\|$",
                                                                           lines[i + 1]):
            header = [c.strip().lower() for c in lines[i].strip().strip("|").split("|")]
            rows, i = [], i + 2
            while i < len(lines) and lines[i].startswith("|"):
                cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
                rows.append((i + 1, cells))
                i += 1
            tables.append((header, rows))
        else:
            i += 1
    return tables


def ticked(cell):
    return BACKTICK.findall(cell)


class Architecture:
    def __init__(self, root):
        self.path = os.path.join(root, "ARCHITECTURE.md")
        if not os.path.isfile(self.path):
            raise Fatal("%s: missing (the tables of allowed includes live there)" % self.path)
        self.units = {}  # folder -> Unit (tools/* stands for each folder under tools)
        self.private = {}  # folder -> (line, [folders that may include it])
        self.outside = []  # (line, name, target, [header patterns], [linked-by patterns])
        kinds = {"library": 0, "area": 0, "outside": 0}
        for header, rows in read_tables(self.path):
            if header == ["folder", "target", "uses", "holds"]:
                for line, cells in rows:
                    self.add_unit(line, cells, kinds)
            elif header == ["folder", "included only by"]:
                for line, cells in rows:
                    folder = self.one(line, cells[0])
                    self.private[folder] = (line, ticked(cells[1]))
            elif header == ["area", "tests"]:
                for line, cells in rows:
                    unit = Unit(self.one(line, cells[0]), "area", line)
                    unit.tests = self.one(line, cells[1])
                    self.put(unit)
                    kinds["area"] += 1
            elif header == ["library", "target", "headers", "linked by"]:
                for line, cells in rows:
                    self.outside.append((line, cells[0], self.one(line, cells[1]), ticked(cells[2]),
                                         ticked(cells[3])))
                    kinds["outside"] += 1
        missing = [name for name, count in (("folder | target | uses | holds", kinds["library"]),
                                            ("area | tests", kinds["area"]),
                                            ("library | target | headers | linked by",
                                             kinds["outside"])) if not count]
        if missing:
            raise Fatal("%s: no table \"| %s |\"" % (self.path, missing[0]))

    def one(self, line, cell):
        names = ticked(cell)
        if len(names) != 1:
            raise Fatal("%s:%d: expected one `name` in %r" % (self.path, line, cell))
        return names[0]

    def put(self, unit):
        if unit.folder in self.units:
            raise Fatal("%s:%d: %s is listed twice" % (self.path, unit.line, unit.folder))
        self.units[unit.folder] = unit

    def add_unit(self, line, cells, kinds):
        if len(cells) != 4:
            raise Fatal("%s:%d: a folder row has four cells" % (self.path, line))
        folder = self.one(line, cells[0])
        kind = ("support" if folder.startswith("tests/") else
                "tool" if folder in ("bench", "fuzz") or folder.startswith("tools") else "library")
        unit = Unit(folder, kind, line)
        targets = ticked(cells[1])
        unit.target = targets[0] if targets else ""
        unit.uses = ticked(cells[2])
        unit.system = "system headers" in cells[2]
        unit.any = "any library" in cells[2]
        self.put(unit)
        if kind == "library":
            kinds["library"] += 1


# ---- CMake -------------------------------------------------------------------------------------

CALL = re.compile(r"\b(vendaro_library|vendaro_test)\s*\(([^)]*)\)", re.S)


def cmake_calls(path):
    """The vendaro_library and vendaro_test calls of a CMake file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Comments and quoted texts go (keeping the line count); calls are what is left.
    text = re.sub(r'"(?:[^"\\]|\\.)*"|#[^\n]*', lambda m: "\n" * m.group(0).count("\n"), text)
    calls = []
    for m in CALL.finditer(text):
        words = m.group(2).split()
        if not words:
            continue
        deps, private, into = [], [], None
        for w in words[1:]:
            if w in ("DEPS", "PRIVATE_DEPS"):
                into = deps if w == "DEPS" else private
            elif into is not None:
                into.append(w)
        calls.append((m.group(1), text.count("\n", 0, m.start()) + 1, words[0], deps, private))
    return calls


# ---- the check ---------------------------------------------------------------------------------


class Checker:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.arch = Architecture(self.root)
        self.problems = []
        self.files = 0
        self.includes = 0
        self.by_target = {}  # CMake target -> unit folder
        self.expand_tools()
        self.check_table()

    def problem(self, where, line, text):
        self.problems.append((where, line or 0, text))

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def expand_tools(self):
        """A `dir/*` row stands for every folder directly in dir."""
        for folder in [f for f in self.arch.units if f.endswith("/*")]:
            pattern = self.arch.units.pop(folder)
            base = os.path.join(self.root, folder[:-2])
            for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
                if os.path.isdir(os.path.join(base, name)) and name not in SKIP_DIRS:
                    unit = Unit(folder[:-2] + "/" + name, pattern.kind, pattern.line)
                    unit.uses, unit.system, unit.any = pattern.uses, pattern.system, pattern.any
                    self.arch.units[unit.folder] = unit

    def unit_of(self, rel):
        """The unit a file belongs to: the deepest listed folder holding it."""
        parts = rel.split("/")
        for n in range(len(parts) - 1, 0, -1):
            unit = self.arch.units.get("/".join(parts[:n]))
            if unit:
                return unit
        return None

    def private_of(self, rel):
        for folder, (_, allowed) in self.arch.private.items():
            if rel.startswith(folder + "/"):
                return folder, allowed
        return None

    # The table itself: folders exist, uses name listed folders, no cycles, nothing redundant.
    def check_table(self):
        units = self.arch.units
        md = "ARCHITECTURE.md"
        for unit in units.values():
            if not os.path.isdir(os.path.join(self.root, unit.folder)):
                self.problem(md, unit.line, "%s: no such folder" % unit.folder)
            for used in unit.uses:
                if used not in units or units[used].kind not in ("library", "support"):
                    self.problem(md, unit.line, "%s uses %s, which is not a library or test "
                                 "support folder of the tables" % (unit.folder, used))
            if unit.kind == "area" and (unit.tests not in units or units[unit.tests].kind != "library"):
                self.problem(md, unit.line, "%s tests %s, which is not a library of the table"
                             % (unit.folder, unit.tests))
        for folder, (line, allowed) in self.arch.private.items():
            for name in allowed:
                if name not in units:
                    self.problem(md, line, "%s: %s is no folder of the tables" % (folder, name))
        self.closure = {}
        for folder in units:
            self.closure[folder] = self.reach(folder, [])
        for unit in units.values():
            for used in unit.uses:
                others = [o for o in unit.uses if o != used and used in self.closure.get(o, ())]
                if others:
                    self.problem(md, unit.line, "%s uses %s, which %s already brings"
                                 % (unit.folder, used, others[0]))

    def reach(self, folder, path):
        """Everything a folder may include through its uses (not itself)."""
        if folder in path:
            self.problem("ARCHITECTURE.md", self.arch.units[folder].line,
                         "the uses go round: %s" % " -> ".join(path + [folder]))
            return set()
        unit = self.arch.units.get(folder)
        out = set()
        for used in unit.uses if unit else []:
            if used in self.arch.units:
                out.add(used)
                out |= self.reach(used, path + [folder])
        return out

    # CMake: targets and links match the table.
    def read_cmake(self):
        for unit in self.arch.units.values():
            path = os.path.join(self.root, unit.folder, "CMakeLists.txt")
            calls = []
            if os.path.isfile(path):
                try:
                    calls = cmake_calls(path)
                except (OSError, UnicodeDecodeError) as e:
                    self.problem(self.rel(path), 0, "cannot read: %s" % getattr(e, "strerror", e))
            rel = self.rel(path)
            wanted = "vendaro_test" if unit.kind == "area" else "vendaro_library"
            calls = [c for c in calls if c[0] == wanted]
            if unit.kind == "area":
                if not calls:
                    self.problem(rel, 0, "no vendaro_test(%s DEPS ...) saying what test_%s links"
                                 % (unit.folder.split("/")[-1], unit.folder.split("/")[-1]))
                    continue
            elif unit.target:
                if not calls or calls[0][2] != unit.target:
                    self.problem(rel, calls[0][1] if calls else 0, "%s's target is %s in "
                                 "ARCHITECTURE.md, but this folder makes %s"
                                 % (unit.folder, unit.target, calls[0][2] if calls else "none"))
                    continue
            elif calls:
                self.problem(rel, calls[0][1], "%s makes %s, which ARCHITECTURE.md does not name"
                             % (unit.folder, calls[0][2]))
                continue
            else:
                continue
            unit.cmake = (rel,) + calls[0][1:]
            if unit.kind != "area":
                self.by_target[unit.target] = unit.folder
        # Folders with a CMake library that the tables leave out.
        for folder, dirs, files in self.walk():
            if "CMakeLists.txt" in files:
                path = os.path.join(folder, "CMakeLists.txt")
                rel_folder = self.rel(folder)
                if rel_folder in self.arch.units:
                    continue
                try:
                    calls = cmake_calls(path)
                except (OSError, UnicodeDecodeError):
                    continue
                for call in calls:
                    self.problem(self.rel(path), call[1], "%s makes %s, but ARCHITECTURE.md does "
                                 "not list %s" % (rel_folder, call[2], rel_folder))

    def project_deps(self, unit):
        """The unit folders a unit's CMake call links, and the outside targets."""
        rel, line, _, deps, private = unit.cmake
        folders, outside = [], []
        for dep in deps + private:
            if dep.startswith("vendaro_"):
                if dep in self.by_target:
                    folders.append(self.by_target[dep])
                else:
                    self.problem(rel, line, "%s links %s, which no folder of ARCHITECTURE.md makes"
                                 % (unit.folder, dep))
            else:
                outside.append(dep)
        return folders, outside

    def check_links(self):
        self.linked = {}  # unit folder -> folders its target reaches (itself excluded)
        outside_targets = {row[2]: row for row in self.arch.outside}
        for unit in self.arch.units.values():
            if not unit.cmake:
                continue
            rel, line = unit.cmake[0], unit.cmake[1]
            folders, outside = self.project_deps(unit)
            if unit.kind == "area":
                lib = self.arch.units.get(unit.tests)
                if lib and lib.folder not in folders:
                    self.problem(rel, line, "test_%s does not link %s, the library it tests"
                                 % (unit.folder.split("/")[-1], lib.target or unit.tests))
                for folder in folders:
                    if folder != unit.tests and self.arch.units[folder].kind != "support":
                        self.problem(rel, line, "test_%s links %s: a test program links the "
                                     "library it tests (%s) and test support only"
                                     % (unit.folder.split("/")[-1], self.arch.units[folder].target,
                                        unit.tests))
                # vendaro_test links GoogleTest and the test main to every test program.
                outside = outside + ["GTest::gtest"]
            else:
                if sorted(folders) != sorted(unit.uses):
                    self.problem(rel, line, "%s links %s but ARCHITECTURE.md says it uses %s"
                                 % (unit.target, ", ".join(sorted(folders)) or "nothing",
                                    ", ".join(sorted(unit.uses)) or "nothing"))
            reach = set()
            for folder in folders:
                reach.add(folder)
                reach |= self.closure.get(folder, set())
            self.linked[unit.folder] = reach
            unit.outside_links = set(outside)
            for dep in outside:
                row = outside_targets.get(dep)
                if not row:
                    self.problem(rel, line, "%s links %s, which the outside libraries of "
                                 "ARCHITECTURE.md do not list" % (unit.folder, dep))
                elif not any(fnmatch.fnmatch(unit.folder, p) for p in row[4]):
                    self.problem(rel, line, "%s links %s (%s), which ARCHITECTURE.md does not let "
                                 "it link" % (unit.folder, dep, row[1]))

    # Sources.
    def walk(self):
        for folder, dirs, files in os.walk(self.root):
            rel = self.rel(folder)
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS
                             and not (rel == "." and d.startswith("build")))
            yield folder, dirs, sorted(files)

    def outside_row(self, name):
        # A header named outright wins over a pattern.
        for row in self.arch.outside:
            if name in row[3]:
                return row
        for row in self.arch.outside:
            if any(fnmatch.fnmatch(name, p) for p in row[3]):
                return row
        return None

    def check_sources(self):
        self.used_outside = {}  # unit folder -> outside targets whose headers it includes
        for folder, dirs, files in self.walk():
            for name in files:
                if name.endswith(SOURCE_EXTENSIONS):
                    self.check_file(os.path.join(folder, name))
        for unit in self.arch.units.values():
            if not unit.cmake:
                continue
            used = self.used_outside.get(unit.folder, set())
            for dep in sorted(unit.outside_links):
                row = next((r for r in self.arch.outside if r[2] == dep), None)
                if row and row[3] and dep not in used and not (unit.kind == "area"
                                                               and dep == "GTest::gtest"):
                    self.problem(unit.cmake[0], unit.cmake[1], "%s links %s (%s), but nothing in "
                                 "%s includes its headers" % (unit.folder, dep, row[1], unit.folder))

    def check_file(self, path):
        rel = self.rel(path)
        unit = self.unit_of(rel)
        if not unit:
            self.problem(rel, 0, "in no folder of ARCHITECTURE.md")
            return
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except OSError as e:
            self.problem(rel, 0, "cannot read: %s" % e.strerror)
            return
        except UnicodeDecodeError:
            self.problem(rel, 0, "cannot read: not UTF-8 text")
            return
        self.files += 1
        freetype = False
        for number, text in enumerate(lines, start=1):
            m = INCLUDE.match(text)
            if not m:
                if unit.kind == "library" and not unit.system and FOPEN.search(text.split("//")[0]):
                    self.problem(rel, number, "%s opens a file itself (fopen): read and write "
                                 "through platform/QelDiskName.h" % unit.folder)
                continue
            self.includes += 1
            bracket, name, macro = m.groups()
            if macro:
                # FreeType names its headers by macros after <ft2build.h>.
                if not (freetype and macro.startswith("FT_")):
                    self.problem(rel, number, "cannot resolve #include %s" % macro)
                continue
            if bracket == '"':
                self.check_project_include(rel, number, unit, name)
            else:
                freetype |= name == "ft2build.h"
                self.check_angle_include(rel, number, unit, name)

    def check_project_include(self, rel, number, unit, name):
        if os.path.isfile(os.path.join(self.root, name)):
            target = name
        else:
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(self.root, beside)):
                self.problem(rel, number, "bare include \"%s\": name it from the repository root "
                             "(\"%s\")" % (name, beside))
            else:
                self.problem(rel, number, "cannot resolve #include \"%s\"" % name)
            return
        to = self.unit_of(target)
        if not to:
            self.problem(rel, number, "#include \"%s\": in no folder of ARCHITECTURE.md" % name)
            return
        private = self.private_of(target)
        if private and unit.folder not in private[1]:
            self.problem(rel, number, "%s -> %s is private: included only by %s"
                         % (unit.folder, private[0], ", ".join(private[1])))
            return
        if to is unit:
            return
        if not self.allowed(unit, to):
            self.problem(rel, number, "%s -> %s is not allowed (%s)"
                         % (unit.folder, to.folder, self.explain(unit)))
        elif unit.folder in self.linked and to.folder not in self.linked[unit.folder]:
            self.problem(rel, number, "%s -> %s: %s does not link it" % (
                unit.folder, to.folder, unit.target or "test_" + unit.folder.split("/")[-1]))

    def allowed(self, unit, to):
        units = self.arch.units
        if unit.any:
            return to.kind in ("library", "support", "tool")
        if unit.kind == "area":
            lib = units.get(unit.tests)
            if not lib:
                return False
            if to.folder == lib.folder or to.folder in self.closure[lib.folder]:
                return True
            return to.kind == "support"
        return to.folder in self.closure[unit.folder]

    def explain(self, unit):
        if unit.kind == "area":
            return "%s tests %s" % (unit.folder, unit.tests)
        return "%s uses %s" % (unit.folder, ", ".join(unit.uses) or "nothing")

    def rights_of(self, unit):
        """The unit whose system-header rights apply: a test area has its library's."""
        if unit.kind == "area":
            return self.arch.units.get(unit.tests, unit)
        return unit

    def check_angle_include(self, rel, number, unit, name):
        if os.path.isfile(os.path.join(self.root, name)) and "/" in name:
            self.problem(rel, number, "project header <%s> in angle brackets: write \"%s\""
                         % (name, name))
            return
        if name in CXX_HEADERS:
            if name in FILE_HEADERS and unit.kind == "library" and not unit.system:
                self.problem(rel, number, "%s includes <%s>: library code opens no files itself; "
                             "read and write through platform/QelDiskName.h" % (unit.folder, name))
            return
        row = self.outside_row(name)
        if row:
            self.used_outside.setdefault(unit.folder, set()).add(row[2])
            if not any(fnmatch.fnmatch(unit.folder, p) for p in row[4]):
                self.problem(rel, number, "%s -> <%s> (%s) is not allowed: it is for %s"
                             % (unit.folder, name, row[1], ", ".join(row[4])))
            elif unit.cmake and row[2] not in unit.outside_links:
                self.problem(rel, number, "%s -> <%s>: %s does not link %s" % (
                    unit.folder, name, unit.target or "test_" + unit.folder.split("/")[-1],
                    row[2]))
            return
        if not self.rights_of(unit).system:
            self.problem(rel, number, "%s -> <%s>: system headers belong in platform"
                         % (unit.folder, name))

    def run(self):
        self.read_cmake()
        self.check_links()
        self.check_sources()
        return sorted(set(self.problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                       "..", ".."),
                        help="the repository root (default: the tree this script lives in)")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        print("archcheck: %s: no such folder" % args.root, file=sys.stderr)
        return 2
    try:
        checker = Checker(args.root)
        problems = checker.run()
    except Fatal as e:
        print("archcheck: %s" % e, file=sys.stderr)
        return 2
    for where, line, text in problems:
        print("%s:%d: %s" % (where, line, text) if line else "%s: %s" % (where, text))
    if problems:
        print("archcheck: %d problem%s" % (len(problems), "" if len(problems) == 1 else "s"),
              file=sys.stderr)
        return 1
    print("archcheck: %d files, %d includes, all allowed by ARCHITECTURE.md"
          % (checker.files, checker.includes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
