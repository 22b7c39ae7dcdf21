"""A wlroots desktop for the end-to-end scripts: Debian's sway with the pixman renderer (no GPU
needed), nested as a client of a private Xvfb server, one output of a given mode and scale, which
may be fractional (1.25, 1.5), and every window floating where sway places it, without a border.

The person's pointer is Xvfb's, driven with xdotool, which sway's x11 backend takes as its seat's
pointer (its headless backend gives the seat none, and sway's own "seat - cursor" commands send a
window no motion while a button is held). The screen is read with grim (wlr-screencopy), one device pixel for each
pixel of the output's buffer. Points given to the pointer and to screenshots are device pixels;
sway's own (logical) coordinates are device pixels / scale.

Sway 1.9 and later (Debian 13's 1.10) tell windows the output's fractional scale
(wp_fractional_scale_v1); Debian 12's sway 1.7 does not, and there a window sees the scale rounded
up and is drawn scaled down."""
import glob
import json
import math
import os
import shutil
import subprocess

from xsession import Display, Failure, NestedSession, check, poll, program_env, stop_group, wait_for

CONFIG = """output * scale {scale}
output * resolution {width}x{height}
output * background #203040 solid_color
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
focus_follows_mouse no
"""


def missing():
    """Why sway cannot run here (a program it needs is not installed), or None."""
    for program in ("sway", "swaymsg", "grim"):
        if shutil.which(program) is None:
            return f"{program} is not installed"
    return None


def version():
    """Sway's version as a tuple of numbers: (1, 10, 1)."""
    out = subprocess.run(["sway", "--version"], capture_output=True, text=True, timeout=20).stdout
    return tuple(int(part) for part in out.split()[-1].split("-")[0].split(".") if part.isdigit())


def read_ppm(data, left, top, width, height):
    """The pixels in the rectangle of a binary PPM (P6, maxval 255), as bmpfile.read_bmp gives
    them: rows of (r, g, b) from the top."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    check(fields[0] == b"P6" and fields[3] == b"255", f"grim wrote no 8-bit PPM: {fields}")
    full_width, full_height = int(fields[1]), int(fields[2])
    check(left >= 0 and top >= 0 and left + width <= full_width and top + height <= full_height,
          f"({left}, {top}, {width}, {height}) is not within the {full_width} x {full_height} output")
    start, stride = at + 1, full_width * 3
    rows = []
    for y in range(top, top + height):
        row = data[start + y * stride + left * 3:start + y * stride + (left + width) * 3]
        rows.append([tuple(row[x:x + 3]) for x in range(0, width * 3, 3)])
    return rows


class Window:
    """A top-level window as sway shows it: its title, and its content's rectangle (left, top,
    width, height) in sway's logical coordinates."""

    def __init__(self, title, rect):
        self.title, self.rect = title, rect


class Sway(NestedSession):
    """Sway while the with-block runs, its one output mode (width, height) device pixels at
    scale. The mode's size over the scale should be whole (1500 x 1200 is 1200 x 960 at 1.25,
    1000 x 800 at 1.5): grim gives the output at its logical size times the scale, which for
    1600 at 1.5 (1066.67 units, rounded to 1067) is one pixel more than the output, and then
    resamples every pixel. .pointer is the person's pointer (this object: move_pointer, press, release, click
    and screenshot, as xsession.XServer gives them)."""

    def __init__(self, scale, mode=(1500, 1200)):
        self.scale, self.mode = scale, mode
        self.pointer = self
        self._at = None  # the pointer's place in logical coordinates, once set

    def _start(self):
        self.display = display = self._stack.enter_context(Display(size=self.mode))
        home = self.new_home()
        config, self.log = os.path.join(home, "config"), os.path.join(home, "sway.log")
        with open(config, "w") as f:
            f.write(CONFIG.format(width=self.mode[0], height=self.mode[1], scale=self.scale))
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK") and not name.startswith("XDG_")}
        env.update(HOME=home, XDG_RUNTIME_DIR=self.runtime, DISPLAY=display.name, WLR_BACKENDS="x11",
                   WLR_X11_OUTPUTS="1", WLR_RENDERER="pixman")
        with open(self.log, "w") as log:
            # A session of its own, so that the clients sway starts end with it.
            proc = subprocess.Popen(["sway", "--config", config], env=env, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        self._stack.callback(stop_group, proc)
        self.socket = wait_for(lambda: self._ready(proc), "sway did not start", timeout=30)
        self.display_name = wait_for(lambda: self._wayland_display(proc), "sway made no Wayland socket")
        wait_for(self._output_set, f"sway's output did not take mode {self.mode} at scale {self.scale}: "
                 f"{self.msg('-t', 'get_outputs')}")

    def _output_set(self):
        outputs = json.loads(self.msg("-t", "get_outputs"))
        if len(outputs) != 1:
            return False
        mode = outputs[0]["current_mode"]
        return math.isclose(outputs[0]["scale"], self.scale) and (mode["width"], mode["height"]) == tuple(self.mode)

    def _log_text(self):
        with open(self.log) as f:
            return f.read()

    def _ready(self, proc):
        check(proc.poll() is None, f"sway ended with {proc.returncode}: {self._log_text()[-2000:]}")
        sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return sockets[0] if sockets else None

    def _wayland_display(self, proc):
        check(proc.poll() is None, f"sway ended with {proc.returncode}: {self._log_text()[-2000:]}")
        names = [n for n in os.listdir(self.runtime) if n.startswith("wayland-") and not n.endswith(".lock")]
        return names[0] if names else None

    def session_env(self, **extra):
        """The environment of a program in this Wayland session, its leak checker told to skip
        the system libraries' leaks."""
        base = {name: value for name, value in os.environ.items()
                if name not in ("DISPLAY", "QT_QPA_PLATFORM") and not name.startswith("XDG_")}
        return program_env(dict(base, WAYLAND_DISPLAY=self.display_name, XDG_RUNTIME_DIR=self.runtime,
                                XDG_SESSION_TYPE="wayland", SWAYSOCK=self.socket, **extra))

    def msg(self, *args):
        """What swaymsg prints for args; fails when it fails."""
        result = subprocess.run(["swaymsg", "-s", self.socket, *args], env=self.session_env(),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise Failure(f"swaymsg {' '.join(args)} failed: {result.stdout.strip()} {result.stderr.strip()}")
        return result.stdout

    def start(self, binary, cwd=None):
        """The program running as a Wayland client with Qt's default choice of platform."""
        return subprocess.Popen([binary], cwd=cwd, env=self.session_env(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def windows(self):
        found = []

        def walk(node):
            if node.get("pid") and node.get("name") is not None:
                r, w = node["rect"], node["window_rect"]
                found.append(Window(node["name"], (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.msg("-t", "get_tree")))
        return found

    def window(self, title, timeout=15.0):
        """The shown window titled exactly title, or None once timeout has passed."""
        return poll(lambda: next((w for w in self.windows() if w.title == title), None), timeout, interval=0.1)

    def device(self, logical):
        """The device pixel where a logical coordinate's pixel edge lies, as wlroots rounds it."""
        return math.floor(logical * self.scale + 0.5)

    def client_origin(self, window):
        """The device pixel of the window's client top-left."""
        return self.device(window.rect[0]), self.device(window.rect[1])

    def close_request(self, window):
        """Asks the window to close, as sway's kill binding does."""
        self.msg(f'[title="^{window.title}$"]', "kill")

    # The pointer: Xvfb's, which sway's x11 backend takes as its seat's pointer device. Sway's
    # output is Xvfb's screen from its top-left corner, so a point on it is a device pixel.
    def move_pointer(self, x, y):
        self.display.xdotool("mousemove", str(int(x)), str(int(y)))

    def press(self, button=1):
        self.display.xdotool("mousedown", str(button))

    def release(self, button=1):
        self.display.xdotool("mouseup", str(button))

    def click(self, button=1):
        self.display.xdotool("click", str(button))

    def screenshot(self, left, top, width, height):
        """The output's device pixels in the rectangle, as bmpfile.read_bmp gives them."""
        result = subprocess.run(["grim", "-t", "ppm", "-"], env=self.session_env(), capture_output=True, timeout=30)
        check(result.returncode == 0, f"grim failed: {result.stderr.decode(errors='replace').strip()}")
        return read_ppm(result.stdout, left, top, width, height)
