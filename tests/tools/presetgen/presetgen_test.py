#!/usr/bin/env python3
"""Checks the preset table generator on small documents written here."""

import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "presetgen"))
import presetgen  # noqa: E402

DOCUMENT = r'''Some text before.

- 1 a list item of another kind that is no preset

"Frames" (filter 3, id 0x9250):

- 0 "Wood": "Frame=Wood", "Frame proportions=1.5\|A"
- 1 unnamed [work on result, blend id 5]: "Say=\"hi\"", "Tab=a\tb"
- 2 "Caf\u00e9" [blend id 6]: "Text=caf\u00e9"

"Canvas" (filter 54, id 0x9006):

- 0 "Canvas 3" [work on result]: "Texture=Canvas 3", "Intensity=72"

**Edge cases**
'''.replace("\\u00e9", "\u00e9")


class ParseTest(unittest.TestCase):
    def test_rows_and_flags(self):
        groups = presetgen.parse(DOCUMENT.splitlines(), "doc.md")
        self.assertEqual([(g[0], g[1], g[2]) for g in groups], [(3, "Frames", 0x9250), (54, "Canvas", 0x9006)])
        frames = groups[0][3]
        self.assertEqual(frames[0], ("Wood", 0, 0x2, "Frame=Wood\nFrame proportions=1.5\\|A"))
        self.assertEqual(frames[1], (None, 5, 0x402, 'Say="hi"\nTab=a\tb'))
        self.assertEqual(frames[2], ("Caf\u00e9", 6, 0x2, "Text=caf\u00e9"))
        self.assertEqual(groups[1][3], [("Canvas 3", 0, 0x402, "Texture=Canvas 3\nIntensity=72")])

    def test_faults_are_reported_with_their_line(self):
        cases = [
            ('"F" (filter 1, id 0x10):\n\n- 1 "A": "X=1"\n', "doc.md:3"),  # numbering must start at 0
            ('"F" (filter 1, id 0x10):\n\n- 0 "A" [glow]: "X=1"\n', "unknown flag"),
            ('"F" (filter 1, id 0x10):\n\n- 0 "A": "X=1" "Y=2"\n', "expected ', '"),
            ('"F" (filter 1, id 0x10):\n\n- 0 "A": X=1\n', "expected a quoted item"),
            ('"F" (filter 1, id 0x10):\n\nno rows\n', "without presets"),
            ('"F" (filter 2, id 0x10):\n\n- 0 "A": "X=1"\n\n"G" (filter 1, id 0x11):\n\n- 0 "B": "X=1"\n',
             "not ascending"),
            ('"F" (filter 1, id 0x10):\n\n- 0 "A": "X=1"\n\n"G" (filter 2, id 0x10):\n\n- 0 "B": "X=1"\n',
             "listed twice"),
            ("nothing here\n", "no preset list"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(presetgen.FormatError) as caught:
                    presetgen.parse(text.splitlines(), "doc.md")
                self.assertIn(message, str(caught.exception))


class RenderTest(unittest.TestCase):
    def test_literals_escape_what_c_needs(self):
        cases = [
            ("1.5\\|A", '"1.5\\\\|A"'),
            ('a"b', '"a\\"b"'),
            ("a\nb\tc", '"a\\nb\\tc"'),
            ("caf\u00e91", '"caf\\303\\2511"'),
        ]
        for text, literal in cases:
            self.assertEqual(presetgen.c_literal(text), literal)

    def test_table_ends_with_an_empty_row(self):
        text = presetgen.render(presetgen.parse(DOCUMENT.splitlines(), "doc.md"))
        self.assertIn('{0x9250, "Wood", 0, 0x2, "Frame=Wood\\nFrame proportions=1.5\\\\|A"},', text)
        self.assertIn('{0x9250, nullptr, 5, 0x402, "Say=\\"hi\\"\\nTab=a\\tb"},', text)
        self.assertTrue(text.rstrip().endswith("const u32 PresetTableRowCount = 4;"))
        self.assertIn("    {0, nullptr, 0, 0, nullptr},\n};", text)


    def test_table_includes_the_engines_preset_header(self):
        text = presetgen.render(presetgen.parse(DOCUMENT.splitlines(), "doc.md"))
        header = re.search(r'^#include "([^"]+)"$', text, re.M).group(1)
        self.assertTrue(os.path.isfile(os.path.join(ROOT, "apps", "mirvola", header)), header)


class MainTest(unittest.TestCase):
    def test_a_bad_document_leaves_the_old_output(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "doc.md")
            target = os.path.join(folder, "table.cpp")
            with open(target, "w") as f:
                f.write("old")
            with open(source, "w") as f:
                f.write('"F" (filter 1, id 0x10):\n\n- 5 "A": "X=1"\n')
            self.assertEqual(presetgen.main(["presetgen.py", source, target]), 1)
            with open(target) as f:
                self.assertEqual(f.read(), "old")
            with open(source, "w", encoding="utf-8") as f:
                f.write(DOCUMENT)
            self.assertEqual(presetgen.main(["presetgen.py", source, target]), 0)
            with open(target) as f:
                self.assertIn("PresetTableRowCount = 4;", f.read())
            self.assertEqual(sorted(os.listdir(folder)), ["doc.md", "table.cpp"])

    def test_usage(self):
        self.assertEqual(presetgen.main(["presetgen.py"]), 2)


if __name__ == "__main__":
    unittest.main()
