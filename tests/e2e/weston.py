"""A Wayland desktop for the end-to-end scripts: Debian's Weston compositor with its desktop shell,
nested as a client of a private Xvfb server whose screen its one output fills, optionally with
XWayland for X clients.

Weston's headless backend has no seat, so its x11 backend is used: the person at the desktop is
Xvfb's pointer and keyboard, driven with xdotool on `display`. Weston takes the pointer's moves
as relative steps, so the pointer is pushed into the top-left corner once at the start; from then
on a point on Xvfb's screen is the same device pixel of Weston's output. At an output scale s,
the output's global (logical) coordinates are device pixels / s.

Weston runs with --debug, so that weston-debug's scene graph tells which windows it shows and
where, and its protocol dump which client the pointer is over; with the pixman renderer (no GPU
needed), and with no idle time, so that no screen lock swallows a click.

The pointer (Weston.pointer) is moved as a hand moves it, and a button is pressed only once the
compositor has told the window under the pointer that the pointer is there: Weston 14 drops the
press that follows a pointer jumping into an XWayland window in one move, and tells a window
that has just appeared of the pointer up to about 0.7 s late, so that a click before then
reaches no client. Both are the compositor's ways (they happen to a plain X window too); the
pointer waits for what the compositor reports, never for a fixed time."""
import math
import os
import re
import subprocess
import threading

from xsession import Display, NestedSession, XServer, check, poll, program_env, stop_group, wait_exit, wait_for

SOCKET = "wayland-quenmark"
CONFIG = """[core]
idle-time=0
[shell]
panel-position=none
locking=false
background-color=0xff203040
"""
# Qt's own title bar (the "bradient" decoration of Qt 6.4's Wayland plugin): 30 units tall, its
# close button an 18-unit square 8 units from the window's right edge, centred in the bar.
CLOSE_FROM_RIGHT, CLOSE_FROM_TOP = 17, 15
# Its maximise button, 23 units left of the close button.
MAXIMISE_FROM_RIGHT = 40

# A Wayland client's top-level window in the scene graph. Weston 10 and 14 write
# "View 3 (role xdg_toplevel, PID 123, top-level window 'Title' of program):"; Weston 16 gives the
# view a number in three parts and quotes the description:
# "View 7-1-1 (role xdg_toplevel, PID 123, 'top-level window 'Title' of program'):".
TOPLEVEL = re.compile(r"View \d+(?:-\d+)* \(role xdg_toplevel, .*top-level window '(?P<title>.*)' of .*\):")
POSITION = re.compile(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
OPAQUE = re.compile(r"\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]")
# A pointer event the compositor sends a client, in weston-debug's protocol dump.
# (Weston 14 writes the client's process id after its address.)
POINTER_EVENT = re.compile(r"\bclient (?P<client>0x[0-9a-f]+) (?:\(PID \d+\) )?ev wl_pointer@\d+\.(?:enter|motion)\(")
# The longest step, in device pixels, of a pointer moved as a hand moves it.
STEP = 16


class View:
    """A top-level window as Weston shows it, in the output's global (logical) coordinates:
    its title, the rectangle (left, top, right, bottom) of its whole surface, title bar and
    border included, and that of its opaque part, which for a Qt window is its client area."""

    def __init__(self, title, surface, opaque):
        self.title, self.surface, self.opaque = title, surface, opaque


def parse_scene(text):
    """The top-level windows of Wayland clients in the text of weston-debug's scene-graph
    stream (XWayland's windows are not among them)."""
    views, current = [], None
    for line in text.splitlines():
        toplevel = TOPLEVEL.search(line)
        if toplevel:
            current = View(toplevel["title"], None, None)
            views.append(current)
            continue
        if current is None:
            continue
        for pattern, field in ((POSITION, "surface"), (OPAQUE, "opaque")):
            found = pattern.search(line)
            if found:
                setattr(current, field, tuple(int(v) for v in found.groups()))
        if line.startswith("\tView") or not line.startswith("\t"):
            current = None
    return views


class ProtocolDump:
    """weston-debug's protocol dump while it runs: the clients the compositor sent pointer events,
    in the order it sent them."""

    def __init__(self, env):
        self._proc = subprocess.Popen(["weston-debug", "proto"], env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        self._receivers = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self._proc.stdout:
            event = POINTER_EVENT.search(line)
            if event:
                with self._lock:
                    self._receivers.append(event["client"])

    def mark(self):
        """A mark for pointer_events_since: how many pointer events were sent until now."""
        with self._lock:
            return len(self._receivers)

    def pointer_events_since(self, mark):
        """The clients sent pointer events after mark, in order."""
        with self._lock:
            return self._receivers[mark:]

    def stop(self):
        self._proc.terminate()
        wait_exit(self._proc, 5)
        self._reader.join(5)


class Pointer:
    """The person's pointer in the Wayland session: Xvfb's pointer, which Weston follows, driven
    as XServer drives a pointer (move_pointer, press, release, click; points are Xvfb's device
    pixels). Each move goes in steps of at most STEP pixels, and each step waits until the
    compositor has sent its pointer event; a press or a click waits until the last one went to
    a client other than the desktop shell, that is to the window under the pointer."""

    def __init__(self, display, dump, shell):
        self.display, self._dump, self._shell = display, dump, shell
        self._at = (0, 0)
        self._mark = None  # the dump's mark before the last step

    def move_pointer(self, x, y):
        x, y = int(x), int(y)
        steps = max(1, math.ceil(math.dist(self._at, (x, y)) / STEP))
        start = self._at
        for i in range(1, steps + 1):
            point = (start[0] + (x - start[0]) * i // steps, start[1] + (y - start[1]) * i // steps)
            if point == self._at:
                continue
            self._mark = self._dump.mark()
            self.display.xdotool("mousemove", str(point[0]), str(point[1]))
            self._at = point
            wait_for(lambda: self._dump.pointer_events_since(self._mark),
                     f"the compositor sent no pointer event for the move to {point}")

    def _over_window(self):
        if self._mark is not None:
            wait_for(lambda: self._dump.pointer_events_since(self._mark)[-1] not in self._shell,
                     f"the compositor told no window of the pointer at {self._at}")

    def press(self, button=1):
        self._over_window()
        self.display.xdotool("mousedown", str(button))

    def release(self, button=1):
        self.display.xdotool("mouseup", str(button))

    def click(self, button=1):
        self._over_window()
        self.display.xdotool("click", str(button))

    def screenshot(self, *args, **options):
        return self.display.screenshot(*args, **options)

    def xdotool(self, *args, **options):
        return self.display.xdotool(*args, **options)


class Weston(NestedSession):
    """Weston on a fresh Xvfb server while the with-block runs; output_size is the output's size
    in its own (logical) units, by default room for the demo's framed window at its designed
    place, and scale its integer scale. With xwayland, .xwayland is the X server Weston starts
    for X clients, and .pointer the person's pointer (see Pointer)."""

    def __init__(self, scale=1, xwayland=False, output_size=(1024, 768)):
        self.scale, self.with_xwayland, self.output_size = scale, xwayland, output_size
        self.xwayland = None
        self.pointer = None

    def _start(self):
        width, height = self.output_size
        self.display = self._stack.enter_context(Display(size=(width * self.scale, height * self.scale)))
        home = self.new_home()
        config, self.log = os.path.join(home, "weston.ini"), os.path.join(home, "weston.log")
        with open(config, "w") as f:
            f.write(CONFIG)
        command = ["weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0", "--debug",
                   f"--socket={SOCKET}", f"--config={config}", f"--log={self.log}",
                   f"--width={width}", f"--height={height}", f"--scale={self.scale}"]
        if self.with_xwayland:
            command.append("--xwayland")
        env = {name: value for name, value in self.display.env.items() if not name.startswith("XDG_")}
        # A session of its own, so that the clients Weston starts end with it.
        proc = subprocess.Popen(command, env=dict(env, HOME=home, XDG_RUNTIME_DIR=self.runtime),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self._stack.callback(stop_group, proc)
        wait_for(lambda: self._ready(proc), "Weston did not start its desktop shell", timeout=30)
        if self.with_xwayland:
            name = wait_for(lambda: self._xwayland_display(proc), "Weston started no XWayland", timeout=30)
            # Qt's choice in a Wayland session when its Wayland plugin is missing, or when told.
            self.xwayland = XServer(name, self.session_env(DISPLAY=name, QT_QPA_PLATFORM="xcb"))
        dump = ProtocolDump(self.session_env())
        self._stack.callback(dump.stop)
        # Down-right then up-left by the whole screen: wherever Weston had its pointer, it ends
        # in the top-left corner, where Xvfb's is. Only the desktop shell has a surface there,
        # so the client the compositor then tells of the pointer is the shell.
        self.display.xdotool("mousemove", str(width * self.scale - 1), str(height * self.scale - 1))
        mark = dump.mark()
        self.display.xdotool("mousemove", "0", "0")
        shell = wait_for(lambda: dump.pointer_events_since(mark), "the desktop shell was told of no pointer")
        self.pointer = Pointer(self.display, dump, set(shell))

    def _log_text(self):
        try:
            with open(self.log) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def _ready(self, proc):
        check(proc.poll() is None, f"weston ended with {proc.returncode}: {self._log_text()[-2000:]}")
        if not os.path.exists(os.path.join(self.runtime, SOCKET)):
            return False
        return "background for output" in self.scene_text()

    def _xwayland_display(self, proc):
        check(proc.poll() is None, f"weston ended with {proc.returncode}: {self._log_text()[-2000:]}")
        found = re.search(r"xserver listening on display (:\d+)", self._log_text())
        return found[1] if found else None

    def session_env(self, **extra):
        """The environment of a program in this Wayland session (no X display unless given in
        extra), its leak checker told to skip the system libraries' leaks."""
        base = {name: value for name, value in os.environ.items()
                if name not in ("DISPLAY", "QT_QPA_PLATFORM") and not name.startswith("XDG_")}
        return program_env(dict(base, WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=self.runtime,
                                XDG_SESSION_TYPE="wayland", **extra))

    def start(self, binary, cwd=None):
        """The program running as a Wayland client with Qt's default choice of platform, its
        output captured as text."""
        return subprocess.Popen([binary], cwd=cwd, env=self.session_env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def scene_text(self):
        """What weston-debug's scene-graph stream says now."""
        result = subprocess.run(["weston-debug", "scene-graph"], env=self.session_env(),
                                capture_output=True, text=True, timeout=20)
        return result.stdout

    def toplevels(self):
        return parse_scene(self.scene_text())

    def toplevel(self, title, timeout=15.0):
        """The shown top-level window titled exactly title, or None once timeout has passed."""
        return poll(lambda: next((view for view in self.toplevels() if view.title == title and view.surface), None),
                    timeout, interval=0.1)

    def device(self, point):
        """The device pixel (a point on Xvfb's screen) of a point in global coordinates."""
        return point[0] * self.scale, point[1] * self.scale

    def client_origin(self, view):
        """The device pixel of a Qt window's client top-left."""
        check(view.opaque is not None, f"Weston shows no opaque client area of '{view.title}'")
        return self.device(view.opaque[:2])

    def click_title_button(self, view, from_right):
        """Clicks the button of Qt's own title bar on the window that stands from_right units
        left of the window's right edge, as a person would."""
        self.pointer.move_pointer(*self.device((view.surface[2] - from_right, view.surface[1] + CLOSE_FROM_TOP)))
        self.pointer.click()

    def close_request(self, view):
        """Clicks the close button of Qt's own title bar on the window, as a person would."""
        self.click_title_button(view, CLOSE_FROM_RIGHT)
