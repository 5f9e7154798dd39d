#!/usr/bin/env python3
"""Writes the compiled-in translation table from the readable translation sources.

usage: translationgen.py [--keys N] SOURCE_FOLDER OUTPUT

SOURCE_FOLDER holds keys.txt, the English keys, and one file per language named by its code
(de_DE.txt, ja_JP.txt, ...), for every language of LANGUAGES but English. Both kinds of file are
UTF-8 and hold entries separated by blank lines; lines starting with '#' are comments.

keys.txt has one quoted key per line. A language file has two lines per entry, the quoted key and
the quoted translation, or '-' in place of the translation where the language keeps the English:

    "%s Help"
    "%s Hilfe"

    "OK"
    -

Inside quotes \\" is a double quote, \\\\ a backslash, \\n a line feed and \\t a tab; no other
backslash is allowed. Every language file lists every key once, in the order of keys.txt.

The sources are refused, and the old output kept, when the number of keys is not N (default
KEY_COUNT), two keys are equal without regard to case, the keys are not in the lookup's order, a
file is not valid UTF-8, a language file names a key that does not exist or misses one, or a
translation's printf conversions differ from its key's in kind or order. The output is C++ and is
committed, so the build needs no Python.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "codegen"))
from cliteral import c_literal  # noqa: E402

# The number of texts the program passes through its translation lookup.
KEY_COUNT = 325

# Row order of the table; row 0 is English, the keys themselves.
LANGUAGES = [
    "en_GB", "ar", "zh_CN", "zh_TW", "cs_CZ", "da_DK", "de_DE", "es_ES", "fa_IR", "fr_FR", "it_IT",
    "ja_JP", "ko_KR", "hu_HU", "nl_NL", "ru_RU", "pl_PL", "pt_BR", "sr_YU", "fi_FI", "sv_SE", "tr_TR",
]

UNTRANSLATED = "-"
ESCAPES = {'"': '"', "\\": "\\", "n": "\n", "t": "\t"}

# flags, width, precision, length, conversion
CONVERSION = re.compile(r"%([-+ #0']*)(\*|\d+)?(?:\.(\*|\d*))?(hh|h|ll|l|L|q|j|z|t)?([diouxXeEfFgGaAcspn%])")


class SourceError(Exception):
    pass


def sort_key(text):
    """The lookup's order: bytes compared unsigned, with A-Z taken as a-z."""
    return bytes(b + 32 if 65 <= b <= 90 else b for b in text.encode("utf-8"))


def conversions(text):
    """The arguments a printf format takes, in order, each as (star width, star precision, length,
    kind); flags and fixed widths do not change what is read.

    '%%' prints a percent sign and takes nothing; a '%' that starts no conversion, as in "(100%)",
    is plain text."""
    found = []
    pos = 0
    while True:
        at = text.find("%", pos)
        if at < 0:
            return found
        m = CONVERSION.match(text, at)
        if not m:
            pos = at + 1
            continue
        _, width, precision, length, kind = m.groups("")
        if kind != "%":
            found.append((width == "*", precision == "*", length, kind))
        pos = m.end()


def unquote(line, where):
    if len(line) < 2 or not line.startswith('"') or not line.endswith('"'):
        raise SourceError(f"{where}: expected a quoted text, found {line!r}")
    out = []
    i = 1
    while i < len(line) - 1:
        c = line[i]
        if c == "\\":
            if i + 1 >= len(line) - 1 or line[i + 1] not in ESCAPES:
                raise SourceError(f"{where}: unknown escape {line[i:i + 2]!r}")
            out.append(ESCAPES[line[i + 1]])
            i += 2
        elif c == '"':
            raise SourceError(f"{where}: a double quote inside a text must be written \\\"")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_lines(path):
    """The file's lines with their numbers, comments dropped."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise SourceError(f"{path}: {e.strerror}") from None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        raise SourceError(f"{path}:{line}: not valid UTF-8") from None
    if text.startswith("\ufeff"):
        raise SourceError(f"{path}:1: starts with a byte order mark")
    return [(n, line.rstrip("\r")) for n, line in enumerate(text.split("\n"), 1) if not line.startswith("#")]


def entries(path):
    """Runs of non-blank lines, each as a list of (line number, text)."""
    runs, run = [], []
    for n, line in read_lines(path):
        if line.strip():
            run.append((n, line))
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    return runs


def read_keys(path, expected):
    keys = []
    for run in entries(path):
        for n, line in run:
            keys.append((unquote(line, f"{path}:{n}"), n))
    if len(keys) != expected:
        raise SourceError(f"{path}: {len(keys)} keys, expected {expected}")
    for (before, _), (key, n) in zip(keys, keys[1:]):
        a, b = sort_key(before), sort_key(key)
        if a == b:
            raise SourceError(f"{path}:{n}: {key!r} equals {before!r} without regard to case")
        if a > b:
            raise SourceError(f"{path}:{n}: {key!r} must come before {before!r}")
    return [key for key, _ in keys]


def read_language(path, keys):
    """The language's row: a translation or None per key."""
    index = {key: i for i, key in enumerate(keys)}
    row = [None] * len(keys)
    next_key = 0
    for run in entries(path):
        n, line = run[0]
        where = f"{path}:{n}"
        if len(run) != 2:
            raise SourceError(f"{where}: an entry is a key line and a translation line, found {len(run)} lines")
        key = unquote(line, where)
        if key not in index:
            raise SourceError(f"{where}: {key!r} is not a key")
        if index[key] != next_key:
            if index[key] < next_key:
                raise SourceError(f"{where}: {key!r} is listed twice or out of the keys' order")
            raise SourceError(f"{where}: {keys[next_key]!r} is missing before {key!r}")
        next_key += 1
        n, line = run[1]
        where = f"{path}:{n}"
        if line == UNTRANSLATED:
            continue
        text = unquote(line, where)
        if not text:
            raise SourceError(f"{where}: empty translation of {key!r}; write {UNTRANSLATED} to keep the English")
        if conversions(text) != conversions(key):
            raise SourceError(f"{where}: the translation of {key!r} must keep the key's printf conversions in order")
        row[index[key]] = text
    if next_key != len(keys):
        raise SourceError(f"{path}: {keys[next_key]!r} is missing")
    return row


def read_sources(folder, expected=KEY_COUNT):
    keys = read_keys(os.path.join(folder, "keys.txt"), expected)
    rows = [list(keys)]
    for code in LANGUAGES[1:]:
        rows.append(read_language(os.path.join(folder, code + ".txt"), keys))
    return rows


def render(rows):
    out = [
        "// Generated by tools/translationgen/translationgen.py from resources/translations; do not edit by",
        "// hand. One row per language, one entry per key in key order; nullptr keeps the English.",
        '#include "common/translationtable.h"',
        "",
        f"static_assert(kTranslationCount == {len(rows[0])}, \"the header must size the table for its keys\");",
        "",
        "// clang-format off",
        "constexpr TranslationRows TranslationTable = {{",
    ]
    keys = rows[0]
    for code, row in zip(LANGUAGES, rows):
        out.append(f"    // {code}")
        out.append("    {{")
        for key, text in zip(keys, row):
            if text is None:
                out.append(f"        nullptr, // {c_literal(key)}")
            elif row is keys:
                out.append(f"        {c_literal(text)},")
            else:
                out.append(f"        {c_literal(text)}, // {c_literal(key)}")
        out.append("    }},")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    return "\n".join(out)


def main(argv):
    args = argv[1:]
    expected = KEY_COUNT
    if len(args) == 4 and args[0] == "--keys" and args[1].isdigit():
        expected = int(args[1])
        args = args[2:]
    if len(args) != 2:
        sys.stderr.write("usage: translationgen.py [--keys N] SOURCE_FOLDER OUTPUT\n")
        return 2
    folder, target = args
    try:
        text = render(read_sources(folder, expected))
    except SourceError as e:
        sys.stderr.write(f"translationgen: {e}\n")
        return 1
    # Written beside the target first, so a failed write leaves the old table in place.
    temporary = target + ".tmp"
    try:
        with open(temporary, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(temporary, target)
    except OSError as e:
        sys.stderr.write(f"translationgen: {target}: {e.strerror}\n")
        if os.path.exists(temporary):
            os.remove(temporary)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
