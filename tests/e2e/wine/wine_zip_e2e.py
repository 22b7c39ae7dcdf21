#!/usr/bin/env python3
"""End-to-end test of the Windows zip under Wine, on Xvfb managed by openbox: unzipped into a
folder whose name has spaces and accents, its program started in its own folder (as Explorer
starts a double-clicked program) opens with no error box on the sample pictures beside it:
Merge writes the sample background as it is, and after a drag of the sample foreground across
the background's corner, the composite. Alt+F4 ends it with exit code 0.

Usage: wine_zip_e2e.py PATH/TO/quenmark-demo-VERSION-windows-x64.zip
"""
import os
import sys
import tempfile
import zipfile

# winekit first: it puts tests/e2e on the module path.
from winekit import desktop, paced_drag, run_wine_script
import bmpfile
from demo import BOX, background_place, check_same, click_merge, expected_merge, main_window, size
from xsession import Program, check


def merge_anew(display, folder, origin):
    """The pixels of the merge.bmp a click on Merge writes (an earlier one removed first)."""
    earlier = os.path.join(folder, "merge.bmp")
    if os.path.exists(earlier):
        os.remove(earlier)
    return bmpfile.read_bmp(click_merge(display, folder, origin))[4]


def test_unzipped_and_started_in_its_folder(prefix, archive):
    with desktop(prefix) as display, tempfile.TemporaryDirectory(prefix="Téléchargements et images ") as unzipped:
        with zipfile.ZipFile(archive) as z:
            z.extractall(unzipped)
        (folder,) = [os.path.join(unzipped, name) for name in os.listdir(unzipped)]
        with Program(display, os.path.join(folder, "quenmark-demo.exe"), folder) as run:
            # A picture the program cannot read would show its error box first, and the window
            # only once the box is closed.
            run.window = main_window(display)
            check(display.find_window(BOX, timeout=0.3) is None, "an error box came up")
            back, fore = (bmpfile.read_bmp(os.path.join(folder, name))[4] for name in ("back.bmp", "fore.bmp"))
            origin = display.geometry(run.window)[:2]
            check_same(merge_anew(display, folder, origin), back, "the sample background")

            l1, t1 = background_place(size(back))
            l2, t2 = l1 + size(back)[0] + 10, t1
            target = (l1 - 30, t1 - 25)
            half = (size(fore)[0] // 2, size(fore)[1] // 2)
            paced_drag(display, run.window, (l2 + half[0], t2 + half[1]), (target[0] + half[0], target[1] + half[1]),
                       origin)
            check_same(merge_anew(display, folder, origin), expected_merge(back, fore, l1, t1, *target),
                       "the sample foreground wrapped across the background's corner")
            run.close = lambda _: display.xdotool("key", "alt+F4")


def tests(prefix, archive):
    return [("unzipped anywhere and started in its folder: opens on the samples",
             lambda: test_unzipped_and_started_in_its_folder(prefix, archive))]


if __name__ == "__main__":
    sys.exit(run_wine_script(__doc__, tests))
