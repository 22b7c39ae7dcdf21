#!/usr/bin/env python3
"""The built demo as a Wayland client of sway (headless, see sway.py) at the fractional output
scales 1.25 and 1.5, which sway tells the window and Qt 6.5 and later take: the form is laid out
at 120 and 144 dpi, and its window's size in units is whole device pixels; the compositor's
screen shows the background one picture pixel per device pixel; Merge right after start-up holds
back.bmp; after a drag of the foreground across the background's top-left corner the screen
shows the wrapped composite exactly (no seams anywhere on the background) and Merge holds it
too; a close request ends the program with exit code 0.

Where sway is missing, older than 1.9 (no fractional scales for windows), or the program is
built with a Qt older than 6.5, each test prints "skipped: <reason>" and the script ends with 0.

Usage: sway_e2e.py PATH/TO/quenmark-demo
"""
import os
import random
import re
import subprocess
import sys
import tempfile

import bmpfile
import sway
from demo import (BOX, MAIN, background_place, check_same, check_shown, click_merge, drag_over_corner, expected_merge,
                  make_pictures, size)
from xsession import Program, Skipped, check, run_script

DESIGNED_DPI = 96
CLIENT = (690, 601)
BUTTON = (560, 552, 121, 41)  # left, top, width, height at 96 dpi


def mul_div(value, numerator, denominator):
    """value * numerator / denominator rounded half away from zero, as the form scales."""
    return (2 * value * numerator + denominator) // (2 * denominator)


def qt_version(binary):
    """The version of the Qt the program runs with, from the library the loader picks."""
    out = subprocess.run(["ldd", binary], capture_output=True, text=True, timeout=20).stdout
    found = re.search(r"libQt6Gui\.so\.6 => (\S+)", out)
    if not found:
        return None
    name = os.path.basename(os.path.realpath(found[1]))
    return tuple(int(v) for v in name.split(".so.")[1].split("."))


def skip_reason(binary):
    missing = sway.missing()
    if missing:
        return missing
    if sway.version() < (1, 9):
        return f"sway {'.'.join(map(str, sway.version()))} tells windows no fractional scale (1.9 and later do)"
    qt = qt_version(binary)
    if qt is None or qt < (6, 5):
        return f"the program runs with Qt {qt}, which takes no fractional scale (6.5 and later do)"
    return None


def merged(pointer, folder, origin, centre):
    path = click_merge(pointer, folder, origin, centre)
    pixels = bmpfile.read_bmp(path)[4]
    os.remove(path)
    return pixels


def test_fractional(binary, scale):
    dpi = round(DESIGNED_DPI * scale)
    client = tuple(mul_div(v, dpi, DESIGNED_DPI) for v in CLIENT)
    left, top, width, height = (mul_div(v, dpi, DESIGNED_DPI) for v in BUTTON)
    centre = (left + width // 2, top + height // 2)
    with sway.Sway(scale) as desktop, tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(int(scale * 100)))
        with Program(desktop, binary, folder) as program:
            window = program.window = desktop.window(MAIN)
            check(window is not None, f"sway shows no window titled '{MAIN}'")
            pointer = desktop.pointer
            origin = desktop.client_origin(window)
            l1, t1 = background_place(size(back), client)
            check_shown(pointer, origin[0] + l1, origin[1] + t1, back, f"back.bmp on the screen at {scale}")
            # Laid out at dpi: the window covers the client area in whole units that are whole
            # device pixels too.
            window = desktop.window(MAIN)
            units = window.rect[2:]
            check(all(u * scale >= c and u * scale == int(u * scale) for u, c in zip(units, client)),
                  f"the window is {units[0]} x {units[1]} units at {scale}, for a {client[0]} x {client[1]} client")
            check_same(merged(pointer, folder, origin, centre), back, "back.bmp, right after start-up")

            (l1, t1), (l2, t2) = drag_over_corner(pointer, size(back), size(fore), origin, client)
            pointer.release()
            composite = expected_merge(back, fore, l1, t1, l2, t2)
            check_shown(pointer, origin[0] + l1, origin[1] + t1, composite, "the wrapped composite on the screen")
            check_same(merged(pointer, folder, origin, centre), composite, "the wrapped composite")
            check(desktop.window(BOX, timeout=0) is None, "an error box came up")


def raise_skipped(reason):
    raise Skipped(reason)


def tests(binary):
    reason = skip_reason(binary)
    names = [(f"sway at scale {scale}: pictures 1:1, Merge at start-up and after a drag, no seams", scale)
             for scale in (1.25, 1.5)]
    if reason:
        return [(name, lambda: raise_skipped(reason)) for name, _ in names]
    return [(name, lambda scale=scale: test_fractional(binary, scale)) for name, scale in names]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests))
