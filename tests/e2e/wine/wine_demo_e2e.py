#!/usr/bin/env python3
"""End-to-end test of the Windows program under Wine, on Xvfb managed by openbox, driven with
xdotool like a person would: the window's caption, place and client size, its size kept against
openbox's maximise and resize requests, the background shown one to one and saved by Merge after
start-up (a 40-byte info header, the display's 32 bits per pixel), drags with the left and with
the right button into each way the foreground can lie against the background (across a corner,
over an edge, inside, apart) with the screen and Merge compared with an independently computed
picture, another program's window over the background saved by Merge, Space on the focused
Merge button, and Alt+F4 ending the program with exit code 0 and leaving nothing in its folder
but the pictures and merge.bmp.

Usage: wine_demo_e2e.py PATH/TO/quenmark-demo.exe PATH/TO/quenmark-box-reader.exe
"""
import contextlib
import os
import random
import sys
import tempfile

# winekit first: it puts tests/e2e on the module path.
from winekit import desktop, paced_drag, read_box, run_wine_script, wait_active
import bmpfile
from demo import (CLIENT_SIZE, MAIN, background_place, check_same, check_shown, click_merge, expected_merge,
                  main_window, make_pictures, screen, wait_merge)
from desktop_e2e import FROM_PAGER, ask_window_manager, atom_names, settle
from xsession import Program, argument, check
from Xlib import display as xdisplay

# Where the foreground's top-left corner is dragged, against the background's (l1, t1); the
# foreground (100 x 80) starts beside the background (300 x 200), apart from it.
DRAGS = {
    1: [("across the top-left corner", (-30, -25)),
        ("over the left edge", (-40, 60)),
        ("inside", (120, 70)),
        ("apart, on the right", (320, 150))],
    3: [("across the bottom-right corner", (240, 170)),
        ("over the top edge", (100, -50)),
        ("inside", (10, 10)),
        ("apart, on the left", (-150, 50))],
}
FORE_SIZE = (100, 80)
BACK_SIZE = (300, 200)


def overlaps(l1, t1, l2, t2):
    """Whether the foreground at (l2, t2) overlaps the background at (l1, t1)."""
    return l2 < l1 + BACK_SIZE[0] and l1 < l2 + FORE_SIZE[0] and t2 < t1 + BACK_SIZE[1] and t1 < t2 + FORE_SIZE[1]


def window_origin(display):
    """The main window's id and the screen point of its client area's top-left."""
    window = main_window(display)
    return window, display.geometry(window)[:2]


def merge_anew(display, folder, origin):
    """What bmpfile.read_bmp gives for the merge.bmp a click on Merge writes (an earlier one is
    removed first, so that the new one is waited for)."""
    earlier = os.path.join(folder, "merge.bmp")
    if os.path.exists(earlier):
        os.remove(earlier)
    return bmpfile.read_bmp(click_merge(display, folder, origin))


def check_fixed_size(display, window):
    """Checks openbox is told the window can be neither resized nor maximised, and leaves its
    size alone when asked, as a user would, to maximise it or to make it larger."""
    with contextlib.closing(xdisplay.Display(display.name)) as d:
        w = d.create_resource_object("window", int(window))
        placed = display.geometry(window)
        sizing = {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
        allowed = atom_names(d, w, "_NET_WM_ALLOWED_ACTIONS") & sizing
        check(not allowed, f"_NET_WM_ALLOWED_ACTIONS has {sorted(allowed)}")
        requests = [
            ("maximise", "_NET_WM_STATE", 1, d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
             d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"), FROM_PAGER),
            # Width and height given (flag bits 10 and 11), the rest kept.
            ("resize", "_NET_MOVERESIZE_WINDOW", 1 << 10 | 1 << 11 | FROM_PAGER << 12, 0, 0, placed[2] + 200,
             placed[3] + 100),
        ]
        for what, *request in requests:
            ask_window_manager(d, w, *request)
            settle(d, w)
            check(display.geometry(window) == placed, f"after a {what} request the window is at "
                  f"{display.geometry(window)}, not {placed}")


def test_window_and_start_up_merge(prefix, program, reader):
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(11), back_size=BACK_SIZE, fore_size=FORE_SIZE)
        with Program(display, program, folder) as run:
            run.window, origin = window_origin(display)
            x, y, width, height = display.geometry(run.window)
            check((width, height) == CLIENT_SIZE, f"the window's client area shows {width} x {height} on the screen")
            seen = read_box(display, reader, program, caption=MAIN, window_class="*")
            check(seen is not None, f"no window captioned '{MAIN}' is found through Win32")
            check(seen["client"] == f"{x} {y} {CLIENT_SIZE[0]} {CLIENT_SIZE[1]}",
                  f"Win32 gives the client area as {seen['client']} (left top width height); the screen shows it at "
                  f"{x} {y} {width} {height}")
            check(seen["buttons"] == "Merge", f"the window's buttons are '{seen['buttons']}'")
            # Where Windows puts the window's top-left corner; openbox draws its own frame, thinner
            # than the one Wine makes room for, so on the screen the frame starts a little inside.
            check(seen["window"].split()[:2] == ["192", "107"], f"Win32 gives the window's place as {seen['window']}")
            check_fixed_size(display, run.window)

            l1, t1 = background_place(BACK_SIZE)
            check_shown(display, *screen((l1, t1), origin), back, "back.bmp, on the screen")
            width, height, bpp, header, pixels = merge_anew(display, folder, origin)
            check(header == 40 and bpp == 32, f"merge.bmp has a {header}-byte info header and {bpp} bits per pixel, "
                  "not 40 and the 24-bit display's 32")
            check_same(pixels, back, "back.bmp")


def test_drags(prefix, program, button):
    """Drags the foreground, grabbed at its middle, into each place of DRAGS[button] in turn;
    after each the screen and merge.bmp show the background with the foreground wrapped into
    it, or the background alone when they are apart."""
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(20 + button), back_size=BACK_SIZE, fore_size=FORE_SIZE)
        with Program(display, program, folder) as run:
            run.window, origin = window_origin(display)
            l1, t1 = background_place(BACK_SIZE)
            l2, t2 = l1 + BACK_SIZE[0] + 10, t1
            for name, (dx, dy) in DRAGS[button]:
                grab = (l2 + FORE_SIZE[0] // 2, t2 + FORE_SIZE[1] // 2)
                l2, t2 = l1 + dx, t1 + dy
                paced_drag(display, run.window, grab, (l2 + FORE_SIZE[0] // 2, t2 + FORE_SIZE[1] // 2), origin, button)
                want = expected_merge(back, fore, l1, t1, l2, t2) if overlaps(l1, t1, l2, t2) else back
                what = f"the composite after a drag {name} with button {button}"
                check_shown(display, *screen((l1, t1), origin), want, f"{what}, on the screen")
                check_same(merge_anew(display, folder, origin)[4], want, f"{what}, in merge.bmp")


def test_window_over_the_background_is_merged(prefix, program):
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(77), back_size=BACK_SIZE, fore_size=FORE_SIZE)
        with Program(display, program, folder) as run:
            run.window, origin = window_origin(display)
            l1, t1 = background_place(BACK_SIZE)
            check_shown(display, *screen((l1, t1), origin), back, "back.bmp, on the screen")
            cover, colour = (50, 40, 120, 70), (10, 200, 30)
            with display.covering_window(*screen((l1 + cover[0], t1 + cover[1]), origin), *cover[2:], colour):
                merged = merge_anew(display, folder, origin)[4]
            want = [[colour if cover[0] <= x < cover[0] + cover[2] and cover[1] <= y < cover[1] + cover[3]
                     else pixel for x, pixel in enumerate(row)] for y, row in enumerate(back)]
            check_same(merged, want, "the background with the other window over it")


def test_keyboard(prefix, program):
    """Space on the Merge button, which has the focus at start-up, writes merge.bmp; Alt+F4
    (openbox's binding, which asks the window to close) ends the program with exit code 0,
    leaving nothing in its folder but the pictures and merge.bmp."""
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(7), back_size=BACK_SIZE, fore_size=FORE_SIZE)
        with Program(display, program, folder) as run:
            run.window = main_window(display)
            wait_active(display, run.window)
            display.xdotool("key", "space")
            check_same(bmpfile.read_bmp(wait_merge(folder))[4], back, "back.bmp")
            run.close = lambda _: display.xdotool("key", "alt+F4")
        left = sorted(os.listdir(folder))
        check(left == ["back.bmp", "fore.bmp", "merge.bmp"], f"the folder holds {left} after the program ended")


def tests(prefix, program, reader):
    return [
        ("caption, place, fixed client size; back.bmp one to one and saved by Merge",
         lambda: test_window_and_start_up_merge(prefix, program, reader)),
        ("drags with the left button: corner, edge, inside, apart", lambda: test_drags(prefix, program, 1)),
        ("drags with the right button: corner, edge, inside, apart", lambda: test_drags(prefix, program, 3)),
        ("another window over the background is in merge.bmp",
         lambda: test_window_over_the_background_is_merged(prefix, program)),
        ("Space on the focused Merge button, then Alt+F4", lambda: test_keyboard(prefix, program)),
    ]


if __name__ == "__main__":
    sys.exit(run_wine_script(__doc__, tests, argument("reader", type=os.path.abspath,
                                                      help="quenmark-box-reader.exe (reads a window from outside)")))
