#!/usr/bin/env python3
"""The Windows program under Wine on displays other than a 24-bit one at 96 dpi (Xvfb managed by
openbox): on a 16-bit screen the background shows in the screen's colours and Merge saves it as
a 16-bit BMP holding what the screen shows; with Wine set to 192 dpi the form is twice its
designed size while the pictures show one to one, and Merge after start-up saves back.bmp.

Usage: wine_display_e2e.py PATH/TO/quenmark-demo.exe PATH/TO/quenmark-box-reader.exe
"""
import os
import random
import sys
import tempfile

# winekit first: it puts tests/e2e on the module path.
from winekit import desktop, read_box, run_wine_script
import bmpfile
from demo import (MAIN, background_place, check_same, check_shown, click_merge, main_window, make_pictures, screen,
                  size)
from xsession import Program, argument, check, poll

DENSE_SCREEN = (2048, 1536)  # room for the doubled window
DENSE_CLIENT_SIZE = (1380, 1202)
DENSE_BUTTON_CENTRE = (1120 + 242 // 2, 1104 + 82 // 2)


def five_bits(pixels):
    """The pixels with 5 bits a channel, as a 16-bit screen shows them and a 16-bit BMP holds
    them (the screen's sixth bit of green dropped)."""
    return [[(r >> 3, g >> 3, b >> 3) for r, g, b in row] for row in pixels]


def test_16_bit_screen(prefix, program):
    with desktop(prefix, depth=16) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(16))
        with Program(display, program, folder) as run:
            run.window = main_window(display)
            origin = display.geometry(run.window)[:2]
            left, top = screen(background_place(size(back)), origin)
            # The screen keeps the top bits of each channel of the picture (5 of red and blue, 6 of
            # green), as Wine puts a 24-bit picture on a 16-bit screen.
            shown = []

            def showing():
                shown[:] = [five_bits(display.screenshot(left, top, *size(back)))]
                return shown[0] == five_bits(back)

            if not poll(showing, 10, interval=0.1):
                check_same(shown[0], five_bits(back), "back.bmp in the 16-bit screen's colours, on the screen")
            _, _, bpp, header, pixels = bmpfile.read_bmp(click_merge(display, folder, origin))
            check(header == 40 and bpp == 16, f"merge.bmp has a {header}-byte info header and {bpp} bits per pixel, "
                  "not 40 and the display's 16")
            check_same(five_bits(pixels), shown[0], "the 16-bit screen under the background")


def test_192_dpi(prefix, program, reader):
    with desktop(prefix, size=DENSE_SCREEN, dpi=192) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(192))
        with Program(display, program, folder) as run:
            run.window = main_window(display)
            x, y, width, height = display.geometry(run.window)
            check((width, height) == DENSE_CLIENT_SIZE, f"the window's client area shows {width} x {height} on the "
                  f"screen, not {DENSE_CLIENT_SIZE[0]} x {DENSE_CLIENT_SIZE[1]}")
            seen = read_box(display, reader, program, caption=MAIN, window_class="*")
            check(seen is not None and seen["client"] == f"{x} {y} {width} {height}",
                  f"Win32 gives the client area as {seen and seen['client']} (left top width height)")
            l1, t1 = background_place(size(back), DENSE_CLIENT_SIZE)
            check_shown(display, *screen((l1, t1), (x, y)), back, "back.bmp one to one, on the screen")
            merged = bmpfile.read_bmp(click_merge(display, folder, (x, y), DENSE_BUTTON_CENTRE))[4]
            check_same(merged, back, "back.bmp")


def tests(prefix, program, reader):
    return [
        ("a 16-bit screen: merge.bmp 16 bits per pixel, the screen's pixels",
         lambda: test_16_bit_screen(prefix, program)),
        ("192 dpi: the form doubled, the pictures one to one", lambda: test_192_dpi(prefix, program, reader)),
    ]


if __name__ == "__main__":
    sys.exit(run_wine_script(__doc__, tests, argument("reader", type=os.path.abspath,
                                                      help="quenmark-box-reader.exe (reads a window from outside)")))
