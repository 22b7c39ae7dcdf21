#!/usr/bin/env python3
"""Checks that the class library's layers only look down: a file in platform/LAYER/ includes
headers of its own layer or of the layers below it, never of one above.

Usage: layers.py PATH/TO/platform
"""
import os
import re
import sys

# From the bottom up.
LAYERS = ["base", "graphics", "backend", "controls", "runtime"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    """The layer a path inside platform/ belongs to (its first folder), or None."""
    first = path.replace(os.sep, "/").split("/", 1)[0]
    return first if first in LAYERS else None


def upward_includes(platform):
    """(file, included header) for every include that points to a higher layer."""
    found = []
    for folder, _, names in os.walk(platform):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            own = layer_of(os.path.relpath(path, platform))
            with open(path, encoding="utf-8") as f:
                for header in INCLUDE.findall(f.read()):
                    other = layer_of(header)
                    if own and other and LAYERS.index(other) > LAYERS.index(own):
                        found.append((os.path.relpath(path, platform), header))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    wrong = upward_includes(sys.argv[1])
    for path, header in wrong:
        print(f"{path} includes {header}, which belongs to a higher layer")
    print(f"{0 if wrong else 1} passed, {1 if wrong else 0} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
