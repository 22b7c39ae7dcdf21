"""The demo program as the end-to-end scripts drive it: its designed layout (no window manager, at
96 dpi), test pictures written into its folder, drags and Merge clicks through xdotool, the
merge.bmp a click writes, the picture Merge must give (the background with the foreground wrapped
into it, as on a torus), and pixels compared with what the screen shows.

Every function that drives or reads the screen takes the XServer (see xsession) it runs on; client
points are relative to the client area's top-left, which is at origin on the screen."""
import os
import random
import shutil
import struct

import bmpfile
from xsession import check, poll

MAIN = "Quenmark Demo"  # the main window's caption
BOX = "quenmark-demo"  # an error box's caption
CLIENT_ORIGIN = (192, 107)  # no window manager: the frame is the client area
CLIENT_SIZE = (690, 601)
BACK = (300, 200)
FORE = (100, 80)
BUTTON_CENTRE = (620, 572)
WHITE = (255, 255, 255)


def screen(point, origin=CLIENT_ORIGIN):
    """The screen point of a client point, the client area's top-left being at origin."""
    return origin[0] + point[0], origin[1] + point[1]


def size(picture):
    """(width, height) of pixels as bmpfile.read_bmp gives them."""
    return len(picture[0]), len(picture)


def main_window(display):
    """The id of the main window once it is shown; fails when none appears."""
    window = display.find_window(MAIN)
    check(window is not None, f"no window captioned '{MAIN}' appeared")
    return window


def make_pictures(folder, rng, source=None, back_size=BACK, fore_size=FORE):
    """Writes back.bmp and fore.bmp into folder: copies of source's, or random ones of the
    given sizes (with white, which is see-through, in about a third of the foreground)."""
    if source:
        for name in ("back.bmp", "fore.bmp"):
            shutil.copy(os.path.join(source, name), folder)
        return (bmpfile.read_bmp(os.path.join(folder, "back.bmp"))[4],
                bmpfile.read_bmp(os.path.join(folder, "fore.bmp"))[4])
    back = [[(rng.randrange(0, 250), rng.randrange(0, 250), rng.randrange(0, 250)) for _ in range(back_size[0])]
            for _ in range(back_size[1])]
    fore = [[WHITE if rng.random() < 0.3 else (rng.randrange(0, 250), rng.randrange(0, 250), rng.randrange(0, 250))
             for _ in range(fore_size[0])] for _ in range(fore_size[1])]
    bmpfile.write_bmp24(os.path.join(folder, "back.bmp"), *back_size, back)
    bmpfile.write_bmp24(os.path.join(folder, "fore.bmp"), *fore_size, fore)
    return back, fore


def pictures_without_background(folder):
    """Writes test pictures into folder without back.bmp, so that the program's start fails
    to load the background."""
    make_pictures(folder, random.Random(1))
    os.remove(os.path.join(folder, "back.bmp"))


def expected_merge(back, fore, l1, t1, l2, t2):
    """The background with every non-white foreground pixel at its place modulo the
    background's size: the picture a torus-shaped background would show."""
    out = [row[:] for row in back]
    width, height = len(back[0]), len(back)
    for y, row in enumerate(fore):
        for x, pixel in enumerate(row):
            if pixel == WHITE:
                continue
            out[(t2 + y - t1) % height][(l2 + x - l1) % width] = pixel
    return out


def written_whole(path):
    """Whether the BMP file at path is there and as long as its header says."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return False
    return len(data) >= 6 and len(data) == struct.unpack_from("<I", data, 2)[0]


def wait_merge(folder):
    """The path of the merge.bmp in folder once it has been written whole."""
    merge = os.path.join(folder, "merge.bmp")
    poll(lambda: written_whole(merge), 10, interval=0.1)
    check(os.path.exists(merge), "Merge wrote no merge.bmp")
    check(written_whole(merge), "merge.bmp does not have the length its header gives")
    return merge


def click_merge(display, folder, origin=CLIENT_ORIGIN, centre=BUTTON_CENTRE):
    """Clicks Merge (at centre, in client coordinates) and returns the path of the merge.bmp
    it wrote."""
    display.move_pointer(*screen(centre, origin))
    display.click()
    return wait_merge(folder)


def background_place(back_size, client_size=CLIENT_SIZE):
    """The client point of the background's top-left corner: it starts centred."""
    return (client_size[0] - back_size[0]) // 2, (client_size[1] - back_size[1]) // 2


def move_in_steps(display, start, end, origin, steps=12):
    """Moves the pointer from start to end (client points) in steps, as a hand would, so that
    the program sees a drag rather than a jump."""
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        display.move_pointer(*screen((x, y), origin))


def drag_over_corner(display, back_size, fore_size, origin=CLIENT_ORIGIN, client_size=CLIENT_SIZE):
    """Drags the foreground from where it starts until it straddles the background's top-left
    corner, 30 columns and 25 rows sticking out, and leaves the button held. Returns the client
    points of the background's and the foreground's top-left corners."""
    l1, t1 = background_place(back_size, client_size)
    l2, t2 = l1 + back_size[0] + 10, t1
    grab = (l2 + fore_size[0] // 2, t2 + fore_size[1] // 2)
    target = (l1 - 30, t1 - 25)
    display.move_pointer(*screen(grab, origin))
    display.press()
    move_in_steps(display, grab, (grab[0] + target[0] - l2, grab[1] + target[1] - t2), origin)
    return (l1, t1), target


def drag(display, start, end, origin=CLIENT_ORIGIN):
    """A left drag from start to end (client points), released at end."""
    display.move_pointer(*screen(start, origin))
    display.press()
    move_in_steps(display, start, end, origin)
    display.release()


def check_same(got, want, what):
    """Checks the pixels got (merge.bmp's, or the screen's) are those of want."""
    check(size(got) == size(want), f"{len(got[0])} x {len(got)} pixels, not the {len(want[0])} x {len(want)} of {what}")
    wrong = [(x, y) for y in range(len(want)) for x in range(len(want[0])) if got[y][x] != want[y][x]]
    check(not wrong, f"{len(wrong)} pixels differ from {what}, first at {wrong[:5]}: "
          f"got {[got[y][x] for x, y in wrong[:3]]}, want {[want[y][x] for x, y in wrong[:3]]}")


def check_shown(display, left, top, want, what, timeout=10.0):
    """Checks the screen shows the pixels want with their top-left at (left, top), giving the
    program (and a compositor) until timeout to show them; returns them."""
    shown = []

    def showing():
        shown[:] = [display.screenshot(left, top, *size(want))]
        return shown[0] == want

    if not poll(showing, timeout, interval=0.1):
        check_same(shown[0], want, what)
    return shown[0]


def check_merge(display, folder, back, fore, l1, t1, l2, t2):
    """Clicks Merge and checks merge.bmp holds the background with the foreground at (l2, t2)
    wrapped into it (the background standing at (l1, t1))."""
    pixels = bmpfile.read_bmp(click_merge(display, folder))[4]
    check_same(pixels, expected_merge(back, fore, l1, t1, l2, t2), "the wrapped composite")


def error_box_then_window(display):
    """Checks an error box comes up before the main window, closes it with Return, and returns
    the main window that follows."""
    box = display.find_window(BOX)
    check(box is not None, f"no error box captioned '{BOX}' appeared")
    check(display.find_window(MAIN, timeout=0.5) is None,
          "the main window was shown before the error box was closed")
    display.xdotool("windowfocus", "--sync", box)
    display.xdotool("key", "Return")
    window = display.find_window(MAIN)
    check(window is not None, "the main window did not appear after the box was closed")
    return window


def merged(pointer, folder, origin, centre):
    """The pixels of the merge.bmp a click on Merge writes; the file is removed after reading, so
    that the next click's file is waited for."""
    path = click_merge(pointer, folder, origin, centre)
    pixels = bmpfile.read_bmp(path)[4]
    os.remove(path)
    return pixels


def merge_at_start_and_after_drag(pointer, folder, origin, centre, client_size, back, fore):
    """Once the compositor shows the background one picture pixel per device pixel, Merge holds
    back.bmp; after a drag across the background's top-left corner both Merge and the screen
    hold the wrapped composite."""
    l1, t1 = background_place(size(back), client_size)
    check_shown(pointer, origin[0] + l1, origin[1] + t1, back, "back.bmp on the screen")
    check_same(merged(pointer, folder, origin, centre), back, "back.bmp, right after start-up")
    (l1, t1), (l2, t2) = drag_over_corner(pointer, size(back), size(fore), origin, client_size)
    pointer.release()
    composite = expected_merge(back, fore, l1, t1, l2, t2)
    check_same(merged(pointer, folder, origin, centre), composite, "the wrapped composite")
    # The pointer now rests on Merge, clear of the background.
    check_shown(pointer, origin[0] + l1, origin[1] + t1, composite, "the wrapped composite on the screen")
