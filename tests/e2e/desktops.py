"""The compositors of GNOME and KDE for the end-to-end scripts: mutter and kwin_wayland, each nested
as a client of a private Xvfb server, in a session bus of its own, with one output that fills the
top-left of Xvfb's screen from (0, 0) at scale 1. Both draw in software: mutter with Mesa's
llvmpipe, kwin with its QPainter scene (its OpenGL scene cannot bind pixmaps on Xvfb).

The person at the desktop is Xvfb's pointer and keyboard, driven with xdotool: a point on Xvfb's
screen is the same pixel of the compositor's output. Neither compositor tells a client from
outside where it placed a window, so a window is found on the screen by its picture: the client
area's origin is where the background's top row shows. A close request is the desktop's own
close key, Alt+F4, given to the window that has the keyboard focus."""
import atexit
import functools
import os
import shutil
import subprocess
import tempfile

import bmpfile
from xsession import Display, NestedSession, check, poll, program_env, stop_group, wait_for

SOCKET = "wayland-quenmark"


@functools.lru_cache(maxsize=None)
def runnable(program):
    """The path of a copy of program that this machine can run, or None where none can run.
    Debian's kwin_wayland carries a file capability (cap_sys_resource); a container whose
    bounding set lacks it cannot exec the file, but a copy without the capability runs."""
    path = shutil.which(program)
    if path is None:
        return None
    try:
        subprocess.run([path, "--version"], capture_output=True, timeout=30)
        return path
    except PermissionError:
        pass
    folder = tempfile.mkdtemp(prefix="quenmark-compositor-")
    atexit.register(shutil.rmtree, folder, True)
    copy = os.path.join(folder, program)
    shutil.copy(path, copy)  # the copy has no file capabilities
    try:
        subprocess.run([copy, "--version"], capture_output=True, timeout=30)
        return copy
    except PermissionError:
        return None


class NestedCompositor(NestedSession):
    """A compositor nested in a fresh Xvfb server of the output's size for the length of a
    with-block; .pointer is that server (xsession.XServer), which drives Xvfb's pointer and reads
    Xvfb's screen."""

    name = None

    def __init__(self, output_size=(1200, 900)):
        self.output_size = output_size

    def command(self, display):
        raise NotImplementedError

    def extra_env(self):
        return {}

    def _start(self):
        self.display = self.pointer = display = self._stack.enter_context(Display(size=self.output_size))
        home = self.new_home()
        self.log = os.path.join(home, f"{self.name}.log")
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
               and not name.startswith("XDG_")}
        env.update(HOME=home, XDG_RUNTIME_DIR=self.runtime, DISPLAY=display.name, **self.extra_env())
        with open(self.log, "w") as log:
            # A session of its own, so that what the compositor starts ends with it.
            proc = subprocess.Popen(["dbus-run-session", "--", *self.command(display)], env=env, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        self._stack.callback(stop_group, proc)
        wait_for(lambda: self._ready(proc), f"{self.name} made no Wayland socket", timeout=30)

    def _log_text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def _ready(self, proc):
        check(proc.poll() is None, f"{self.name} ended with {proc.returncode}: {self._log_text()[-2000:]}")
        return os.path.exists(os.path.join(self.runtime, SOCKET))

    def session_env(self, **extra):
        """The environment of a Wayland program in this session, its leak checker told to skip
        the system libraries' leaks."""
        base = {name: value for name, value in os.environ.items()
                if name not in ("DISPLAY", "QT_QPA_PLATFORM") and not name.startswith("XDG_")}
        return program_env(dict(base, WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=self.runtime,
                                XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland", **extra))

    def start(self, binary, cwd=None):
        """The program running as a Wayland client of this compositor, its output captured."""
        return subprocess.Popen([binary], cwd=cwd, env=self.session_env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def client_origin(self, back, back_place, timeout=20.0):
        """The screen point of the client area's top-left once the window shows back.bmp's
        pixels, back_place being the background's client point; None when it never shows."""
        top_row = bytes(channel for pixel in back[0] for channel in pixel)

        def found():
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "screen.bmp")
                width, height = self.output_size
                self.display.run("import", "-window", "root", "-crop", f"{width}x{height}+0+0", "+repage",
                                 "-type", "TrueColor", f"BMP3:{path}")
                rows = bmpfile.read_bmp(path)[4]
            for y, row in enumerate(rows):
                x = bytes(channel for pixel in row for channel in pixel).find(top_row)
                if x >= 0 and x % 3 == 0:
                    return x // 3 - back_place[0], y - back_place[1]
            return None

        return poll(found, timeout, interval=0.2)

    def close_request(self, _window):
        """The desktop's close key for the focused window."""
        self.display.xdotool("key", "alt+F4")


class Mutter(NestedCompositor):
    """GNOME's compositor, Wayland only (no XWayland). Its nested output is a dummy monitor of
    MUTTER_DEBUG_DUMMY_MODE_SPECS, without which it is 800 x 600, too small for the window."""

    name = "mutter"

    @staticmethod
    def missing():
        if not shutil.which("mutter"):
            return "mutter is not installed"
        # Nested in an X server only while mutter has --nested (Debian testing's mutter 50 has not).
        options = subprocess.run(["mutter", "--help"], capture_output=True, text=True, timeout=30).stdout
        if "--nested" not in options:
            version = subprocess.run(["mutter", "--version"], capture_output=True, text=True, timeout=30).stdout
            return f"{version.strip() or 'this mutter'} runs nested in an X server no more (no --nested)"
        return None

    def command(self, display):
        return ["mutter", "--nested", "--wayland", "--no-x11", f"--wayland-display={SOCKET}"]

    def extra_env(self):
        return {"MUTTER_DEBUG_DUMMY_MODE_SPECS": "{}x{}".format(*self.output_size)}


class KWin(NestedCompositor):
    """KDE's compositor in its X11-windowed mode, with the QPainter scene (KWIN_COMPOSE=Q). It
    draws the window's title bar itself with Breeze's decoration (kwin-style-breeze), as on a
    KDE desktop."""

    name = "kwin"

    def __init__(self, output_size=(1200, 900)):
        super().__init__(output_size)
        self.program = runnable("kwin_wayland")

    @staticmethod
    def missing():
        if shutil.which("kwin_wayland") is None:
            return "kwin_wayland is not installed"
        if runnable("kwin_wayland") is None:
            return "kwin_wayland cannot be run here, not even as a copy without its file capability"
        return None

    def command(self, display):
        width, height = self.output_size
        return [self.program, "--x11-display", display.name, "--width", str(width), "--height", str(height),
                "--socket", SOCKET, "--no-lockscreen"]

    def extra_env(self):
        return {"KWIN_COMPOSE": "Q"}
