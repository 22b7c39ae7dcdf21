#!/usr/bin/env python3
"""End-to-end test of the built demo under a standard window manager: Debian's openbox on
Xvfb. Where the frame goes; that openbox is told the window cannot be resized or maximised
and leaves its size alone when asked to change it; Merge after a drag across a corner saving
what the screen shows; Space on the focused Merge button; and exit code 0 after openbox is
asked to close the window.

Usage: desktop_e2e.py PATH/TO/quenmark-demo
"""
import contextlib
import random
import sys
import tempfile

from Xlib import X, Xutil, display as xdisplay, protocol

import bmpfile
from demo import (BACK, CLIENT_SIZE, check_same, check_shown, click_merge, drag_over_corner, expected_merge,
                  main_window, make_pictures, screen, wait_merge)
from xsession import Program, check, on_display, run_script, wait_for

FRAME_ORIGIN = (192, 107)  # the outer top-left corner of the window manager's frame
FROM_PAGER = 2  # the source indication of requests made for the user, as a pager makes them


def on_desktop(test, *args):
    """Runs test(display, *args) on a fresh Xvfb server managed by openbox."""
    def managed(display):
        with display.window_manager():
            test(display, *args)
    on_display(managed)


def cardinals(d, window, name):
    """The numbers in the window's property name, or None when it is not set."""
    prop = window.get_full_property(d.intern_atom(name), X.AnyPropertyType)
    return list(prop.value) if prop else None


def atom_names(d, window, name):
    """The names of the atoms in the window's property name."""
    return {d.get_atom_name(atom) for atom in cardinals(d, window, name) or []}


def ask_window_manager(d, window, name, *values):
    """Sends the client message name about window to the root window, where the window
    manager takes requests."""
    event = protocol.event.ClientMessage(window=window, client_type=d.intern_atom(name),
                                         data=(32, (list(values) + [0] * 5)[:5]))
    d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.sync()


def settle(d, window):
    """Returns once openbox has handled every request sent to it before. It handles them in
    order, so a keep-above request sent now shows in _NET_WM_STATE only after them; that
    request is then taken back."""
    above = d.intern_atom("_NET_WM_STATE_ABOVE")
    for add in (1, 0):
        ask_window_manager(d, window, "_NET_WM_STATE", add, above, 0, FROM_PAGER)
        wait_for(lambda: ("_NET_WM_STATE_ABOVE" in atom_names(d, window, "_NET_WM_STATE")) == bool(add),
                 "openbox did not answer a keep-above request")


@contextlib.contextmanager
def framed_program(display, binary, folder):
    """The program started in folder, entered once its window is shown in openbox's frame with
    (an Xlib connection, the window's id, the window). At the end openbox is asked to close the
    window, and the program must then end with exit code 0."""
    with contextlib.closing(xdisplay.Display(display.name)) as d, Program(display, binary, folder) as program:
        window = program.window = main_window(display)
        w = d.create_resource_object("window", int(window))
        program.close = lambda _: ask_window_manager(d, w, "_NET_CLOSE_WINDOW", X.CurrentTime, FROM_PAGER)
        wait_for(lambda: cardinals(d, w, "_NET_FRAME_EXTENTS"), "openbox put no frame around the window")
        yield d, window, w


def test_frame_and_fixed_size(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(1))
        with framed_program(display, binary, folder) as (d, window, w):
            left, _, top, _ = cardinals(d, w, "_NET_FRAME_EXTENTS")
            x, y, width, height = placed = display.geometry(window)
            check((x - left, y - top) == FRAME_ORIGIN, f"the frame's top-left is at ({x - left}, {y - top})")
            check((width, height) == CLIENT_SIZE, f"the client area is {width} x {height}")

            hints = w.get_wm_normal_hints()
            bounded = Xutil.PMinSize | Xutil.PMaxSize
            check(hints.flags & bounded == bounded and
                  (hints.min_width, hints.min_height) == (hints.max_width, hints.max_height) == CLIENT_SIZE,
                  f"WM_NORMAL_HINTS: flags {hints.flags:#x}, min {hints.min_width} x {hints.min_height}, "
                  f"max {hints.max_width} x {hints.max_height}")
            actions = atom_names(d, w, "_NET_WM_ALLOWED_ACTIONS")
            missing = {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"} - actions
            allowed = actions & {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                 "_NET_WM_ACTION_MAXIMIZE_VERT"}
            check(not missing and not allowed, f"_NET_WM_ALLOWED_ACTIONS lacks {sorted(missing)}, "
                  f"has {sorted(allowed)}")

            requests = [
                ("maximise", "_NET_WM_STATE", 1, d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                 d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"), FROM_PAGER),
                # Width and height given (flag bits 10 and 11), the rest kept.
                ("resize", "_NET_MOVERESIZE_WINDOW", 1 << 10 | 1 << 11 | FROM_PAGER << 12, 0, 0,
                 CLIENT_SIZE[0] + 200, CLIENT_SIZE[1] + 100),
            ]
            for what, *request in requests:
                ask_window_manager(d, w, *request)
                settle(d, w)
                state = atom_names(d, w, "_NET_WM_STATE")
                check(display.geometry(window) == placed and not any("MAXIMIZED" in s for s in state),
                      f"after a {what} request the window is at {display.geometry(window)}, "
                      f"not {placed}; state {sorted(state)}")


def test_drag_and_merge_match_screen(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, random.Random(1234))
        back_size, fore_size = (len(back[0]), len(back)), (len(fore[0]), len(fore))
        with framed_program(display, binary, folder) as (_, window, _):
            origin = display.geometry(window)[:2]
            (l1, t1), (l2, t2) = drag_over_corner(display, back_size, fore_size, origin)
            display.release()
            merge = bmpfile.read_bmp(click_merge(display, folder, origin))[4]
            check_shown(display, *screen((l1, t1), origin), merge, "merge.bmp, on the screen under the background")
            check_same(merge, expected_merge(back, fore, l1, t1, l2, t2),
                       "the background with the dragged foreground wrapped onto it")


def test_space_on_focused_merge(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(7))
        with framed_program(display, binary, folder) as (d, window, w):
            root = d.screen().root
            wait_for(lambda: cardinals(d, root, "_NET_ACTIVE_WINDOW") == [w.id],
                     "openbox did not make the window active")
            display.xdotool("key", "space")
            width, height = bmpfile.read_bmp(wait_merge(folder))[:2]
            check((width, height) == BACK, f"merge.bmp is {width} x {height}")


def tests(binary):
    return [
        ("frame place, fixed size", lambda: on_desktop(test_frame_and_fixed_size, binary)),
        ("drag across a corner, Merge saves the screen",
         lambda: on_desktop(test_drag_and_merge_match_screen, binary)),
        ("Space on the focused Merge button", lambda: on_desktop(test_space_on_focused_merge, binary)),
    ]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests))
