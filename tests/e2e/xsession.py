"""A private X session for the end-to-end scripts and the benchmarks on a real X server: an Xvfb
server on a free display number (no window manager, so a window's frame is its client area, unless
window_manager starts openbox), programs started on it, windows found by caption and driven with
xdotool, rectangles of the screen read as pixels, another program's window laid over the screen,
and the close request a window manager would send. XServer does the same on an X server started
elsewhere (a Wayland compositor's XWayland). Also the scripts' one entry (run_script), and waits
on a condition instead of fixed pauses (wait_for, and wait_quiet for a program's CPU time).

The scripts beside this file find it, and bmpfile, in their own folder; the benchmarks in bench/
are started with this folder on PYTHONPATH."""
import argparse
import contextlib
import os
import signal
import subprocess
import tempfile
import time

import bmpfile

HERE = os.path.dirname(os.path.abspath(__file__))
# Leaks inside the system's font and bus libraries are theirs, not ours.
SUPPRESSIONS = os.path.join(HERE, "lsan.supp")


class Failure(Exception):
    pass


class Skipped(Exception):
    """Raised by a test that cannot run here (what it needs is missing); the message says why."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(condition, timeout, interval=0.05):
    """What condition() gives once it is true, asked every interval seconds (and at least once),
    or None once timeout has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def wait_for(condition, message, timeout=15.0):
    """What condition() gives once it is true; fails with message once timeout has passed. A
    Failure raised by condition itself ends the wait at once."""
    value = poll(condition, timeout)
    check(value, message)
    return value


def program_env(base):
    """base with the leak checker told to skip the system libraries' leaks."""
    return dict(base, LSAN_OPTIONS=f"suppressions={SUPPRESSIONS}:print_suppressions=0")


class XServer:
    """An X server running at name (":N"), for programs given the environment env: programs
    started on it, windows found by caption and driven with xdotool, their geometry, and the
    close request a window manager would send."""

    def __init__(self, name, env):
        self.name = name
        self.env = env
        # What programs are started through, before the program's path: ["wine"] for a Windows
        # program, nothing for a native one.
        self.launcher = []

    def start(self, binary, cwd=None, args=()):
        """The program (with args) running on this display, its output captured as text."""
        return subprocess.Popen([*self.launcher, binary, *args], cwd=cwd, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def run(self, *args, timeout=20):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=timeout)

    def xdotool(self, *args, timeout=20):
        result = self.run("xdotool", *args, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    # The pointer, as a hand moves it: to a screen point, and its buttons pressed and released.
    # A Wayland session's pointer (weston.Pointer) does the same through the compositor.
    def move_pointer(self, x, y):
        self.xdotool("mousemove", str(x), str(y))

    def press(self, button=1):
        self.xdotool("mousedown", str(button))

    def release(self, button=1):
        self.xdotool("mouseup", str(button))

    def click(self, button=1):
        self.xdotool("click", str(button))

    def _visible(self, name):
        # xdotool before 2021 (Debian 12's) ends on an X error when a window it has listed is
        # destroyed before it reads it, as a closing error box is; that search is made again.
        for _ in range(5):
            result = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$")
            if "X Error of failed request" not in result.stderr:
                return result.stdout.split()
            time.sleep(0.05)
        raise Failure(f"xdotool search kept failing: {result.stderr.strip()}")

    def find_window(self, name, timeout=15.0):
        """The id of a visible window captioned exactly name, or None once timeout has passed."""
        ids = poll(lambda: self._visible(name), timeout, interval=0.1)
        return ids[0] if ids else None

    def wait_gone(self, name, timeout=10.0):
        """Whether every window captioned name is gone within timeout."""
        return bool(poll(lambda: not self._visible(name), timeout, interval=0.1))

    def screenshot(self, left, top, width, height, png=None):
        """The screen's pixels in the rectangle, as bmpfile.read_bmp gives them (rows of (r, g, b)
        from the top); with png, the same pixels are also saved as that PNG file."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "shot.bmp")
            result = self.run("import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                              "+repage", "-type", "TrueColor", f"BMP3:{path}")
            check(result.returncode == 0, f"import failed: {result.stderr.strip()}")
            if png:
                result = self.run("convert", path, f"PNG:{png}")
                check(result.returncode == 0, f"convert failed: {result.stderr.strip()}")
            return bmpfile.read_bmp(path)[4]

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen, without any frame a window manager
        puts around it."""
        # Not xdotool's getwindowgeometry: in a frame it adds the frame's offset twice.
        from Xlib import display
        d = display.Display(self.name)
        try:
            w = d.create_resource_object("window", int(window))
            size = w.get_geometry()
            origin = d.screen().root.translate_coords(w, 0, 0)
            return origin.x, origin.y, size.width, size.height
        finally:
            d.close()

    @contextlib.contextmanager
    def covering_window(self, left, top, width, height, rgb):
        """Another program's window while the block runs: unframed, filled with the colour rgb
        (r, g, b), over the screen rectangle and above every window there."""
        from Xlib import display
        with contextlib.closing(display.Display(self.name)) as d:
            screen = d.screen()
            pixel = screen.default_colormap.alloc_color(*(c * 257 for c in rgb)).pixel
            window = screen.root.create_window(left, top, width, height, 0, screen.root_depth,
                                               background_pixel=pixel, override_redirect=True)
            window.map()
            d.sync()
            try:
                yield
            finally:
                window.destroy()
                d.sync()

    def close_request(self, window):
        """Sends WM_DELETE_WINDOW to the window (an id) as a window manager would."""
        from Xlib import display
        d = display.Display(self.name)
        try:
            send_close_request(d, d.create_resource_object("window", int(window)))
        finally:
            d.close()

    @contextlib.contextmanager
    def window_manager(self, timeout=20.0):
        """Debian's openbox managing this display's screen while the block runs, stopped after
        it. It runs with a home of its own, so a user's openbox settings play no part."""
        with tempfile.TemporaryDirectory() as home:
            env = {name: value for name, value in self.env.items() if not name.startswith("XDG_")}
            proc = subprocess.Popen(["openbox", "--sm-disable"], env=dict(env, HOME=home),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

            def taken_over():
                check(proc.poll() is None, f"openbox ended at start with {proc.returncode}")
                return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout

            try:
                # Set once openbox has taken over the root window: from then on new windows
                # are framed by it.
                wait_for(taken_over, "openbox did not take over the screen", timeout)
                yield
            finally:
                proc.terminate()
                wait_exit(proc, 5)


class Display(XServer):
    """An Xvfb server on a free display number from first on, stopped on exit. env is the
    environment for programs shown on it. size is the screen's (width, height) and depth its
    bits per pixel; dpi, when given, is the logical density the desktop sets for its programs
    (Xft.dpi)."""

    def __init__(self, first=140, size=(1280, 1024), dpi=None, depth=24):
        super().__init__(None, None)  # both known once the server runs
        self.first = first
        self.size = size
        self.dpi = dpi
        self.depth = depth

    def __enter__(self):
        for number in range(self.first, self.first + 60):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            screen = f"{self.size[0]}x{self.size[1]}x{self.depth}"
            self.proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", screen, "-noreset", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.name = f":{number}"
            poll(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or self.proc.poll() is not None, 5)
            if self.proc.poll() is None:
                self.env = program_env(dict(os.environ, DISPLAY=self.name))
                self.env.pop("WAYLAND_DISPLAY", None)
                if self.dpi is not None:
                    self._set_dpi()
                return self
        raise Failure("could not start Xvfb")

    def _set_dpi(self):
        """Sets Xft.dpi in the server's resource database, where programs read it at start-up
        (it lasts because the server never resets)."""
        result = subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {self.dpi}\n", env=self.env,
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            self.__exit__()
            raise Failure(f"xrdb could not set Xft.dpi: {result.stderr.strip()}")

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class NestedSession:
    """A desktop session (a compositor nested in a fresh Xvfb server, say) for the length of a
    with-block. A subclass starts it in _start(), entering into self._stack whatever must end with
    it; a start that fails ends what it had started. new_home() gives the session a home folder of
    its own, with the private runtime folder (.runtime) Wayland programs keep their sockets in."""

    def __enter__(self):
        self._stack = contextlib.ExitStack()
        try:
            self._start()
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def _start(self):
        raise NotImplementedError

    def new_home(self):
        home = self._stack.enter_context(tempfile.TemporaryDirectory())
        self.runtime = os.path.join(home, "runtime")
        os.mkdir(self.runtime, 0o700)
        return home


def stop_group(proc):
    """Ends proc, started as the leader of a session of its own (start_new_session), and every
    process of its group: asked first, killed after 10 s. Returns once none of them is left: a
    leader may end before the others (dbus-run-session before the kwin_wayland it ran, which
    then still writes its settings into the session's home)."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(proc.pid, signal.SIGTERM)
    if wait_exit(proc, 10) is None or not poll(lambda: not group_alive(proc.pid), 10):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGKILL)
        wait_exit(proc, 10)
        poll(lambda: not group_alive(proc.pid), 10)


def group_alive(group):
    """Whether a process of the process group is still there."""
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False


def send_close_request(d, window):
    """Sends WM_DELETE_WINDOW to window over the python3-xlib connection d."""
    from Xlib import X, protocol
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    # A round trip, not just a flush: closing right after a flush often lost the event.
    d.sync()


def wait_exit(proc, timeout):
    """The process's exit code, or None when it had not ended within timeout and was killed."""
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def finish(display, proc, window, close=None, within=15):
    """Sends a close request to the program's window (with close(window), by default the one a
    window manager sends) and checks it ends with exit code 0 within `within` seconds; returns
    what it wrote to standard output."""
    (close or display.close_request)(window)
    code = wait_exit(proc, within)
    check(code is not None, f"the program did not end within {within} s of a close request")
    out, err = proc.communicate()
    check(code == 0, f"exit code {code} after a close request; stderr: {err[-2000:]}")
    return out


class Program:
    """The program started in folder on display for the length of a with-block, which sets
    .window once the main window is found (and may set .close, a function that asks for the
    window to close; by default the request a window manager sends). When the block ends
    normally the window is asked to close and the program must end with exit code 0 within
    `within` seconds (see finish; its standard output is kept in .output); when the block fails,
    the program is killed."""

    def __init__(self, display, binary, folder=None, within=15):
        self.display, self.binary, self.folder, self.within = display, binary, folder, within
        self.window = None
        self.close = None
        self.output = None

    def __enter__(self):
        self.proc = self.display.start(self.binary, self.folder)
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self.proc.kill()
            self.proc.wait()
            return False
        check(self.window is not None, "no main window was found to close")
        self.output = finish(self.display, self.proc, self.window, self.close, self.within)
        return False


def cpu_ms(pid):
    """The CPU time of all the process's threads so far, in milliseconds, from the scheduler's
    nanosecond counts (the user and system times in /proc/PID/stat count whole clock ticks)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):  # a thread that has just ended
            pass
    return total / 1e6


def wait_quiet(pid, quiet_s=0.5, timeout_s=120):
    """The process's CPU time (see cpu_ms) once it has grown by less than 0.1 ms in quiet_s: the
    program has done what it was given and waits for more."""
    deadline = time.monotonic() + timeout_s
    last = cpu_ms(pid)
    while time.monotonic() < deadline:
        time.sleep(quiet_s)
        now = cpu_ms(pid)
        if now - last < 0.1:
            return now
        last = now
    raise Failure("the program never went quiet")


def on_display(test, *args):
    """Runs test(display, *args) on a fresh Xvfb server."""
    with Display() as display:
        test(display, *args)


def run_tests(tests):
    """Runs each (name, test) in turn, reports it, and returns the exit status: 1 if any failed.
    A test that raises Skipped is reported as skipped, with its reason, and counted apart."""
    failures = skipped = 0
    for name, test in tests:
        try:
            test()
            print(f"ok: {name}")
        except Skipped as reason:
            skipped += 1
            print(f"skipped: {name}: {reason}")
        except Failure as failure:
            failures += 1
            print(f"FAILED: {name}: {failure}")
    print(f"{len(tests) - failures - skipped} passed, {skipped} skipped, {failures} failed")
    return 1 if failures else 0


def argument(*names, **options):
    """An argument a script takes after the program under test, given as
    argparse.ArgumentParser.add_argument takes it: argument("--screenshot", help="...")."""
    return names, options


def run_script(doc, tests_for, *arguments):
    """The one entry of the end-to-end scripts: reads the command line (the program under test,
    then the given arguments), runs the tests (name, test) that tests_for(program, **others) gives,
    the other arguments passed by name, and returns the exit status (see run_tests). The program's
    path is made absolute, since the tests start it in folders of their own. doc, the script's
    docstring, is its help; a wrong command line ends the script with status 2."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", type=os.path.abspath, help="the built program under test")
    for names, options in arguments:
        parser.add_argument(*names, **options)
    given = vars(parser.parse_args())
    return run_tests(tests_for(given.pop("program"), **given))
