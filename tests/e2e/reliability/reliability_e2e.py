#!/usr/bin/env python3
"""The built demo on a real X server (Xvfb) started with damaged pictures: for each, the
error box comes up first and the main window only once it is closed; then the window works
(Merge writes the designed background's 121 x 121 pixels) and a close request ends the
program with exit code 0.

Usage: reliability_e2e.py PATH/TO/quenmark-demo PATH/TO/bmpsuite
"""
import os
import random
import shutil
import struct
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "demo"))
import bmpfile  # noqa: E402
from demo_e2e import BUTTON_CENTRE, Display, Failure, check, finish, make_pictures, screen, start  # noqa: E402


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
        proc = start(display, binary, folder)
        try:
            box = display.find_window("quenmark-demo")
            check(box is not None, "no error box captioned 'quenmark-demo' appeared")
            check(display.find_window("Quenmark Demo", timeout=0.5) is None,
                  "the main window was shown before the error box was closed")
            display.xdotool("windowfocus", "--sync", box)
            display.xdotool("key", "Return")
            window = display.find_window("Quenmark Demo")
            check(window is not None, "the main window did not appear after the box was closed")
            check(display.find_window("quenmark-demo", timeout=0.3) is None, "a second error box came up")

            display.xdotool("mousemove", *map(str, screen(BUTTON_CENTRE)))
            time.sleep(0.2)
            display.xdotool("click", "1")
            merge = os.path.join(folder, "merge.bmp")
            deadline = time.time() + 10
            while time.time() < deadline and not os.path.exists(merge):
                time.sleep(0.1)
            time.sleep(0.3)
            check(os.path.exists(merge), "Merge wrote no merge.bmp")
            width, height = bmpfile.read_bmp(merge)[:2]
            check((width, height) == (121, 121), f"merge.bmp is {width} x {height}, not the designed 121 x 121")
            check(display.find_window("quenmark-demo", timeout=0.3) is None, "Merge showed an error box")
        except BaseException:
            proc.kill()
            raise
        finish(display, proc, window)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, suite = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = 0
    cases = damaged_cases(suite)
    for name, picture, damage in cases:
        with Display() as display:
            try:
                test_damaged_picture(display, binary, picture, damage)
                print(f"ok: {name}")
            except Failure as failure:
                failures += 1
                print(f"FAILED: {name}: {failure}")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
