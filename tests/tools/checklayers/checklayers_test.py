#!/usr/bin/env python3
"""Runs the layering check on small trees under fixtures/ and reads its verdict."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "..", "tools", "checklayers", "checklayers.py")


def run(fixture):
    return subprocess.run([sys.executable, "-B", SCRIPT, "--root", os.path.join(HERE, "fixtures", fixture)],
                          capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_includes_from_own_layer_below_support_and_generated_headers_pass(self):
        result = run("clean")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_test_including_from_a_higher_layer_fails_naming_file_line_and_include(self):
        result = run("upward")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            'tests/image/kelimage_test.cpp:3: #include "gfxlib/blend.h" reaches libs/gfxlib, '
            'which is not below tests/image',
            "checklayers: 1 include(s) break the layering",
        ])

    def test_folder_in_no_layer_fails(self):
        result = run("unplaced")
        self.assertEqual(result.returncode, 1)
        self.assertIn("libs/imagecodecs/bmpcodec.h: is in no layer", result.stderr)


if __name__ == "__main__":
    unittest.main()
