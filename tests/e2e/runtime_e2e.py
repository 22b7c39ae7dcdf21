#!/usr/bin/env python3
"""End-to-end test of the Qt window system on a real X server (Xvfb, no window manager),
with a small form program: its window's place, size, caption and picture, a double click
delivered as two presses, the native button (its handler fails: the error box carries the
program's name and is dismissed with Return; Space clicks the focused button), the close
request ending the program with code 0, and the one-line failure without a display.

Usage: runtime_e2e.py PATH/TO/e2e_form_app
"""
import os
import subprocess
import sys

from xsession import Program, check, on_display, poll, program_env, run_script

ORIGIN = (150, 90)   # no window manager: the frame is the client area
SIZE = (300, 200)
PICTURE = (20, 30, 100, 60)  # left, top, width, height; painted red by the program
BUTTON_CENTRE = (230, 165)
TITLE = "e2e_form_app"
RED = (255, 0, 0)


def screen(x, y):
    return str(ORIGIN[0] + x), str(ORIGIN[1] + y)


def pixel(display, x, y):
    return display.screenshot(x, y, 1, 1)[0][0]


def dismiss_box(display, what):
    box = display.find_window(TITLE)
    check(box is not None, f"{what}: no error box captioned '{TITLE}' appeared")
    check(display.xdotool("getwindowname", box) == TITLE, f"{what}: box caption")
    display.xdotool("windowfocus", "--sync", box)
    display.xdotool("key", "Return")
    check(display.wait_gone(TITLE), f"{what}: Return did not dismiss the error box")


def test_window_button_and_close(display, binary):
    with Program(display, binary) as program:
        window = program.window = display.find_window("E2E Form")
        check(window is not None, "no window captioned 'E2E Form' appeared")
        geometry = display.geometry(window)
        check(geometry == (*ORIGIN, *SIZE), f"window geometry {geometry}")
        inside = (ORIGIN[0] + PICTURE[0] + PICTURE[2] - 1, ORIGIN[1] + PICTURE[1] + PICTURE[3] - 1)
        poll(lambda: pixel(display, *inside) == RED, 10, interval=0.1)  # mapped is not yet painted
        check(pixel(display, *inside) == RED, f"picture pixel {pixel(display, *inside)}")
        beside = (inside[0] + 1, inside[1])
        check(pixel(display, *beside) != RED, "the picture spills past its bounds")

        display.xdotool("mousemove", *screen(PICTURE[0] + 10, PICTURE[1] + 10))
        display.xdotool("click", "--repeat", "2", "--delay", "80", "1")

        display.move_pointer(*screen(*BUTTON_CENTRE))
        display.click()
        dismiss_box(display, "click")
        check(display.find_window("E2E Form", timeout=2) == window, "the window is gone after the report")

        display.xdotool("windowfocus", "--sync", window)
        display.xdotool("key", "space")
        dismiss_box(display, "Space")

    presses = program.output.split("\n")[:-1]
    check(presses == ["down 0 10 10 single", "down 0 10 10 double"], f"presses on the picture: {presses}")


def test_no_display(binary):
    # Nothing that points Qt at a display: in a Wayland session it would try the compositor.
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    for what, env in (("DISPLAY unset", base), ("no server at DISPLAY", dict(base, DISPLAY=":239"))):
        result = subprocess.run([binary], env=program_env(env), capture_output=True, text=True, timeout=30)
        lines = result.stderr.strip().splitlines()
        check(result.returncode != 0, f"{what}: exit code 0")
        check(len(lines) == 1 and TITLE in lines[0] and "display" in lines[0],
              f"{what}: stderr {result.stderr!r}")


def tests(binary):
    return [("window, button, error box, close", lambda: on_display(test_window_button_and_close, binary)),
            ("no display", lambda: test_no_display(binary))]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests))
