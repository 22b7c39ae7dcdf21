"""The Windows program under Wine, for the end-to-end scripts in this folder: a fresh Wine prefix
for each script (made once, since making one takes about ten seconds, and shared by the script's
cases, each in a folder of its own), a desktop for each case (a fresh Xvfb server managed by
openbox, on which programs start through wine in that prefix), the screen density Wine gives
its programs, and error boxes read from outside by box_reader.exe, as a UI-automation tool
reads them.

The scripts beside this file import it first: it puts the shared kit of tests/e2e (xsession,
demo, bmpfile) on the module path."""
import contextlib
import functools
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from demo import screen  # noqa: E402
from xsession import Display, Skipped, check, run_script, wait_for  # noqa: E402

# Wine neither offers to install Mono and Gecko (which no test needs) nor prints its debugging
# channels, so what a program writes is its own.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def find_wine():
    """The wine launcher (Debian 12 and 13 name it wine; a 64-bit-only install may have wine64
    alone) and wineserver, or Skipped when Wine is not installed."""
    wine = shutil.which("wine") or shutil.which("wine64")
    server = shutil.which("wineserver") or shutil.which("wineserver64")
    if not wine or not server:
        raise Skipped("Wine is not installed (wine and wineserver)")
    return wine, server


class WinePrefix:
    """A Wine prefix in a temporary folder for the length of a with-block, made by the first
    desktop() that needs it, so that a script whose cases are all skipped makes none. At the end
    its Wine processes are ended and the folder removed."""

    def __enter__(self):
        self.folder = None
        return self

    def __exit__(self, *exc):
        if self.folder:
            self.stop()
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def make(self):
        """Makes the prefix with wineboot, unless it is made already."""
        if self.folder:
            return
        self.wine, self.server = find_wine()
        self.folder = tempfile.mkdtemp(prefix="quenmark-wine.")
        self.env = dict(WINE_ENV, WINEPREFIX=os.path.join(self.folder, "prefix"))
        # Made without a display: wineboot needs none, and the desktop process it leaves behind
        # would stay on whichever display it had.
        env = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([self.wine, "wineboot", "-i"], env=dict(env, **self.env), capture_output=True,
                                text=True, timeout=180)
        made = os.path.exists(os.path.join(self.env["WINEPREFIX"], "system.reg"))
        check(result.returncode == 0 and made, f"wineboot -i failed ({result.returncode}): {result.stderr[-2000:]}")
        self.stop()

    def start(self, display):
        """Starts the prefix's wineserver, kept running until stop(), and its services and
        desktop process on display. Left to the first program, they would hold on to that
        program's standard output until they end (so a read of it to its end waits for them),
        and the server, once idle, would end and start again with the next program, seconds
        each time."""
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run([self.server, "-p"], env=display.env, timeout=30, **quiet)
        result = subprocess.run([self.wine, "wineboot"], env=display.env, timeout=120, **quiet)
        check(result.returncode == 0, f"wineboot failed with {result.returncode}")

    def stop(self):
        """Ends every Wine process of the prefix (a program left running, the desktop process,
        the services) and its wineserver."""
        subprocess.run([self.server, "-k"], env=dict(os.environ, **self.env), capture_output=True, timeout=30)

    def set_log_pixels(self, display, dpi):
        """Sets the screen density Wine gives its programs (96 unless set), as winecfg sets it:
        LogPixels in HKCU\\Control Panel\\Desktop and in the current hardware profile's font
        settings. None takes it back to the default."""
        value = "-" if dpi is None else f"dword:{dpi:08x}"
        keys = ["HKEY_CURRENT_USER\\Control Panel\\Desktop",
                "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "dpi.reg")
            with open(path, "w", newline="\r\n") as f:
                f.write("REGEDIT4\n\n" + "".join(f"[{key}]\n\"LogPixels\"={value}\n\n" for key in keys))
            # Its output is not read: the services it may start would hold on to it (see start).
            result = subprocess.run([self.wine, "reg", "import", path], env=display.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        check(result.returncode == 0, f"wine reg import failed with {result.returncode}")


@contextlib.contextmanager
def desktop(prefix, size=(1280, 1024), depth=24, dpi=None):
    """A fresh Xvfb screen of size and depth, managed by openbox, on which programs start through
    wine in prefix (XServer.start), while the block runs. dpi, when given, is the density Wine
    gives its programs (set_log_pixels), set back to the default at the end. The prefix's Wine
    processes start with the block and end with it, so that the next desktop's start on a display
    of their own."""
    prefix.make()
    with Display(size=size, depth=depth) as display, display.window_manager():
        display.launcher = [prefix.wine]
        display.env.update(prefix.env)
        try:
            if dpi is not None:
                # Set before the prefix's desktop process starts: Wine 10 gives each monitor the
                # density the registry has then (programs aware of monitors' densities see that).
                prefix.set_log_pixels(display, dpi)
                prefix.stop()
            prefix.start(display)
            yield display
        finally:
            try:
                if dpi is not None:
                    prefix.set_log_pixels(display, None)
            finally:
                prefix.stop()


def read_box(display, reader, program=None, timeout=60.0, press=False, caption=None, window_class=None):
    """Reads an error box shown on display with box_reader.exe (reader), as a UI-automation tool
    reads it: the first one of program's process (by the image file name of the program's path)
    within timeout, pressing its OK button when press is set. caption and window_class read
    another window (window_class "*": of any class) instead. Returns what the reader printed as a
    dict (caption, client, text, icon, buttons...), or None when no such window came."""
    args = [*display.launcher, reader, "--timeout", str(timeout)]
    for option, value in (("--process", program and os.path.basename(program)), ("--caption", caption),
                          ("--class", window_class)):
        if value:
            args += [option, value]
    if press:
        args.append("--press")
    result = subprocess.run(args, env=display.env, capture_output=True, timeout=timeout + 30)
    out = result.stdout.decode("utf-8")
    check(result.returncode in (0, 1), f"box_reader failed ({result.returncode}): {out} "
          f"{result.stderr.decode('utf-8', 'replace')[-1000:]}")
    box = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
    return box if box.get("found") == "yes" else None


@contextlib.contextmanager
def repaints(display, window):
    """While the block runs, a function after(action, timeout=1.0) that runs action() and waits
    until the window (an id) has been drawn on the screen since (X DAMAGE on its X window); it
    tells whether that happened within timeout."""
    from Xlib import display as xdisplay
    from Xlib.ext import damage
    with contextlib.closing(xdisplay.Display(display.name)) as d:
        d.damage_query_version()
        watched = d.create_resource_object("window", int(window)).damage_create(damage.DamageReportNonEmpty)

        def after(action, timeout=1.0):
            # Whatever was drawn before the action is forgotten: the next drawing reports anew.
            d.damage_subtract(watched)
            d.sync()
            while d.pending_events():
                d.next_event()
            action()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                if not d.pending_events():
                    select.select([d], [], [], max(0.0, deadline - time.monotonic()))
                    continue
                if d.next_event().type == d.extension_event.DamageNotify:
                    return True
            return False

        yield after


def paced_drag(display, window, start, end, origin, button=1, steps=12):
    """A drag with button from start to end (client points of the window, whose client area's
    top-left is at origin on the screen) in steps, each taken once the window has drawn what the
    last one changed, as a hand follows what it drags with the eye. Wine, like Windows, merges the
    moves a busy program has not yet taken into one: unpaced, a step may leave the pointer past the
    foreground's edge, which only the left button's capture keeps hold of."""
    with repaints(display, window) as after:
        display.move_pointer(*screen(start, origin))
        display.press(button)
        paced = True
        for i in range(1, steps + 1):
            point = (start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            move = functools.partial(display.move_pointer, *screen(point, origin))
            # Once a step draws nothing (the drag was lost), the rest are not waited for.
            if paced:
                paced = after(move)
            else:
                move()
        display.release(button)


def wait_active(display, window):
    """Waits until the window manager has made window (an id) the active window."""
    from Xlib import X, display as xdisplay
    with contextlib.closing(xdisplay.Display(display.name)) as d:
        atom = d.intern_atom("_NET_ACTIVE_WINDOW")

        def active():
            prop = d.screen().root.get_full_property(atom, X.AnyPropertyType)
            return prop is not None and list(prop.value) == [int(window)]

        wait_for(active, "the window manager did not make the window active")


def run_wine_script(doc, tests_for, *arguments):
    """run_script for the scripts in this folder: tests_for(prefix, program, **others) gives the
    tests, which share prefix, a WinePrefix removed once they have run."""
    with WinePrefix() as prefix:
        return run_script(doc, lambda program, **given: tests_for(prefix, program, **given), *arguments)
