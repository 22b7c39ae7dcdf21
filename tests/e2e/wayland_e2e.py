#!/usr/bin/env python3
"""The built demo in a Wayland session (Weston nested in Xvfb, see weston.py), driven through the
compositor like a person would, on both of Qt's paths:

- as an X client of XWayland (QT_QPA_PLATFORM=xcb, what Qt does without its Wayland plugin):
  the window is 690 x 601; Merge right after start-up holds back.bmp (not the black XWayland
  reads its screen back as), after a drag across a corner the wrapped composite, and the screen
  shows what Merge saved; no error box comes up; a close request ends the program with exit
  code 0;
- as a Wayland client (Qt's default in a Wayland session), at output scale 1 and 2: the same,
  the client area being 690 x 601 in the output's units; the compositor shows the pictures one
  picture pixel per device pixel, at scale 2 in the doubled layout; clicking the close button
  of the title bar ends the program with 0; a click on its maximise button leaves the window at
  its place and size (the window has a fixed size). A missing back.bmp brings up its box first.
  With DISPLAY naming an X server nobody runs, the program starts on Wayland as Qt would
  (back.bmp shown, Merge holds it); with no compositor either, it says it cannot open the
  X display.

Usage: wayland_e2e.py PATH/TO/quenmark-demo
"""
import os
import random
import subprocess
import sys
import tempfile

from demo import (BOX, BUTTON_CENTRE, CLIENT_SIZE, MAIN, background_place, check_same, check_shown,
                  make_pictures, merge_at_start_and_after_drag, merged, pictures_without_background, size)
from weston import MAXIMISE_FROM_RIGHT, Weston
from xsession import Program, check, poll, run_script, wait_for


def dead_x_display():
    """An X display name no server answers at."""
    return next(f":{n}" for n in range(239, 400) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))


class BesideDeadX:
    """The Weston session as Program starts programs in it, DISPLAY naming an X server nobody
    runs (as left behind by an X session that has ended)."""

    def __init__(self, weston, x):
        self.weston, self.x = weston, x

    def start(self, binary, cwd=None):
        return subprocess.Popen([binary], cwd=cwd, env=self.weston.session_env(DISPLAY=self.x),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def close_request(self, view):
        self.weston.close_request(view)


def scaled(point, scale):
    return point[0] * scale, point[1] * scale


def test_xwayland(binary):
    with Weston(xwayland=True) as weston, tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(14))
        x = weston.xwayland
        with Program(x, binary, folder) as program:
            window = program.window = x.find_window(MAIN)
            check(window is not None, f"no window captioned '{MAIN}' appeared on XWayland")
            left, top, width, height = x.geometry(window)
            check((width, height) == CLIENT_SIZE, f"the client area is {width} x {height}")
            # XWayland's root window coordinates are Weston's, device pixels at scale 1.
            origin = (left, top)
            merge_at_start_and_after_drag(weston.pointer, folder, origin, BUTTON_CENTRE, CLIENT_SIZE, back, fore)
            check(x.find_window(BOX, timeout=0.3) is None, "an error box came up")


def test_wayland(binary, scale):
    with Weston(scale=scale) as weston, tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(14 + scale))
        with Program(weston, binary, folder) as program:
            view = program.window = weston.toplevel(MAIN)
            check(view is not None, f"Weston shows no window titled '{MAIN}'")
            origin = weston.client_origin(view)
            width, height = view.opaque[2] - view.opaque[0], view.opaque[3] - view.opaque[1]
            check((width, height) == CLIENT_SIZE, f"the client area is {width} x {height} units")
            # As on an X11 screen of scale x 96 dpi: the form's layout is scaled, the pictures
            # are not.
            client = scaled(CLIENT_SIZE, scale)
            merge_at_start_and_after_drag(weston.pointer, folder, origin, scaled(BUTTON_CENTRE, scale),
                                          client, back, fore)
            check(weston.toplevel(BOX, timeout=0) is None, "an error box came up")


def test_wayland_maximise(binary):
    with Weston() as weston, tempfile.TemporaryDirectory() as folder:
        back, _ = make_pictures(folder, random.Random(21))
        with Program(weston, binary, folder) as program:
            view = program.window = weston.toplevel(MAIN)
            check(view is not None, f"Weston shows no window titled '{MAIN}'")
            origin = weston.client_origin(view)
            l1, t1 = background_place(size(back))
            check_shown(weston.pointer, origin[0] + l1, origin[1] + t1, back, "back.bmp on the screen")
            weston.click_title_button(view, MAXIMISE_FROM_RIGHT)

            def placed():
                shown = next((v for v in weston.toplevels() if v.title == MAIN), None)
                check(shown is not None, "after a click on maximise Weston shows the window no more")
                return shown.surface

            # Qt 6.4 keeps the size; Qt 6.8 maximises the window, and the program puts it back.
            poll(lambda: placed() != view.surface, 3, interval=0.1)
            wait_for(lambda: placed() == view.surface,
                     f"after a click on maximise the window stands at {placed()}, not {view.surface}")
            check_shown(weston.pointer, origin[0] + l1, origin[1] + t1, back, "back.bmp after a click on maximise")


def test_wayland_missing_background(binary):
    with Weston() as weston, tempfile.TemporaryDirectory() as folder:
        pictures_without_background(folder)
        with Program(weston, binary, folder) as program:
            check(weston.toplevel(BOX) is not None, f"no error box titled '{BOX}' appeared")
            check(weston.toplevel(MAIN, timeout=0) is None, "the main window was shown before the error box was closed")
            # Weston gives the new box the keyboard.
            weston.display.xdotool("key", "Return")
            program.window = weston.toplevel(MAIN)
            check(program.window is not None, "the main window did not appear after the box was closed")
            check(weston.toplevel(BOX, timeout=0) is None, "the error box is still shown")


def test_wayland_beside_dead_x(binary):
    x = dead_x_display()
    with Weston() as weston, tempfile.TemporaryDirectory() as folder:
        back = make_pictures(folder, random.Random(21))[0]
        with Program(BesideDeadX(weston, x), binary, folder) as program:
            # Only Wayland clients' windows are in Weston's scene graph.
            view = program.window = weston.toplevel(MAIN)
            check(view is not None, f"Weston shows no window titled '{MAIN}' with DISPLAY={x} dead")
            origin = weston.client_origin(view)
            l1, t1 = background_place(size(back))
            check_shown(weston.pointer, origin[0] + l1, origin[1] + t1, back, "back.bmp on the screen")
            check_same(merged(weston.pointer, folder, origin, BUTTON_CENTRE), back, "back.bmp, right after start-up")
            check(weston.toplevel(BOX, timeout=0) is None, "an error box came up")

        # No compositor at WAYLAND_DISPLAY either: the program says so about the X display.
        env = dict(weston.session_env(DISPLAY=x), WAYLAND_DISPLAY="wayland-nobody")
        result = subprocess.run([binary], cwd=folder, env=env, capture_output=True, text=True, timeout=30)
        lines = result.stderr.strip().splitlines()
        check(result.returncode != 0, "exit code 0 with neither display reachable")
        check(len(lines) == 1 and f'cannot open display "{x}"' in lines[0], f"stderr {result.stderr!r}")


def tests(binary):
    return [
        ("XWayland: window, Merge at start-up and after a drag, close",
         lambda: test_xwayland(binary)),
        ("Wayland: window, Merge at start-up and after a drag, close", lambda: test_wayland(binary, 1)),
        ("Wayland at scale 2: the same in the doubled layout", lambda: test_wayland(binary, 2)),
        ("Wayland: maximise leaves the window as it was", lambda: test_wayland_maximise(binary)),
        ("Wayland: missing back.bmp", lambda: test_wayland_missing_background(binary)),
        ("Wayland beside a dead X display: starts on Wayland; with neither, the message",
         lambda: test_wayland_beside_dead_x(binary)),
    ]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests))
