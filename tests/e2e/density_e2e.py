#!/usr/bin/env python3
"""The built demo on an X server whose desktop sets a logical density of 192 dpi (Xft.dpi),
twice the 96 its layout is designed for: the window opens at its designed place with twice the
client size, the Merge button is twice as large at twice its distance, its caption is drawn in
the doubled font, the pictures show one to one, and after a failed load Merge saves the
designed background's doubled square.

Usage: density_e2e.py PATH/TO/quenmark-demo
"""
import random
import sys
import tempfile

import bmpfile
from demo import (CLIENT_ORIGIN, background_place, check_shown, click_merge, error_box_then_window, main_window,
                  make_pictures, pictures_without_background, screen)
from xsession import Display, Program, check, run_script

DPI = 192
SCREEN = (2048, 1536)  # room for the doubled window at its designed place
CLIENT_SIZE = (1380, 1202)
BUTTON = (1120, 1104, 242, 82)  # left, top, width, height in client coordinates
BUTTON_CENTRE = (BUTTON[0] + BUTTON[2] // 2, BUTTON[1] + BUTTON[3] // 2)
# The caption "Merge" in the designed 11-pixel font is at most 12 rows tall; doubled, more.
MIN_CAPTION_ROWS = 16


def on_dense_display(test, *args):
    with Display(size=SCREEN, dpi=DPI) as display:
        test(display, *args)


def bounding_box(pixels, area, differs):
    """(left, top, right, bottom) of the pixels within area (left, top, right, bottom) for which
    differs(pixel) holds, or None."""
    left, top, right, bottom = area
    hits = [(x, y) for y in range(top, bottom) for x in range(left, right) if differs(pixels[y][x])]
    if not hits:
        return None
    xs, ys = [x for x, _ in hits], [y for _, y in hits]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def test_doubled_layout(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(192))
        back_size, fore_size = (len(back[0]), len(back)), (len(fore[0]), len(fore))
        with Program(display, binary, folder) as program:
            window = program.window = main_window(display)
            geometry = display.geometry(window)
            check(geometry == (*CLIENT_ORIGIN, *CLIENT_SIZE), f"window geometry {geometry}")

            # The background centred in the client area, one picture pixel per screen pixel; once
            # it shows, the window has had its first paint, the button's included.
            l1, t1 = background_place(back_size, CLIENT_SIZE)
            check_shown(display, *screen((l1, t1)), back, f"the background at ({l1}, {t1}) on the screen")
            pixels = display.screenshot(*CLIENT_ORIGIN, *CLIENT_SIZE)
            # Nothing but the button differs from the form's colour in the client area's
            # bottom-right part, below and right of both pictures.
            form = pixels[CLIENT_SIZE[1] - 1][0]
            l2 = l1 + back_size[0] + 10
            area = (l2 + fore_size[0], t1 + back_size[1], CLIENT_SIZE[0], CLIENT_SIZE[1])
            box = bounding_box(pixels, area, lambda p: p != form)
            want = (BUTTON[0], BUTTON[1], BUTTON[0] + BUTTON[2], BUTTON[1] + BUTTON[3])
            check(box == want, f"the button covers {box}, not {want}")
            inside = (want[0] + 3, want[1] + 3, want[2] - 3, want[3] - 3)
            caption = bounding_box(pixels, inside, lambda p: max(p) < 100)
            check(caption is not None and caption[3] - caption[1] >= MIN_CAPTION_ROWS,
                  f"the caption's dark pixels span {caption}: not the doubled font")

            width, height, _, _, merged = bmpfile.read_bmp(click_merge(display, folder, centre=BUTTON_CENTRE))
            check((width, height) == back_size, f"merge.bmp is {width} x {height}")
            check(merged == back, "merge.bmp does not hold the background as shown")


def test_failed_load_merges_the_doubled_designed_square(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        pictures_without_background(folder)
        with Program(display, binary, folder) as program:
            program.window = error_box_then_window(display)
            width, height = bmpfile.read_bmp(click_merge(display, folder, centre=BUTTON_CENTRE))[:2]
            check((width, height) == (242, 242), f"merge.bmp is {width} x {height}, not the doubled 242 x 242")


def tests(binary):
    return [
        ("the layout doubled at 192 dpi", lambda: on_dense_display(test_doubled_layout, binary)),
        ("a failed load merges the doubled designed square",
         lambda: on_dense_display(test_failed_load_merges_the_doubled_designed_square, binary)),
    ]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests))
