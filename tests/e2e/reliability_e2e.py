#!/usr/bin/env python3
"""The built demo on a real X server (Xvfb) started with damaged pictures: for each, the
error box comes up first and the main window only once it is closed; then the window works
(Merge writes the designed background's 121 x 121 pixels) and a close request ends the
program with exit code 0.

Usage: reliability_e2e.py PATH/TO/quenmark-demo PATH/TO/bmpsuite
"""
import os
import random
import struct
import sys
import tempfile

import bmpfile
from demo import BOX, click_merge, error_box_then_window, make_pictures
from xsession import Program, argument, check, on_display, run_script


def absurd_width(data):
    return data[:18] + struct.pack("<i", 0x7FFFFFFF) + data[22:]


def damaged_cases(suite):
    """(name, which picture, how to make it from the valid one)."""
    def from_suite(name):
        return lambda _: open(os.path.join(suite, "b", name), "rb").read()
    return [
        ("back.bmp cut inside its header", "back.bmp", lambda data: data[:10]),
        ("fore.bmp with an absurd width", "fore.bmp", absurd_width),
        ("back.bmp with damaged run-length data", "back.bmp", from_suite("badrle.bmp")),
        ("fore.bmp with a bad plane count", "fore.bmp", from_suite("badplanes.bmp")),
        ("fore.bmp that is no bitmap", "fore.bmp", lambda _: b"GIF89a" + bytes(64)),
    ]


def test_damaged_picture(display, binary, picture, damage):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(7))
        path = os.path.join(folder, picture)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(damage(data))
        with Program(display, binary, folder) as program:
            program.window = error_box_then_window(display)
            check(display.find_window(BOX, timeout=0.3) is None, "a second error box came up")

            width, height = bmpfile.read_bmp(click_merge(display, folder))[:2]
            check((width, height) == (121, 121), f"merge.bmp is {width} x {height}, not the designed 121 x 121")
            check(display.find_window(BOX, timeout=0.3) is None, "Merge showed an error box")


def tests(binary, suite):
    return [(name, lambda picture=picture, damage=damage: on_display(test_damaged_picture, binary, picture, damage))
            for name, picture, damage in damaged_cases(suite)]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests,
                        argument("suite", type=os.path.abspath, help="the bmpsuite folder (its b/ has the bad files)")))
