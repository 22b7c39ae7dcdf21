#!/usr/bin/env python3
"""End-to-end test of the built demo on a real X server (Xvfb, no window manager), driven
with xdotool like a person would: the window's place, size and caption, a drag that wraps
the foreground across a corner, Merge compared with an independently computed picture, Merge
keeping another program's window that lies over the background, a background under the wrap
copies parked at the corner, a foreground dragged out of that corner, the error box for a
missing picture, and the exit code after a close request.

Usage: demo_e2e.py PATH/TO/quenmark-demo [--screenshot OUT.png] [--pictures FOLDER]
"""
import random
import sys
import tempfile

import bmpfile
from demo import (BACK, CLIENT_ORIGIN, CLIENT_SIZE, background_place, check_merge, check_same, check_shown, click_merge,
                  drag, drag_over_corner, error_box_then_window, expected_merge, main_window, make_pictures,
                  pictures_without_background, screen)
from xsession import Program, argument, check, on_display, run_script


def test_drag_wrap_and_merge(display, binary, screenshot, pictures):
    rng = random.Random(1234)
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, rng, pictures)
        back_size = (len(back[0]), len(back))
        fore_size = (len(fore[0]), len(fore))
        with Program(display, binary, folder) as program:
            window = program.window = main_window(display)
            geometry = display.geometry(window)
            check(geometry == (*CLIENT_ORIGIN, *CLIENT_SIZE), f"window geometry {geometry}")

            (l1, t1), target = drag_over_corner(display, back_size, fore_size)
            if screenshot:
                # Once the screen shows the wrapped foreground, the client area as a PNG.
                check_shown(display, *screen((l1, t1)), expected_merge(back, fore, l1, t1, *target),
                            "the background with the dragged foreground wrapped onto it, on the screen")
                display.screenshot(*CLIENT_ORIGIN, *CLIENT_SIZE, png=screenshot)
            display.release()
            width, height, bpp, header, pixels = bmpfile.read_bmp(click_merge(display, folder))
            check((width, height) == back_size, f"merge.bmp is {width} x {height}")
            check(header == 40 and bpp == 32, f"merge.bmp header {header} bytes, {bpp} bpp")
            check_same(pixels, expected_merge(back, fore, l1, t1, target[0], target[1]),
                       "the background with the dragged foreground wrapped onto it")


def test_window_over_the_background_is_merged(display, binary):
    rng = random.Random(77)
    with tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, rng)
        with Program(display, binary, folder) as program:
            program.window = main_window(display)
            l1, t1 = background_place(BACK)
            cover, colour = (50, 40, 120, 70), (10, 200, 30)
            left, top = screen((l1 + cover[0], t1 + cover[1]))
            with display.covering_window(left, top, cover[2], cover[3], colour):
                merged = bmpfile.read_bmp(click_merge(display, folder))[4]
            want = [[colour if cover[0] <= x < cover[0] + cover[2] and cover[1] <= y < cover[1] + cover[3]
                     else pixel for x, pixel in enumerate(row)] for y, row in enumerate(back)]
            check_same(merged, want, "the background with the other window over it")


def test_large_background_shows_one_foreground(display, binary):
    """A 600 x 500 background reaches under the wrap copies parked at the client area's corner;
    with the foreground dragged inside it, the foreground shows once, where it was put."""
    back_size, fore_size = (600, 500), (140, 110)
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(77), back_size=back_size, fore_size=fore_size)
        with Program(display, binary, folder) as program:
            program.window = main_window(display)
            # The background stands at (45, 50), the foreground at (655, 50), sticking out on the
            # right: grabbed 15 pixels into it, it lands where the cursor less the grab point is.
            drag(display, (670, 100), (315, 300))
            check_merge(display, folder, back, fore, 45, 50, 300, 250)


def test_foreground_stopped_in_the_corner_drags_again(display, binary):
    """Flung past the client area's top-left corner, the foreground stops at (0, 0), under the
    parked wrap copies; a press there still grabs it and a drag wraps it over the background."""
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(78))
        with Program(display, binary, folder) as program:
            program.window = main_window(display)
            drag(display, (555, 240), (-80, -60))  # grabbed at its middle
            drag(display, (20, 20), (200, 215))    # now 15 and 5 pixels over the corner
            check_merge(display, folder, back, fore, 195, 200, 180, 195)


def test_missing_background_box_then_window(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        pictures_without_background(folder)
        with Program(display, binary, folder) as program:
            program.window = error_box_then_window(display)


def tests(binary, screenshot, pictures):
    return [
        ("drag, wrap and merge",
         lambda: on_display(test_drag_wrap_and_merge, binary, screenshot, pictures)),
        ("a large background shows one foreground",
         lambda: on_display(test_large_background_shows_one_foreground, binary)),
        ("a foreground stopped in the corner drags again",
         lambda: on_display(test_foreground_stopped_in_the_corner_drags_again, binary)),
        ("missing back.bmp", lambda: on_display(test_missing_background_box_then_window, binary)),
        ("another window over the background is in merge.bmp",
         lambda: on_display(test_window_over_the_background_is_merged, binary)),
    ]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests,
                        argument("--screenshot", help="save the window mid-drag as this PNG"),
                        argument("--pictures", help="a folder with back.bmp and fore.bmp (24-bit) to use "
                                 "instead of random ones")))
