#!/usr/bin/env python3
"""Fails when a source file includes from a layer that is not below its own.

Every folder of C++ code belongs to one layer of the table below: the longest folder of the table
that holds it. A file may include from its own layer and from the layers that layer uses, directly
or through others. A test folder mirrors the layer it tests (tests/image for libs/image,
tests/apps/mirvola/engine/paint for apps/mirvola/engine/paint) and may include what that layer may,
the test folders of those layers and tests/support.

A folder that is in no layer fails the check too, so a new or renamed folder is placed in the
table on purpose rather than left unchecked.

Usage: checklayers.py [--root DIR]   (the source tree; by default the one holding this script)
"""

import argparse
import os
import re
import sys

# folder, the include prefix its headers go by, the layers it uses directly (what those use comes
# along). libs/gfxlib is one layer here, gfxlib_params (which needs only libs/image) included.
LAYERS = [
    ("libs/image",                   "image/",           []),
    ("libs/nyxml",                   "nyxml/",           ["libs/image"]),
    ("libs/rpc",                     "rpc/",             ["libs/nyxml"]),
    ("libs/imagecodec",              "imagecodec/",      ["libs/image"]),
    ("resources/textures",           None,               ["libs/image"]),
    ("libs/gfxlib",                  "gfxlib/",          ["libs/imagecodec", "resources/textures"]),
    ("apps/mirvola/common",          "common/",          ["libs/rpc"]),
    ("apps/mirvola/engine/presets",  "engine/presets/",  ["libs/image"]),
    ("apps/mirvola/engine/history",  "engine/history/",  ["libs/image"]),
    ("apps/mirvola/engine/paint",    "engine/paint/",    ["libs/gfxlib"]),
    ("apps/mirvola/engine/filters",  "engine/filters/",  ["apps/mirvola/engine/presets",
                                                          "apps/mirvola/engine/history", "libs/gfxlib"]),
    ("apps/mirvola/engine/document", "engine/document/", ["apps/mirvola/engine/filters",
                                                          "apps/mirvola/engine/paint", "libs/rpc"]),
    # The engine object with its RPC function set (engine/functions); a file directly in engine/
    # counts as this layer too.
    ("apps/mirvola/engine",          "engine/",          ["apps/mirvola/engine/document",
                                                          "apps/mirvola/common", "libs/rpc"]),
    ("apps/mirvola/shell",           "shell/",           ["apps/mirvola/engine"]),
    ("libs/ext/tablet",              "tablet/",          ["libs/image"]),
    # The only layer that sees the GUI toolkit.
    ("apps/mirvola/window",          "window/",          ["apps/mirvola/shell", "libs/ext/tablet"]),
    # The program itself: its entry beside the folders it is built from.
    ("apps/mirvola",                 None,               ["apps/mirvola/window"]),
    # Tools, benchmarks and fuzz targets sit on the layer they drive.
    ("tools",                        None,               ["libs/image"]),
    ("tools/blobpack",               None,               ["libs/image"]),
    ("tools/jpegtools",              None,               []),
    ("tools/texturegen",             None,               ["tools/jpegtools"]),
    ("tools/screengen",              None,               ["tools/jpegtools"]),
    ("tools/materialgen",            None,               ["tools/jpegtools"]),
    ("tools/framegen",               None,               ["tools/jpegtools"]),
    ("tools/uiartgen",               None,               []),
    ("tools/aboutgen",               None,               []),
    ("tools/imagerecords",           None,               ["libs/imagecodec"]),
    ("tools/filterlook",             None,               ["libs/gfxlib"]),
    ("tools/enginectl",              None,               ["apps/mirvola/engine"]),
    ("tools/filtergallery",          None,               ["apps/mirvola/engine"]),
    ("bench",                        None,               ["apps/mirvola/engine"]),
    ("bench/window",                 None,               ["apps/mirvola/window", "bench"]),
    ("fuzz",                         None,               ["libs/imagecodec"]),
]

# Test folders that mirror no single folder of the table, and the layers each one tests.
# tests/support is shared by every test folder, so it may use only the bottom layer.
TEST_LAYERS = [
    ("tests/conformance", ["libs/gfxlib", "apps/mirvola/engine/presets"]),
]

# Where quoted includes are looked up after the including file's own folder, as the build's include
# paths give them.
INCLUDE_ROOTS = ["libs", "libs/ext", "apps/mirvola", "resources/textures/include", "tools/enginectl",
                 "tools/filtergallery", "tools/jpegtools"]

# Folders scanned; a folder named "fixtures" holds data, not code of the tree.
SCANNED = ["libs", "apps", "resources", "tools", "bench", "fuzz", "tests"]
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def closure(uses):
    """Each layer with every layer it may include from, itself among them."""
    reach = {}

    def visit(layer, path):
        if layer in reach:
            return reach[layer]
        if layer in path:
            raise SystemExit("checklayers: the table has a cycle: " + " -> ".join(path + [layer]))
        if layer not in uses:
            raise SystemExit(f"checklayers: the table names {layer}, which is no layer")
        found = {layer}
        for used in uses[layer]:
            found |= visit(used, path + [layer])
        reach[layer] = found
        return found

    for layer in uses:
        visit(layer, [])
    return reach


def build_table():
    """Folder of every layer, source and test, with the folders it may include from."""
    uses = {folder: used for folder, _, used in LAYERS}
    reach = closure(uses)
    allowed = dict(reach)
    for folder in uses:
        allowed[test_folder(folder)] = reach[folder] | {test_folder(f) for f in reach[folder]} | {"tests/support"}
    for folder, tested in TEST_LAYERS:
        allowed[folder] = {folder}.union(*(allowed[test_folder(t)] for t in tested))
    allowed["tests/support"] = reach["libs/image"] | {"tests/support"}
    return allowed


def test_folder(folder):
    """Where the tests of a layer live: tests/ and the layer's folder, without the libs/ part."""
    return "tests/" + (folder[len("libs/"):] if folder.startswith("libs/") else folder)


def layer_of(path, table):
    """The layer folder holding path (the longest folder of the table that contains it), or None."""
    best = None
    for folder in table:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def target_of(root, including, name):
    """Tree-relative path of the file a quoted include names, or None when it is not of this tree."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
        return beside
    for inc in INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(inc, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    # Not written yet (or only in another branch): the prefix says which layer it is meant for.
    best = None
    for folder, prefix, _ in LAYERS:
        if prefix and name.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
            best = (folder, prefix)
    if best:
        return best[0] + "/" + name[len(best[1]):]
    return None  # a generated header or one from outside the tree


def source_files(root):
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d != "fixtures")
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, f), root)


def check(root):
    table = build_table()
    faults = []
    for path in source_files(root):
        own = layer_of(path, table)
        if own is None:
            faults.append(f"{path}: is in no layer of tools/checklayers/checklayers.py; add its folder to the table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_LINE.match(line)
                if not m:
                    continue
                target = target_of(root, path, m.group(1))
                if target is None:
                    continue
                theirs = layer_of(target, table)
                if theirs is None:
                    faults.append(f'{path}:{number}: #include "{m.group(1)}" names {target}, which is in no layer')
                elif theirs not in table[own]:
                    faults.append(f'{path}:{number}: #include "{m.group(1)}" reaches {theirs}, '
                                  f'which is not below {own}')
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks that includes only reach down the layers.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"checklayers: {len(faults)} include(s) break the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
