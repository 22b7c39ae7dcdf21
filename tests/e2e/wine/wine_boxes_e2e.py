#!/usr/bin/env python3
"""The error boxes of the Windows program under Wine, on Xvfb managed by openbox, each read from
outside by box_reader.exe as a UI-automation tool reads it: a missing back.bmp or fore.bmp, a
back.bmp that is no bitmap and a fore.bmp cut short bring one box up before the main window;
a merge.bmp that is a folder brings one up on Merge. Each box is captioned "quenmark-demo",
says what went wrong in a sentence, shows the error icon and an OK button; once OK is pressed
the program carries on: the main window shows, and Merge writes merge.bmp.

Usage: wine_boxes_e2e.py PATH/TO/quenmark-demo.exe PATH/TO/quenmark-box-reader.exe
"""
import os
import random
import sys
import tempfile

# winekit first: it puts tests/e2e on the module path.
from winekit import desktop, read_box, run_wine_script
import bmpfile
from demo import BOX, BUTTON_CENTRE, MAIN, check_same, click_merge, main_window, make_pictures, screen
from xsession import Program, argument, check

# The designed background's size, which Merge saves when a picture could not be loaded.
DESIGNED = (121, 121)


def removed(_):
    return None


# (case, picture, what becomes of its bytes (None: the file is removed), the box's text)
START_UP_CASES = [
    ("back.bmp missing", "back.bmp", removed, "Cannot open file back.bmp."),
    ("fore.bmp missing", "fore.bmp", removed, "Cannot open file fore.bmp."),
    ("back.bmp no bitmap", "back.bmp", lambda _: b"GIF89a" + bytes(64), "Bitmap image is not valid."),
    ("fore.bmp cut short in its pixels", "fore.bmp", lambda data: data[:len(data) // 2], "Stream read error."),
]


def check_box(box, text):
    """Checks the box read from outside is an error box saying text, with only an OK button."""
    check(box is not None, f"no error box came up (for '{text}')")
    seen = {key: box.get(key) for key in ("caption", "text", "icon", "buttons")}
    want = {"caption": BOX, "text": text, "icon": "error", "buttons": "OK"}
    check(seen == want, f"the box shows {seen}, not {want} (icon told by {box.get('icon-read-by')})")


def check_no_second_box(display, reader, program):
    check(read_box(display, reader, program, timeout=0.5) is None, "a second error box came up")


def test_start_up_box(prefix, program, reader, picture, damage, text):
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(5))
        path = os.path.join(folder, picture)
        with open(path, "rb") as f:
            data = damage(f.read())
        os.remove(path)
        if data is not None:
            with open(path, "wb") as f:
                f.write(data)
        with Program(display, program, folder) as run:
            check_box(read_box(display, reader, program), text)
            check(display.find_window(MAIN, timeout=0) is None, "the main window was shown before the box was closed")
            read_box(display, reader, program, press=True)
            run.window = main_window(display)
            check_no_second_box(display, reader, program)
            origin = display.geometry(run.window)[:2]
            size = bmpfile.read_bmp(click_merge(display, folder, origin))[:2]
            check(size == DESIGNED, f"merge.bmp is {size}, not the designed {DESIGNED} (width, height)")
            check_no_second_box(display, reader, program)


def test_merge_into_a_folder(prefix, program, reader):
    with desktop(prefix) as display, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(6))
        merge = os.path.join(folder, "merge.bmp")
        os.mkdir(merge)
        with Program(display, program, folder) as run:
            run.window = main_window(display)
            origin = display.geometry(run.window)[:2]
            display.move_pointer(*screen(BUTTON_CENTRE, origin))
            display.click()
            check_box(read_box(display, reader, program), "Cannot create file merge.bmp.")
            read_box(display, reader, program, press=True)
            check(os.path.isdir(merge), "the folder merge.bmp is gone")
            check(display.find_window(MAIN, timeout=0) == run.window, "the main window is gone after the box")
            check_no_second_box(display, reader, program)
            os.rmdir(merge)
            check_same(bmpfile.read_bmp(click_merge(display, folder, origin))[4], back, "back.bmp")


def tests(prefix, program, reader):
    start_up = [(f"{name}: '{text}'",
                 lambda picture=picture, damage=damage, text=text:
                 test_start_up_box(prefix, program, reader, picture, damage, text))
                for name, picture, damage, text in START_UP_CASES]
    return start_up + [("merge.bmp a folder: 'Cannot create file merge.bmp.'",
                        lambda: test_merge_into_a_folder(prefix, program, reader))]


if __name__ == "__main__":
    sys.exit(run_wine_script(__doc__, tests, argument("reader", type=os.path.abspath,
                                                      help="quenmark-box-reader.exe (reads a box from outside)")))
