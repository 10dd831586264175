#!/usr/bin/env python3
"""Lists the texts marked for translation that a language does not translate.

A text is marked in C++ with _("...") or N_("..."); adjacent string literals
inside the call are joined as the compiler joins them, and a literal wrapped
in QStringLiteral(...) or QLatin1String(...) counts as the literal. Some
helpers hand a plain literal to _() themselves (an error reporter, a progress
line, a table of menu items); RUNTIME_TEXTS names them, so that their
literals count as marked too. A text is missing when no fragment of
data/locale/<lang>/ holds its msgid with a non-empty msgstr.

The hardware catalog's captions are English too and go through _() when
they are read: CATALOG_TEXTS names their columns, read from the catalog's
SQL sources (data/catalog/*.sql, run in name order as the build does).

  scripts/untranslated.py                 every language, one line a text
  scripts/untranslated.py pt --po         pt only, as .po entries to fill in
  scripts/untranslated.py --dynamic       calls whose argument is no literal

Each missing text is shown with the source files that mark it and the
fragment that already holds most translated texts of its source folder.
Exits 1 when a text is missing, so that it can guard a build.
"""

import argparse
import collections
import os
import re
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_FOLDERS = ("src", "sim")
SOURCE_SUFFIXES = (".cpp", ".h")
MARKERS = ("_", "N_")
LITERAL_WRAPPERS = ("QStringLiteral", "QLatin1String", "QLatin1StringView", "QByteArrayLiteral")

# Literals translated at run time without a marker of their own.
#   ("call", file, function, n): the n-th argument of calls to function in
#       file (n = 0: every literal among the arguments); file "*" is any file.
#   ("table", file, name, skip): every literal of the initializer of name,
#       except those matching the regular expression skip.
#   ("assign", file, member, None): the literals assigned to member.
RUNTIME_TEXTS = (
    ("call", "src/build/accesspath/AccessPathPort.cpp", "Refuse", 1),
    ("call", "src/build/compiler/SpecialBuild.cpp", "Error", 1),
    ("call", "src/build/driver/Builder.cpp", "Progress", 2),
    ("call", "src/build/hardware/HardwareFAT.cpp", "is", 1),
    ("call", "src/build/panel/HMIFieldRecords.cpp", "Fail", 1),
    ("call", "src/build/panel/HMIFieldRecords.cpp", "PlacedVariable", 3),
    ("call", "src/build/panel/HMIFieldRecords.cpp", "ParameterAddress", 3),
    ("call", "src/comm/ports/Serial.cpp", "is", 0),
    ("call", "src/model/opc/OPC.cpp", "fail", 1),
    ("call", "src/shell/globals/GlobalCellEdit.cpp", "Translated", 0),
    ("call", "src/shell/search/CrossReference.cpp", "add", 2),
    ("call", "*", "NamesText", 2),
    ("table", "src/shell/tree/TreeMenus.cpp", "Layouts", r"^(Pm\w*|-)$"),
    ("assign", "src/shell/tree/TreeMenus.cpp", "Caption", None),
)

# Catalog columns translated when read: (table, column, one text a line).
CATALOG_TEXTS = (
    ("FAMILIES", "SHOW_NAME", False),
    ("FAMILIES", "FEATURES", False),
    ("DEVICES_CLASSES", "NAME", False),
    ("DEVICES_SUBCLASSES", "NAME", False),
    ("DEVICES", "NAME", False),
    ("DEVICES", "FEATURES", False),
    ("DEVICES_COMM", "NAME", False),
    ("DEVICES_IO", "DESCRIPTIONS", True),
)

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
                  "\\": "\\", '"': '"', "'": "'", "?": "?"}


def unescape(body):
    """The text a C or .po string literal's body stands for."""
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        n = body[i + 1]
        if n in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[n])
            i += 2
        elif n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(n)
            i += 2
    return "".join(out)


def escape(text):
    """The .po string body of a text."""
    return (text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
            .replace("\t", "\\t").replace("\r", "\\r"))


TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)")
  | (?P<number>\.?\d(?:[\w.]|'(?=\w)|[eEpP][+-])*)
  | (?P<char>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->|.)
""", re.VERBOSE | re.DOTALL)


def tokens(text):
    """(kind, value, line) for each token of a C++ source, comments dropped."""
    line = 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("delim", "rawbody", "body"):
            kind = next(k for k in ("raw", "string") if m.group(k) is not None)
        if kind == "raw":
            yield "string", m.group("rawbody"), line
        elif kind == "string":
            yield "string", unescape(m.group("body")), line
        elif kind not in ("space", "comment"):
            yield kind, m.group(0), line
        line += m.group(0).count("\n")


def literal_argument(toks, i):
    """The joined literal starting at toks[i] and the index after it, or None."""
    parts = []
    while i < len(toks):
        kind, value, _ = toks[i]
        if kind == "string":
            parts.append(value)
            i += 1
        elif (kind == "name" and value in LITERAL_WRAPPERS and i + 1 < len(toks)
              and toks[i + 1][1] == "("):
            inner = literal_argument(toks, i + 2)
            if inner is None or inner[1] >= len(toks) or toks[inner[1]][1] != ")":
                return None
            parts.append(inner[0])
            i = inner[1] + 1
        else:
            break
    return ("".join(parts), i) if parts else None


def call_arguments(toks, i):
    """The argument token lists of the call whose "(" is toks[i], and the
    index after its ")"."""
    args, current, depth = [], [], 0
    i += 1
    while i < len(toks):
        value = toks[i][1] if toks[i][0] == "punct" else None
        if value in ("(", "[", "{"):
            depth += 1
        elif value in (")", "]", "}"):
            if depth == 0:
                args.append(current)
                return args, i + 1
            depth -= 1
        elif value == "," and depth == 0:
            args.append(current)
            current = []
            i += 1
            continue
        current.append(toks[i])
        i += 1
    return args, i


def literals(toks):
    """The texts of the literals among toks, adjacent ones joined."""
    texts, i = [], 0
    while i < len(toks):
        arg = literal_argument(toks, i)
        if arg is None:
            i += 1
        else:
            texts.append((arg[0], toks[i][2]))
            i = arg[1]
    return texts


def runtime_texts(path, toks):
    """(text, line) for each literal that a RUNTIME_TEXTS helper translates."""
    found = []
    for kind, file, name, extra in RUNTIME_TEXTS:
        if file not in ("*", path):
            continue
        for i, (tkind, value, _) in enumerate(toks):
            if tkind != "name" or value != name or i + 1 >= len(toks):
                continue
            following = toks[i + 1][1]
            if kind == "call" and following == "(":
                args, _ = call_arguments(toks, i + 1)
                chosen = args if extra == 0 else args[extra - 1:extra]
                found.extend(t for arg in chosen for t in literals(arg))
            elif kind == "table" and following in ("[", "="):
                start = next(j for j in range(i, len(toks)) if toks[j][1] == "{")
                _, end = call_arguments(toks, start)
                found.extend(t for t in literals(toks[start:end]) if not re.search(extra, t[0]))
            elif kind == "assign" and following == "=":
                end = next(j for j in range(i, len(toks)) if toks[j][1] == ";")
                found.extend(literals(toks[i + 2:end]))
    return found


def marked_texts(path):
    """(text, line) for each marked literal and (source, line) for each call
    whose argument is not a plain literal."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        toks = list(tokens(f.read()))
    found, dynamic = [], []
    for i, (kind, value, line) in enumerate(toks):
        if kind != "name" or value not in MARKERS or i + 1 >= len(toks) or toks[i + 1][1] != "(":
            continue
        if i > 0 and toks[i - 1][1] in (".", "->", "::", "~"):
            continue
        arg = literal_argument(toks, i + 2)
        if arg is not None and arg[1] < len(toks) and toks[arg[1]][1] == ")":
            found.append((arg[0], line))
        else:
            end = min(len(toks), i + 8)
            dynamic.append((" ".join(t[1] for t in toks[i:end]), line))
    return found + runtime_texts(path, toks), dynamic


def source_files():
    for folder in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(base, name), ROOT)


def catalog_texts():
    """(text, place) for each catalog caption translated when it is read."""
    db = sqlite3.connect(":memory:")
    for name in sorted(os.listdir(os.path.join(ROOT, "data", "catalog"))):
        if name.endswith(".sql"):
            with open(os.path.join(ROOT, "data", "catalog", name), encoding="utf-8") as f:
                db.executescript(f.read())
    found = []
    for table, column, lines in CATALOG_TEXTS:
        for (value,) in db.execute(f'select "{column}" from "{table}"'):
            texts = value.replace("\r\n", "\n").replace("\r", "\n").split("\n") if lines and value else [value]
            found.extend((text, f"data/catalog/{table}.{column}") for text in texts if text)
    return found


def po_entries(path):
    """{msgid: msgstr} of a .po file (the header's empty msgid left out)."""
    entries = {}
    current, field = {}, None

    def flush():
        if "msgid" in current and current["msgid"]:
            entries[current["msgid"]] = current.get("msgstr", "")
        current.clear()

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                if field == "msgstr":
                    flush()
                    field = None
                continue
            m = re.match(r'(msgid|msgstr)\s+"(.*)"$', line)
            if m:
                if m.group(1) == "msgid" and "msgid" in current:
                    flush()
                field = m.group(1)
                current[field] = unescape(m.group(2))
            elif line.startswith('"') and field:
                current[field] += unescape(line[1:-1])
    flush()
    return entries


def languages():
    folder = os.path.join(ROOT, "data", "locale")
    return sorted(d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d)))


def fragments(lang):
    """{fragment name: {msgid: msgstr}} of a language."""
    folder = os.path.join(ROOT, "data", "locale", lang)
    return {name: po_entries(os.path.join(folder, name))
            for name in sorted(os.listdir(folder)) if name.endswith(".po")}


def suggested_fragments(marks, frags):
    """For each source folder, the fragment holding most of its translated texts."""
    home = {}
    for name, entries in frags.items():
        for msgid, msgstr in entries.items():
            if msgstr:
                home.setdefault(msgid, name)
    votes = collections.defaultdict(collections.Counter)
    for text, places in marks.items():
        if text in home:
            for path, _ in places:
                votes[os.path.dirname(path)][home[text]] += 1
    return {folder: counter.most_common(1)[0][0] for folder, counter in votes.items()}


def suggestion(places, suggested):
    for path, _ in places:
        folder = os.path.dirname(path)
        while folder:
            if folder in suggested:
                return suggested[folder]
            folder = os.path.dirname(folder)
    return "?"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lang", nargs="*", help="languages (default: every folder of data/locale)")
    parser.add_argument("--po", action="store_true", help="print the missing texts as .po entries")
    parser.add_argument("--dynamic", action="store_true",
                        help="list the marker calls whose argument is not a literal")
    args = parser.parse_args()

    marks = collections.OrderedDict()
    dynamic = []
    for path in source_files():
        found, calls = marked_texts(path)
        for text, line in found:
            marks.setdefault(text, []).append((path, line))
        dynamic.extend((path, line, call) for call, line in calls)
    for text, place in catalog_texts():
        marks.setdefault(text, []).append((place, 0))

    if args.dynamic:
        for path, line, call in dynamic:
            print(f"{path}:{line}: {call}")
        return 0

    missing_any = False
    for lang in args.lang or languages():
        frags = fragments(lang)
        translated = {m for entries in frags.values() for m, s in entries.items() if s}
        suggested = suggested_fragments(marks, frags)
        missing = [(t, p) for t, p in marks.items() if t not in translated]
        missing.sort(key=lambda tp: (suggestion(tp[1], suggested), tp[1][0]))
        print(f"# {lang}: {len(marks)} marked texts, {len(missing)} not translated", file=sys.stderr)
        missing_any = missing_any or bool(missing)
        for text, places in missing:
            files = sorted({path for path, _ in places})
            where = suggestion(places, suggested)
            if args.po:
                print(f"# {lang}/{where}")
                for path, line in places:
                    print(f"#: {path}:{line}")
                print(f'msgid "{escape(text)}"\nmsgstr ""\n')
            else:
                print(f"{lang}\t{where}\t{' '.join(files)}\t{escape(text)}")
    return 1 if missing_any else 0


if __name__ == "__main__":
    sys.exit(main())
