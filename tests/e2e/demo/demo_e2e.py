#!/usr/bin/env python3
"""End-to-end test of the built demo on a real X server (Xvfb, no window manager), driven
with xdotool like a person would: the window's place, size and caption, a drag that wraps
the foreground across a corner, Merge compared with an independently computed picture, the
error box for a missing picture, and the exit code after a close request.

Usage: demo_e2e.py PATH/TO/quenmark-demo [--screenshot OUT.png]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmpfile  # noqa: E402

CLIENT_ORIGIN = (192, 107)  # no window manager: the frame is the client area
CLIENT_SIZE = (690, 601)
BACK = (300, 200)
FORE = (100, 80)
BUTTON_CENTRE = (620, 572)
WHITE = (255, 255, 255)
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "runtime", "lsan.supp")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Display:
    """An Xvfb server on a free display number, stopped on exit."""

    def __enter__(self):
        for number in range(140, 200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self.proc = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.name = f":{number}"
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    break
                if self.proc.poll() is not None:
                    break
                time.sleep(0.05)
            if self.proc.poll() is None:
                self.env = dict(os.environ, DISPLAY=self.name)
                # Leaks inside the system's font and bus libraries are theirs, not ours.
                self.env["LSAN_OPTIONS"] = f"suppressions={SUPPRESSIONS}:print_suppressions=0"
                self.env.pop("WAYLAND_DISPLAY", None)
                return self
        raise Failure("could not start Xvfb")

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def run(self, *args, timeout=20):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=timeout)

    def xdotool(self, *args, timeout=20):
        result = self.run("xdotool", *args, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def find_window(self, name, timeout=15.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            result = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$")
            ids = result.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        return None

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def close_request(self, window):
        """Sends WM_DELETE_WINDOW as a window manager would."""
        from Xlib import X, display, protocol
        d = display.Display(self.name)
        w = d.create_resource_object("window", int(window))
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        d.flush()
        d.close()


def screen(point):
    return CLIENT_ORIGIN[0] + point[0], CLIENT_ORIGIN[1] + point[1]


def make_pictures(folder, rng, source=None):
    """Writes back.bmp and fore.bmp into folder: copies of source's, or random ones (with
    white, which is see-through, in about a third of the foreground)."""
    if source:
        for name in ("back.bmp", "fore.bmp"):
            shutil.copy(os.path.join(source, name), folder)
        return (bmpfile.read_bmp(os.path.join(folder, "back.bmp"))[4],
                bmpfile.read_bmp(os.path.join(folder, "fore.bmp"))[4])
    back = [[(rng.randrange(0, 250), rng.randrange(0, 250), rng.randrange(0, 250)) for _ in range(BACK[0])]
            for _ in range(BACK[1])]
    fore = [[WHITE if rng.random() < 0.3 else (rng.randrange(0, 250), rng.randrange(0, 250), rng.randrange(0, 250))
             for _ in range(FORE[0])] for _ in range(FORE[1])]
    bmpfile.write_bmp24(os.path.join(folder, "back.bmp"), BACK[0], BACK[1], back)
    bmpfile.write_bmp24(os.path.join(folder, "fore.bmp"), FORE[0], FORE[1], fore)
    return back, fore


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


def start(display, binary, folder):
    return subprocess.Popen([binary], cwd=folder, env=display.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def finish(display, proc, window):
    display.close_request(window)
    try:
        code = proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise Failure("the program did not end after a close request")
    out, err = proc.communicate()
    check(code == 0, f"exit code {code} after a close request; stderr: {err[-2000:]}")


def test_drag_wrap_and_merge(display, binary, screenshot, pictures):
    rng = random.Random(1234)
    with tempfile.TemporaryDirectory() as folder:
        back, fore = make_pictures(folder, rng, pictures)
        back_size = (len(back[0]), len(back))
        fore_size = (len(fore[0]), len(fore))
        proc = start(display, binary, folder)
        try:
            window = display.find_window("Quenmark Demo")
            check(window is not None, "no window captioned 'Quenmark Demo' appeared")
            geometry = display.geometry(window)
            check(geometry == (*CLIENT_ORIGIN, *CLIENT_SIZE), f"window geometry {geometry}")

            l1, t1 = (CLIENT_SIZE[0] - back_size[0]) // 2, (CLIENT_SIZE[1] - back_size[1]) // 2
            l2, t2 = l1 + back_size[0] + 10, t1
            grab = (l2 + fore_size[0] // 2, t2 + fore_size[1] // 2)
            # Straddle the background's top-left corner: 30 columns and 25 rows stick out.
            target = (l1 - 30, t1 - 25)
            display.xdotool("mousemove", *map(str, screen(grab)))
            time.sleep(0.2)
            display.xdotool("mousedown", "1")
            steps = 12
            for i in range(1, steps + 1):
                x = grab[0] + (target[0] - l2) * i // steps
                y = grab[1] + (target[1] - t2) * i // steps
                display.xdotool("mousemove", *map(str, screen((x, y))))
                time.sleep(0.03)
            time.sleep(0.3)
            if screenshot:
                display.run("import", "-window", "root", "-crop",
                            f"{CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}+{CLIENT_ORIGIN[0]}+{CLIENT_ORIGIN[1]}", screenshot)
            display.xdotool("mouseup", "1")
            time.sleep(0.2)
            display.xdotool("mousemove", *map(str, screen(BUTTON_CENTRE)))
            time.sleep(0.2)
            display.xdotool("click", "1")
            merge = os.path.join(folder, "merge.bmp")
            deadline = time.time() + 10
            while time.time() < deadline and not os.path.exists(merge):
                time.sleep(0.1)
            check(os.path.exists(merge), "Merge wrote no merge.bmp")
            time.sleep(0.3)
            width, height, bpp, header, pixels = bmpfile.read_bmp(merge)
            check((width, height) == back_size, f"merge.bmp is {width} x {height}")
            check(header == 40 and bpp == 32, f"merge.bmp header {header} bytes, {bpp} bpp")
            expected = expected_merge(back, fore, l1, t1, target[0], target[1])
            wrong = [(x, y) for y in range(height) for x in range(width) if pixels[y][x] != expected[y][x]]
            check(not wrong, f"{len(wrong)} pixels of merge.bmp differ, first at {wrong[:5]}: "
                  f"got {[pixels[y][x] for x, y in wrong[:3]]}, want {[expected[y][x] for x, y in wrong[:3]]}")
        except BaseException:
            proc.kill()
            raise
        finish(display, proc, window)


def test_missing_background_box_then_window(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(1))
        os.remove(os.path.join(folder, "back.bmp"))
        proc = start(display, binary, folder)
        try:
            box = display.find_window("quenmark-demo")
            check(box is not None, "no error box captioned 'quenmark-demo' appeared")
            check(display.find_window("Quenmark Demo", timeout=0.5) is None,
                  "the main window was shown before the error box was closed")
            display.xdotool("windowfocus", "--sync", box)
            display.xdotool("key", "Return")
            window = display.find_window("Quenmark Demo")
            check(window is not None, "the main window did not appear after the box was closed")
        except BaseException:
            proc.kill()
            raise
        finish(display, proc, window)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--screenshot", help="save the window mid-drag as this PNG")
    parser.add_argument("--pictures", help="a folder with back.bmp and fore.bmp (24-bit) to use instead of random ones")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    failures = 0
    tests = [("drag, wrap and merge", lambda d: test_drag_wrap_and_merge(d, binary, args.screenshot, args.pictures)),
             ("missing back.bmp", lambda d: test_missing_background_box_then_window(d, binary))]
    for name, test in tests:
        with Display() as display:
            try:
                test(display)
                print(f"ok: {name}")
            except Failure as failure:
                failures += 1
                print(f"FAILED: {name}: {failure}")
    print(f"{len(tests) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
