#!/usr/bin/env python3
"""Closing the built demo natively on the Wayland desktops people run, several times in a row in
one session of each compositor: Weston (the close button of the title bar Qt draws), sway (its
kill binding's close request), GNOME's mutter and KDE's kwin (the desktop's close key, Alt+F4).
Each time the program starts on the pictures, shows back.bmp one to one, Merge holds it, a drag
across the background's top-left corner shows the wrapped composite, Merge holds that too, and
then the close must end the program with exit code 0 within 5 s: no crash and no hang in the
window system's teardown, with freed memory filled so that a use of it shows every time.

A compositor that is not installed, or cannot run here, has its test print "skipped: <reason>".

Usage: close_e2e.py PATH/TO/quenmark-demo [--closes N]
"""
import os
import random
import subprocess
import sys
import tempfile

import sway
from demo import (BUTTON_CENTRE, CLIENT_SIZE, MAIN, background_place, make_pictures, merge_at_start_and_after_drag,
                  size)
from desktops import KWin, Mutter
from weston import Weston
from xsession import Failure, Program, Skipped, argument, check, run_script

WITHIN_S = 5
# Freed memory is filled with this byte, by the C library (MALLOC_PERTURB_) and by the address
# sanitizer (free_fill_byte): the window system's teardown using memory it has freed then
# crashes or hangs every time, where with freed memory left as it was it does so now and then.
FREED_FILL = 165


class FreedMemoryFilled:
    """A session as Program starts programs in it, with freed memory filled (FREED_FILL)."""

    def __init__(self, session):
        self.session = session

    def start(self, binary, cwd=None):
        asan = os.environ.get("ASAN_OPTIONS", "")
        env = self.session.session_env(
            MALLOC_PERTURB_=str(FREED_FILL),
            ASAN_OPTIONS=f"{asan}{':' if asan else ''}max_free_fill_size=4096:free_fill_byte={FREED_FILL}")
        return subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def close_request(self, window):
        self.session.close_request(window)


def closes_in_a_row(session, binary, closes, find_window, seed):
    """Starts the program `closes` times in a row in the running session and closes it natively
    each time, after Merge at start-up and after a drag; find_window(session, back) gives the
    window and the screen point of its client area's top-left."""
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(seed))
        for _ in range(closes):
            with Program(FreedMemoryFilled(session), binary, folder, within=WITHIN_S) as program:
                program.window, origin = find_window(session, back)
                merge_at_start_and_after_drag(session.pointer, folder, origin, BUTTON_CENTRE, CLIENT_SIZE, back, fore)


def weston_window(weston, _back):
    view = weston.toplevel(MAIN)
    check(view is not None, f"Weston shows no window titled '{MAIN}'")
    return view, weston.client_origin(view)


def sway_window(session, _back):
    window = session.window(MAIN)
    check(window is not None, f"sway shows no window titled '{MAIN}'")
    return window, session.client_origin(window)


def screen_window(compositor, back):
    origin = compositor.client_origin(back, background_place(size(back)))
    check(origin is not None, f"{compositor.name} never showed back.bmp in a window")
    return MAIN, origin


def test_weston(binary, closes):
    with Weston() as weston:
        closes_in_a_row(weston, binary, closes, weston_window, 31)


def test_sway(binary, closes):
    reason = sway.missing()
    if reason:
        raise Skipped(reason)
    try:
        with sway.Sway(1, mode=(1200, 900)) as session:
            closes_in_a_row(session, binary, closes, sway_window, 32)
    except Failure as failure:
        # Sway 1.7 (Debian 12) ends at once when started as root.
        if "Unable to drop root" in str(failure):
            raise Skipped("this sway refuses to run as root") from None
        raise


def test_compositor(kind, binary, closes, seed):
    reason = kind.missing()
    if reason:
        raise Skipped(reason)
    with kind() as compositor:
        closes_in_a_row(compositor, binary, closes, screen_window, seed)


def tests(binary, closes):
    return [
        (f"Weston: {closes} closes in a row, each ending with 0 within {WITHIN_S} s",
         lambda: test_weston(binary, closes)),
        (f"sway: {closes} closes in a row, each ending with 0 within {WITHIN_S} s", lambda: test_sway(binary, closes)),
        (f"mutter: {closes} closes with Alt+F4 in a row, each ending with 0 within {WITHIN_S} s",
         lambda: test_compositor(Mutter, binary, closes, 33)),
        (f"kwin: {closes} closes with Alt+F4 in a row, each ending with 0 within {WITHIN_S} s",
         lambda: test_compositor(KWin, binary, closes, 34)),
    ]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests, argument("--closes", type=int, default=4,
                                                 help="how many times each compositor closes the program")))
