#!/usr/bin/env python3
"""Installs the build into a temporary prefix (with a blank in its path) and checks what lands there:
exactly the expected files, the example photos and icons as in the source tree, a desktop entry that
validates and names the installed program and icon, and a program in bin/ that finds its resources.

Usage: installtree_test.py --cmake CMAKE --build BUILD_DIR --source SOURCE_DIR --probe RESOURCESPROBE
                           --validate DESKTOP_FILE_VALIDATE [--program]
(--program when the build has the program, which is then expected in bin/.)"""

import argparse
import configparser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def icon_source(size):
    return "FrameIcon.png" if size == 32 else "AppIcon%d.png" % size


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def read(path):
    with open(path, "rb") as f:
        return f.read()


class InstallTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="mirelle-install-")
        cls.prefix = os.path.join(cls.temp, "install root")
        run = subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", cls.prefix],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + run.stdout + run.stderr)
        cls.resources = os.path.join(ARGS.source, "resources")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_exactly_the_expected_files_are_installed(self):
        expected = {"share/applications/mirelle.desktop"}
        expected |= {"share/icons/hicolor/%dx%d/apps/mirelle.png" % (s, s) for s in ICON_SIZES}
        examples = os.path.join(self.resources, "Examples")
        expected |= {"share/mirelle/Examples/" + name for name in os.listdir(examples)}
        for folder in ("Help", "brushes"):
            top = os.path.join(self.resources, folder)
            for dirpath, _, files in os.walk(top):
                rel = os.path.relpath(dirpath, self.resources)
                expected |= {"share/mirelle/%s/%s" % (rel, name) for name in files}
        if ARGS.program:
            expected.add("bin/mirelle")
        found = set()
        for dirpath, _, files in os.walk(self.prefix):
            rel = os.path.relpath(dirpath, self.prefix)
            found |= {os.path.join(rel, name) for name in files}
        self.assertEqual(sorted(found - expected), [], "installed but not expected")
        self.assertEqual(sorted(expected - found), [], "expected but not installed")

    def test_example_photos_and_their_record_are_copied_unchanged(self):
        examples = os.path.join(self.resources, "Examples")
        names = sorted(os.listdir(examples))
        self.assertIn("Coast.jpg", names)
        self.assertIn("README.md", names)
        for name in names:
            self.assertEqual(read(self.installed("share", "mirelle", "Examples", name)),
                             read(os.path.join(examples, name)), name)

    def test_icons_are_the_generated_pictures_at_their_theme_sizes(self):
        for size in ICON_SIZES:
            path = self.installed("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "mirelle.png")
            self.assertEqual(png_size(path), (size, size), path)
            self.assertEqual(read(path), read(os.path.join(self.resources, "interface", icon_source(size))), path)

    def test_desktop_entry_validates_and_names_the_program_and_icon(self):
        path = self.installed("share", "applications", "mirelle.desktop")
        run = subprocess.run([ARGS.validate, path], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertNotIn("error", (run.stdout + run.stderr).lower())
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(path, encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group["Type"], "Application")
        self.assertEqual(group["Name"], "Mirelle")
        # Started by name from PATH, with at most one file: the program takes one file to open.
        self.assertEqual(group["Exec"], "mirelle %f")
        self.assertEqual(group["Icon"], "mirelle")
        self.assertEqual(group["Terminal"], "false")

    def test_installed_program_runs_from_bin_with_every_library_found(self):
        if not ARGS.program:
            self.skipTest("the build has no program")
        program = self.installed("bin", "mirelle")
        self.assertTrue(os.access(program, os.X_OK), program)
        run = subprocess.run(["ldd", program], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("not found", run.stdout)

    def test_a_program_in_the_installed_bin_finds_the_installed_resources(self):
        env = dict(os.environ)
        env.pop("MIRELLE_RESOURCES", None)
        cases = [
            # the installed tree: bin/ beside share/mirelle
            (os.path.join(self.prefix, "bin"), os.path.join(self.prefix, "share", "mirelle")),
            # a bin/ whose tree has no resources: nothing is found, rather than some other folder
            (os.path.join(self.temp, "bare", "bin"), ""),
        ]
        for folder, expected in cases:
            os.makedirs(folder, exist_ok=True)
            probe = os.path.join(folder, "resourcesprobe")
            shutil.copy2(ARGS.probe, probe)
            try:
                run = subprocess.run([probe], capture_output=True, text=True, env=env)
            finally:
                os.remove(probe)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout, expected + "\n", folder)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--validate", required=True)
    parser.add_argument("--program", action="store_true")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
