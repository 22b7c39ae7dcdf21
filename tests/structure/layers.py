#!/usr/bin/env python3
"""Checks that the class library's layers only look down: a file in platform/LAYER/ includes
headers of its own layer or of the layers below it, never of one above; that windows.h is
included only by the Windows files (in a windows/ folder or backend/win32/); and that no file
of the class library includes the demo's GDI names (graphics/Gdi.h) but the one that defines
them, since those are windows.h's own names.

Usage: layers.py PATH/TO/platform
"""
import os
import re
import sys

# From the bottom up.
LAYERS = ["base", "graphics", "backend", "controls", "runtime"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
WINDOWS_H = re.compile(r'^\s*#\s*include\s+<windows\.h>', re.M)
# The folders whose files are built for Windows only.
WINDOWS_FOLDERS = ("windows", "win32")
# Headers only the demo and its tests include, and the one file of the class library that may.
DEMO_ONLY = {"graphics/Gdi.h": "graphics/Gdi.cpp"}


def layer_of(path):
    """The layer a path inside platform/ belongs to (its first folder), or None."""
    first = path.replace(os.sep, "/").split("/", 1)[0]
    return first if first in LAYERS else None


def includes(platform):
    """(file inside platform/, included header) for every include of the class library;
    windows.h is named "<windows.h>"."""
    for folder, _, names in os.walk(platform):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            relative = os.path.relpath(path, platform).replace(os.sep, "/")
            if WINDOWS_H.search(text):
                yield relative, "<windows.h>"
            for header in INCLUDE.findall(text):
                yield relative, header


def wrong_includes(platform):
    """(file, included header, why) for every include that breaks a rule."""
    found = []
    for path, header in includes(platform):
        own, other = layer_of(path), layer_of(header)
        if own and other and LAYERS.index(other) > LAYERS.index(own):
            found.append((path, header, "which belongs to a higher layer"))
        elif header in DEMO_ONLY and path != DEMO_ONLY[header]:
            found.append((path, header, "which only the demo and its tests include"))
        elif header == "<windows.h>" and not set(path.split("/")[:-1]) & set(WINDOWS_FOLDERS):
            found.append((path, header, "which only the Windows files include"))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    wrong = wrong_includes(sys.argv[1])
    for path, header, why in wrong:
        print(f"{path} includes {header}, {why}")
    print(f"{0 if wrong else 1} passed, {1 if wrong else 0} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
