#!/usr/bin/env python3
"""Checks the translation table generator on small source folders written here and on the real ones."""

import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "translationgen"))
import translationgen  # noqa: E402

SOURCES = os.path.join(ROOT, "resources", "translations")
OUTPUT = os.path.join(ROOT, "apps", "mirvola", "common", "translationtable.cpp")

KEYS = ['"%s Help"', '"Languages"', '"Saving %d of %d..."']
GERMAN = ['"%s Help"', '"%s Hilfe"', "", '"Languages"', '"Sprachen"', "", '"Saving %d of %d..."', "-"]


def write_folder(folder, keys, languages):
    """keys.txt from the key lines; every language file untranslated unless languages gives its lines."""
    with open(os.path.join(folder, "keys.txt"), "wb") as f:
        f.write(b"# fixture\n" + "\n".join(keys).encode("utf-8") + b"\n")
    for code in translationgen.LANGUAGES[1:]:
        lines = languages.get(code)
        if lines is None:
            lines = []
            for key in keys:
                lines += [key, "-", ""]
        data = lines if isinstance(lines, bytes) else "\n".join(lines).encode("utf-8") + b"\n"
        with open(os.path.join(folder, code + ".txt"), "wb") as f:
            f.write(data)


def generate(keys, languages):
    with tempfile.TemporaryDirectory() as folder:
        write_folder(folder, keys, languages)
        return translationgen.read_sources(folder, len(keys))


class ConversionTest(unittest.TestCase):
    def test_arguments_are_read_as_printf_reads_them(self):
        cases = [
            ("plain", []),
            ("%s Help", [(False, False, "", "s")]),
            ("%d.%d of %ld", [(False, False, "", "d"), (False, False, "", "d"), (False, False, "l", "d")]),
            ("%-5.1f%% done", [(False, False, "", "f")]),
            ("%*d", [(True, False, "", "d")]),
            ("%.*s", [(False, True, "", "s")]),
            ("100%% and (100%)", []),
            ("%u %i %x %c %p %lld %zu", [(False, False, "", "u"), (False, False, "", "i"), (False, False, "", "x"),
                                         (False, False, "", "c"), (False, False, "", "p"),
                                         (False, False, "ll", "d"), (False, False, "z", "u")]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(translationgen.conversions(text), expected)

    def test_order_follows_the_lookup(self):
        # '_' lies between 'Z' and 'a' as bytes; folding puts "aZ" after "a_b", and non-ASCII bytes last.
        keys = ["a_b", "aZ", "az2", "b", "\u00e9"]
        self.assertEqual(sorted(reversed(keys), key=translationgen.sort_key), keys)


class SourceTest(unittest.TestCase):
    def test_a_good_folder_gives_one_row_per_language(self):
        rows = generate(KEYS, {"de_DE": GERMAN})
        self.assertEqual(len(rows), 22)
        self.assertEqual(rows[0], ["%s Help", "Languages", "Saving %d of %d..."])
        self.assertEqual(rows[6], ["%s Hilfe", "Sprachen", None])
        self.assertEqual(rows[9], [None, None, None])

    def test_faults_are_refused_with_their_place(self):
        cases = [
            ("wrong conversion", KEYS, {"de_DE": GERMAN[:7] + ['"Speichere %s von %d..."']},
             "de_DE.txt:8: the translation of 'Saving %d of %d...' must keep"),
            ("longer argument", KEYS, {"fr_FR": GERMAN[:7] + ['"%ld sur %d..."']}, "fr_FR.txt:8"),
            ("dropped conversion", KEYS, {"de_DE": ['"%s Help"', '"Hilfe"']}, "de_DE.txt:2"),
            ("case duplicate", ['"Help"', '"help"'], {}, "keys.txt:3: 'help' equals 'Help' without regard to case"),
            ("unsorted keys", ['"Languages"', '"%s Help"'], {}, "keys.txt:3: '%s Help' must come before"),
            ("unsorted by case folding", ['"aZ"', '"a_b"'], {}, "must come before"),
            ("not a key", KEYS, {"nl_NL": ['"%s Help"', "-", "", '"Talen"', '"Talen"']}, "'Talen' is not a key"),
            ("missing key", KEYS, {"nl_NL": ['"%s Help"', "-", "", '"Saving %d of %d..."', "-"]},
             "'Languages' is missing before"),
            ("key listed twice", KEYS, {"nl_NL": ['"%s Help"', "-", "", '"%s Help"', "-"]}, "listed twice"),
            ("unknown escape", ['"a\\qb"'], {}, "unknown escape"),
            ("empty translation", KEYS, {"de_DE": ['"%s Help"', '""']}, "empty translation"),
            ("three-line entry", KEYS, {"de_DE": ['"%s Help"', '"%s Hilfe"', '"x"']}, "found 3 lines"),
        ]
        for name, keys, languages, message in cases:
            with self.subTest(name):
                with self.assertRaises(translationgen.SourceError) as caught:
                    generate(keys, languages)
                self.assertIn(message, str(caught.exception))

    def test_invalid_utf8_is_refused(self):
        with self.assertRaises(translationgen.SourceError) as caught:
            generate(KEYS, {"de_DE": b'"%s Help"\n"%s Hilfe \xff"\n'})
        self.assertIn("de_DE.txt:2: not valid UTF-8", str(caught.exception))
        with tempfile.TemporaryDirectory() as folder:
            write_folder(folder, KEYS, {})
            with open(os.path.join(folder, "keys.txt"), "wb") as f:
                f.write(b'"%s Help"\n"Caf\xe9"\n')
            with self.assertRaises(translationgen.SourceError) as caught:
                translationgen.read_sources(folder, 2)
        self.assertIn("keys.txt:2: not valid UTF-8", str(caught.exception))

    def test_the_key_count_is_checked(self):
        with tempfile.TemporaryDirectory() as folder:
            write_folder(folder, KEYS, {})
            with self.assertRaises(translationgen.SourceError) as caught:
                translationgen.read_sources(folder, 4)
            self.assertIn("3 keys, expected 4", str(caught.exception))

    def test_literals_escape_what_cpp_needs(self):
        text = translationgen.render(generate(['"a\\"b\\\\c\\nd"', '"\u00dcber1"'], {}))
        self.assertIn('        "a\\"b\\\\c\\nd",\n', text)
        self.assertIn('        "\\303\\234ber1",\n', text)
        self.assertIn('        nullptr, // "\\303\\234ber1"\n', text)
        self.assertIn("static_assert(kTranslationCount == 2,", text)


class RealSourcesTest(unittest.TestCase):
    def test_committed_table_is_a_fresh_generation(self):
        rows = translationgen.read_sources(SOURCES)
        with open(OUTPUT, encoding="utf-8") as f:
            self.assertEqual(f.read(), translationgen.render(rows))

    def test_languages_with_examples_keep_them(self):
        rows = translationgen.read_sources(SOURCES)
        keys = rows[0]
        german, french, dutch = (rows[translationgen.LANGUAGES.index(c)] for c in ("de_DE", "fr_FR", "nl_NL"))
        languages, help_key = keys.index("Languages"), keys.index("%s Help")
        self.assertEqual((german[languages], french[languages], dutch[languages]), ("Sprachen", "Langues", "Talen"))
        self.assertEqual((german[help_key], french[help_key]), ("%s Hilfe", "%s Aide"))

    def test_every_translate_literal_in_the_program_is_a_key(self):
        folded = {translationgen.sort_key(k) for k in translationgen.read_sources(SOURCES)[0]}
        literal = re.compile(r'\bTranslate(?:To)?\(\s*"((?:[^"\\]|\\.)*)"')
        missing = []
        for top in ("apps", "libs"):
            for folder, _, files in os.walk(os.path.join(ROOT, top)):
                for name in files:
                    if not name.endswith((".cpp", ".h")):
                        continue
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        for m in literal.finditer(f.read()):
                            text = translationgen.unquote('"' + m.group(1) + '"', name)
                            if translationgen.sort_key(text) not in folded:
                                missing.append((name, text))
        self.assertEqual(missing, [])


class MainTest(unittest.TestCase):
    def test_a_bad_folder_leaves_the_old_output(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out", "table.cpp")
            os.mkdir(os.path.dirname(target))
            with open(target, "w") as f:
                f.write("old")
            write_folder(folder, ['"b"', '"a"'], {})
            self.assertEqual(translationgen.main(["translationgen.py", "--keys", "2", folder, target]), 1)
            with open(target) as f:
                self.assertEqual(f.read(), "old")
            write_folder(folder, ['"a"', '"b"'], {})
            self.assertEqual(translationgen.main(["translationgen.py", "--keys", "2", folder, target]), 0)
            with open(target) as f:
                self.assertIn("kTranslationCount == 2,", f.read())
            self.assertEqual(os.listdir(os.path.dirname(target)), ["table.cpp"])

    def test_usage(self):
        self.assertEqual(translationgen.main(["translationgen.py"]), 2)
        self.assertEqual(translationgen.main(["translationgen.py", "--keys", "x", "a", "b"]), 2)


if __name__ == "__main__":
    unittest.main()
