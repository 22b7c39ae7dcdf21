#!/usr/bin/env python3
"""The program as the Debian package installs it, on a real X server (Xvfb, no window manager):
started in a folder holding copies of the package's sample pictures, as its manual page says, it
opens its window with no error box, shows the samples (Merge writes the background as it is),
and a drag of the foreground across the background's corner wraps it (Merge writes the
composite). scripts/test-deb-install runs it in a fresh root where the package alone is
installed, with what this script needs.

Usage: installed_e2e.py PATH/TO/quenmark-demo [--samples FOLDER]   (default: the package's)
"""
import os
import random
import sys
import tempfile

import bmpfile
from demo import (BOX, CLIENT_ORIGIN, CLIENT_SIZE, check_merge, check_same, click_merge, drag_over_corner, main_window,
                  make_pictures, size)
from xsession import Program, argument, check, on_display, run_script


def test_opens_on_the_samples(display, binary, samples):
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(0), samples)
        with Program(display, binary, folder) as program:
            window = program.window = main_window(display)
            check(display.find_window(BOX, timeout=0.3) is None, "an error box came up")
            geometry = display.geometry(window)
            check(geometry == (*CLIENT_ORIGIN, *CLIENT_SIZE), f"window geometry {geometry}")
            check_same(bmpfile.read_bmp(click_merge(display, folder))[4], back, "the sample background")
            os.remove(os.path.join(folder, "merge.bmp"))
            (l1, t1), (l2, t2) = drag_over_corner(display, size(back), size(fore))
            display.release()
            check_merge(display, folder, back, fore, l1, t1, l2, t2)


def tests(binary, samples):
    return [("started in a folder with the samples", lambda: on_display(test_opens_on_the_samples, binary, samples))]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests,
                        argument("--samples", type=os.path.abspath, default="/usr/share/quenmark-demo/samples",
                                 help="the folder of the sample pictures")))
