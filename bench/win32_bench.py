#!/usr/bin/env python3
"""The Windows program under Wine on a real X server (Xvfb, no window manager), against PEER
(win32_peer.exe: the same window written by hand against Win32 and GDI), both started and
driven alike, taking turns.

One Wine prefix is made for the run (wineboot -i, without Mono and Gecko), and its wineserver
is kept running (wineserver -p) with its services started, so that every start is warm: what is
timed is the program's own start, not Wine's.

Start-up: from just before exec until the window is mapped and the screen shows the background
(a pixel of its middle read back from the X server), the median of RUNS starts each, after an
untimed start of both. Peak memory: the VmHWM (peak resident set) of the program's Linux process
(a Windows process under Wine is one Linux process, named after its .exe) once the window is
painted and the program has gone quiet, in the same starts.
Drag: the paced drag of bench/real_drag.py (the foreground grabbed at its middle and brought a
quarter of its size before the background's top-left corner, PACED_MOVES one-pixel moves there and
back through XTest, each after a round trip to the X server and a short pause): the CPU time of the
program's process, read once it has gone quiet before and after the moves, and what the moves cost
the prefix's wineserver (which carries the program's messages, input and window state): its CPU
time over the same span less what it spends in that time when the program waits (the prefix's
services keep it a little busy); the median of PACED_ROUNDS runs each.

Usage: PYTHONPATH=tests/e2e /usr/bin/python3 bench/win32_bench.py PATH/TO/quenmark-demo.exe PATH/TO/win32_peer.exe \
         SAMPLES_DIR
(from the repository's root, as scripts/bench runs it: the X session kit is in tests/e2e)
Prints:
  win32 startup samples vs plain Win32: ours X ms, peer Y ms, ratio R
  win32 real drag step 360x280+140x110 paced vs plain Win32: ours X ms CPU per move, peer Y ms, ratio R
  win32 peak memory samples vs plain Win32: ours X MiB, peer Y MiB, ratio R
"""
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import closing

import bmpfile
from Xlib import X, display
from Xlib.ext import xtest
# The Linux start-up benchmark beside this script: the window caption and the screen pixel read the same way.
from startup_memory import caption_of, wait_shown
from xsession import Display, cpu_ms, send_close_request, wait_exit, wait_quiet

CAPTION = "Quenmark Demo"
RUNS = 11
PACED_MOVES = 1000
PACE_S = 0.0005
PACED_ROUNDS = 3
MIB = 1024 * 1024
# Wine neither offers to install Mono and Gecko nor prints its debugging channels.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


class Wine:
    """A Wine prefix in a temporary folder, made once; start() runs its wineserver (kept
    running) and services on an X display, stop() ends them and removes the prefix."""

    def __init__(self):
        self.wine = shutil.which("wine") or shutil.which("wine64")
        self.server = shutil.which("wineserver") or shutil.which("wineserver64")
        if not self.wine or not self.server:
            raise RuntimeError("Wine is not installed (wine and wineserver)")
        self.folder = tempfile.mkdtemp(prefix="quenmark-winebench.")
        self.env = dict(WINE_ENV, WINEPREFIX=os.path.join(self.folder, "prefix"))
        # Made without a display: the desktop process wineboot leaves would stay on it.
        base = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        subprocess.run([self.wine, "wineboot", "-i"], env=dict(base, **self.env), timeout=300, check=True, **QUIET)
        self.stop_server()

    def start(self, env):
        subprocess.run([self.server, "-p"], env=env, timeout=30, check=True, **QUIET)
        subprocess.run([self.wine, "wineboot"], env=env, timeout=120, check=True, **QUIET)
        self.server_pid = self._server_pid()

    def _server_pid(self):
        """The pid of the wineserver of this prefix (found by the prefix in its environment)."""
        wanted = f"WINEPREFIX={self.env['WINEPREFIX']}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if not f.read().startswith("wineserver"):
                        continue
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if wanted in f.read().split(b"\0"):
                        return int(pid)
            except OSError:  # gone, or not ours
                pass
        raise RuntimeError("the prefix's wineserver is not running")

    def stop_server(self):
        subprocess.run([self.server, "-k"], env=dict(os.environ, **self.env), timeout=30, **QUIET)

    def remove(self):
        self.stop_server()
        shutil.rmtree(self.folder, ignore_errors=True)


def wait_mapped(d, proc, deadline):
    """The X window captioned CAPTION once the X server maps it (the root watched for
    SubstructureNotify before the start)."""
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or proc.poll() is not None:
            proc.kill()
            raise RuntimeError("the window was never mapped")
        select.select([d], [], [], left)
        while d.pending_events():
            event = d.next_event()
            if event.type == X.MapNotify and caption_of(event.window) == CAPTION:
                return event.window


def server_idle_rate(server, quiet_s=2.0):
    """The wineserver's CPU ms per second while the program waits: the prefix's services keep
    it busy a little (a device driver polling), whatever the program does."""
    cpu, at = cpu_ms(server), time.monotonic()
    time.sleep(quiet_s)
    return (cpu_ms(server) - cpu) / (time.monotonic() - at)


def start(wine, xvfb, program, folder):
    return subprocess.Popen([wine.wine, program], cwd=folder, env=xvfb.env, **QUIET)


def close(d, proc, window):
    send_close_request(d, window)
    if wait_exit(proc, 20) is None:
        raise RuntimeError("the program did not end after a close request")


def run_once(wine, xvfb, d, program, folder, shown=None):
    """Starts program in folder; returns (ms until the window is mapped and, with shown (a
    screen point and its colour), the screen shows that colour there; peak resident bytes; the
    window's client origin on the screen)."""
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    while d.pending_events():
        d.next_event()
    begin = time.monotonic()
    proc = start(wine, xvfb, program, folder)
    deadline = begin + 60
    window = wait_mapped(d, proc, deadline)
    if shown:
        wait_shown(d, *shown, deadline)
    ms = (time.monotonic() - begin) * 1000
    wait_quiet(proc.pid)  # past the first paint
    with open(f"/proc/{proc.pid}/status") as f:
        peak = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmHWM:"))
    origin = root.translate_coords(window, 0, 0)
    size = window.get_geometry()
    close(d, proc, window)
    return ms, peak, (origin.x, origin.y, size.width, size.height)


def background_centre(folder, place):
    """The screen point of the middle of the background in folder as the window shows it (its
    client area at place: left, top, width, height on the screen), and that pixel's colour
    (r, g, b)."""
    width, height, _, _, pixels = bmpfile.read_bmp(os.path.join(folder, "back.bmp"))
    left, top = place[0] + (place[2] - width) // 2, place[1] + (place[3] - height) // 2
    return (left + width // 2, top + height // 2), pixels[height // 2][width // 2]


def paced_drag(wine, xvfb, d, program, folder, back, fore):
    """CPU ms of the program and the wineserver per paced move (see the module's text)."""
    proc = start(wine, xvfb, program, folder)
    try:
        found = xvfb.find_window(CAPTION, timeout=30)
        if found is None:
            raise RuntimeError("the window never appeared")
        x0, y0, width, height = xvfb.geometry(found)
        back_left, back_top = (width - back[0]) // 2, (height - back[1]) // 2
        grab = (fore[0] // 2, fore[1] // 2)
        begin = (x0 + back_left + back[0] + 10 + grab[0], y0 + back_top + grab[1])
        target = (x0 + back_left - fore[0] // 4 + grab[0], y0 + back_top - fore[1] // 4 + grab[1])

        def move(point):
            xtest.fake_input(d, X.MotionNotify, x=point[0], y=point[1])

        move(begin)
        xtest.fake_input(d, X.ButtonPress, 1)
        move(target)
        d.sync()
        wait_quiet(proc.pid)
        idle = server_idle_rate(wine.server_pid)
        before = wait_quiet(proc.pid)
        server_before, at = cpu_ms(wine.server_pid), time.monotonic()
        for i in range(PACED_MOVES):
            move((target[0] + i % 2, target[1] + i % 2))
            d.sync()
            time.sleep(PACE_S)
        after = wait_quiet(proc.pid)
        server = cpu_ms(wine.server_pid) - server_before - idle * (time.monotonic() - at)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        close(d, proc, d.create_resource_object("window", int(found)))
        return (after - before + server) / PACED_MOVES
    finally:
        if proc.poll() is None:
            proc.kill()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    ours_exe, peer_exe, samples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    wine = Wine()
    work = tempfile.mkdtemp(prefix="quenmark-winebench-")
    try:
        for name in ("back.bmp", "fore.bmp"):
            shutil.copy(os.path.join(samples, name), work)
        # Both programs from the same folder, so that neither is read from a slower place.
        programs = []
        for exe in (ours_exe, peer_exe):
            programs.append(os.path.join(work, os.path.basename(exe)))
            shutil.copy(exe, programs[-1])
        ours, peer = programs
        back = bmpfile.read_bmp(os.path.join(work, "back.bmp"))[:2]
        fore = bmpfile.read_bmp(os.path.join(work, "fore.bmp"))[:2]
        with Display(first=260) as xvfb, closing(display.Display(xvfb.name)) as d:
            xvfb.env.update(wine.env)
            wine.start(xvfb.env)
            # Untimed starts, which warm the file cache, Wine and the X server, and tell where
            # the window's client area stands and its size.
            place = run_once(wine, xvfb, d, ours, work)[2]
            peer_place = run_once(wine, xvfb, d, peer, work)[2]
            if peer_place != place:
                raise RuntimeError(f"the peer's client area is {peer_place} (left, top, width, height), ours {place}")
            shown = background_centre(work, place)
            ours_runs, peer_runs = [], []
            for _ in range(RUNS):
                ours_runs.append(run_once(wine, xvfb, d, ours, work, shown))
                peer_runs.append(run_once(wine, xvfb, d, peer, work, shown))
            ours_drag, peer_drag = [], []
            for _ in range(PACED_ROUNDS):
                ours_drag.append(paced_drag(wine, xvfb, d, ours, work, back, fore))
                peer_drag.append(paced_drag(wine, xvfb, d, peer, work, back, fore))
    finally:
        wine.remove()
        shutil.rmtree(work, ignore_errors=True)
    ours_ms, peer_ms = (statistics.median(ms for ms, _, _ in runs) for runs in (ours_runs, peer_runs))
    print(f"win32 startup samples vs plain Win32: ours {ours_ms:.1f} ms, peer {peer_ms:.1f} ms, "
          f"ratio {ours_ms / peer_ms:.2f}")
    name = f"{back[0]}x{back[1]}+{fore[0]}x{fore[1]}"
    ours_cpu, peer_cpu = statistics.median(ours_drag), statistics.median(peer_drag)
    print(f"win32 real drag step {name} paced vs plain Win32: ours {ours_cpu:.3f} ms CPU per move, "
          f"peer {peer_cpu:.3f} ms, ratio {ours_cpu / peer_cpu:.2f}")
    ours_mib, peer_mib = (statistics.median(peak for _, peak, _ in runs) / MIB for runs in (ours_runs, peer_runs))
    print(f"win32 peak memory samples vs plain Win32: ours {ours_mib:.1f} MiB, peer {peer_mib:.1f} MiB, "
          f"ratio {ours_mib / peer_mib:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
