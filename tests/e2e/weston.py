"""A Wayland desktop for the end-to-end scripts: Debian's Weston compositor with its desktop shell,
nested as a client of a private Xvfb server whose screen its one output fills, optionally with
XWayland for X clients.

Weston's headless backend has no seat, so its x11 backend is used: the person at the desktop is
Xvfb's pointer and keyboard, driven with xdotool on `display`. Weston takes the pointer's moves
as relative steps, so the pointer is pushed into the top-left corner once at the start; from then
on a point on Xvfb's screen is the same device pixel of Weston's output. At an output scale s,
the output's global (logical) coordinates are device pixels / s.

Weston runs with --debug, so that weston-debug's scene graph tells which windows it shows and
where, with the pixman renderer (no GPU needed), and with no idle time, so that no screen lock
swallows a click."""
import contextlib
import os
import re
import signal
import subprocess
import tempfile

from xsession import Display, XServer, check, poll, program_env, wait_exit, wait_for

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

TOPLEVEL = re.compile(r"View \d+ \(role xdg_toplevel, .*top-level window '(?P<title>.*)' of .*\):")
POSITION = re.compile(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
OPAQUE = re.compile(r"\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]")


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


class Weston:
    """Weston on a fresh Xvfb server while the with-block runs; output_size is the output's size
    in its own (logical) units, by default room for the demo's framed window at its designed
    place, and scale its integer scale. With xwayland, .xwayland is the X server Weston starts
    for X clients."""

    def __init__(self, scale=1, xwayland=False, output_size=(1024, 768)):
        self.scale, self.with_xwayland, self.output_size = scale, xwayland, output_size
        self.xwayland = None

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
        width, height = self.output_size
        self.display = self._stack.enter_context(Display(size=(width * self.scale, height * self.scale)))
        home = self._stack.enter_context(tempfile.TemporaryDirectory())
        self.runtime = os.path.join(home, "runtime")
        os.mkdir(self.runtime, 0o700)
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
        self._stack.callback(self._stop, proc)
        wait_for(lambda: self._ready(proc), "Weston did not start its desktop shell", timeout=30)
        if self.with_xwayland:
            name = wait_for(lambda: self._xwayland_display(proc), "Weston started no XWayland", timeout=30)
            # Qt's choice in a Wayland session when its Wayland plugin is missing, or when told.
            self.xwayland = XServer(name, self.session_env(DISPLAY=name, QT_QPA_PLATFORM="xcb"))
        # Down-right then up-left by the whole screen: wherever Weston had its pointer, it ends
        # in the top-left corner, where Xvfb's is.
        self.display.xdotool("mousemove", str(width * self.scale - 1), str(height * self.scale - 1))
        self.display.xdotool("mousemove", "0", "0")

    @staticmethod
    def _stop(proc):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGTERM)
        if wait_exit(proc, 10) is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(proc.pid, signal.SIGKILL)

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

    def close_request(self, view):
        """Clicks the close button of Qt's own title bar on the window, as a person would."""
        x, y = self.device((view.surface[2] - CLOSE_FROM_RIGHT, view.surface[1] + CLOSE_FROM_TOP))
        self.display.xdotool("mousemove", str(x), str(y))
        self.display.xdotool("click", "1")
