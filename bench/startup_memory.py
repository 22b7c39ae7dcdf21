#!/usr/bin/env python3
"""Start-up time and peak memory of the built demo on a real X server (Xvfb, no window
manager).

Start-up: from just before exec to the X server's MapNotify of the window captioned
"Quenmark Demo" (both pictures loaded and laid out, the window created and mapped), the
median of several runs, with the sample pictures and with an 8000 x 8000 background. The big
start is set against its peer: a process (startup_peer) that only reads the same file and
fills a picture of its size, from just before exec to its end; and what it costs beyond the
samples' start (the big start less the samples', medians of the same run) against the same
peer, so that the fixed cost of starting a window, which depends on the machine's packages,
drops out.
Start-up against plain Qt: from just before exec until the window is mapped and the screen
shows the background (a pixel of its middle read back from the X server), with the sample
pictures, for the demo and for QT_PEER (drag_peer: the same window written the plain Qt Widgets
way, reading the same two BMPs through QImage), taking turns.
Peak memory: the process's VmHWM (peak resident set) once the window is mapped and painted
(the program has gone quiet: its CPU time stands still), with the 8000 x 8000 background;
"pixels" is that picture's size in memory at 4 bytes per pixel. The same figure with the sample
pictures shows the fixed part (libraries, Qt).

Usage: PYTHONPATH=tests/e2e /usr/bin/python3 bench/startup_memory.py PATH/TO/quenmark-demo SAMPLES_DIR \
         PATH/TO/startup_peer PATH/TO/drag_peer
(from the repository's root, as scripts/bench runs it: the X session kit is in tests/e2e)
Prints:
  startup samples: ours X ms
  startup samples vs Qt: ours X ms, Qt widget Y ms, ratio R
  startup 8000x8000: ours X ms, read+fill Y ms, ratio R
  startup 8000x8000 beyond samples: ours X ms, read+fill Y ms, ratio R
  peak memory samples: ours X MiB
  peak memory 8000x8000: ours X MiB, pixels Y MiB, ratio R
"""
import os
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from contextlib import closing

import bmpfile
from Xlib import X, display
from xsession import Display, send_close_request, wait_exit, wait_quiet

CAPTION = "Quenmark Demo"
BIG = 8000
RUNS_SMALL = 7
RUNS_BIG = 5
# Starts alternate between ours and the peer, so that the machine's drift meets both alike. One
# start's CPU time, and with it its time to the screen, varies widely on a small virtual machine,
# for both programs alike: the median of 101 starts each is steady where that of a few dozen
# is not.
RUNS_VS_QT = 101
MIB = 1024 * 1024
# Where the window's client area stands without a window manager, and its size.
CLIENT_ORIGIN = (192, 107)
CLIENT_SIZE = (690, 601)


def write_background(path, side):
    """A 24-bit BMP of side x side: a gradient whose rows differ, written row block by row block."""
    row_bytes = (side * 3 + 3) & ~3
    data_size = row_bytes * side
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + data_size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, data_size, 3780, 3780, 0, 0)
    base = bytes((x * 7) & 0xFF for x in range(row_bytes))
    with open(path, "wb") as f:
        f.write(header + info)
        for y in range(0, side, 16):
            block = b"".join(base[(y + i) % 251:] + base[:(y + i) % 251] for i in range(min(16, side - y)))
            f.write(block)
        # On the disk before any run, so that no run shares the machine with its write-back.
        f.flush()
        os.fsync(f.fileno())


def caption_of(window):
    try:
        name = window.get_wm_name()
    except Exception:  # the window may already be gone
        return None
    return name.decode() if isinstance(name, bytes) else name


def background_centre(folder):
    """The screen point of the middle of the background in folder as the window shows it, and
    the colour (r, g, b) of that pixel."""
    width, height, _, _, pixels = bmpfile.read_bmp(os.path.join(folder, "back.bmp"))
    left, top = (CLIENT_SIZE[0] - width) // 2, (CLIENT_SIZE[1] - height) // 2
    point = (CLIENT_ORIGIN[0] + left + width // 2, CLIENT_ORIGIN[1] + top + height // 2)
    return point, pixels[height // 2][width // 2]


def wait_shown(d, point, rgb, deadline):
    """Returns once the screen pixel at point has the colour rgb."""
    root = d.screen().root
    while time.monotonic() < deadline:
        data = root.get_image(point[0], point[1], 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        if (data[2], data[1], data[0]) == rgb:
            return
    raise RuntimeError(f"the screen never showed {rgb} at {point}")


def run_once(xvfb, d, program, folder, shown=None):
    """Starts the program in folder on xvfb, watched over the connection d; returns (ms to
    mapped, peak resident bytes). With shown, a screen point and its colour (see
    background_centre), the first figure is the ms until the window is mapped and the screen
    shows that colour there."""
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    while d.pending_events():
        d.next_event()
    start = time.monotonic()
    proc = subprocess.Popen([program], cwd=folder, env=xvfb.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    window = None
    deadline = start + 60
    while window is None:
        left = deadline - time.monotonic()
        if left <= 0 or proc.poll() is not None:
            proc.kill()
            raise RuntimeError("the window was never mapped")
        select.select([d], [], [], left)
        while d.pending_events():
            event = d.next_event()
            if event.type == X.MapNotify and caption_of(event.window) == CAPTION:
                window = event.window
                break
    if shown:
        wait_shown(d, *shown, deadline)
    mapped = (time.monotonic() - start) * 1000
    wait_quiet(proc.pid)  # past the first paint
    with open(f"/proc/{proc.pid}/status") as f:
        peak = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmHWM:"))
    send_close_request(d, window)
    wait_exit(proc, 20)
    return mapped, peak


def run_peer(peer, background):
    """ms from just before exec to the end of the peer reading background and filling a
    picture of its size."""
    start = time.monotonic()
    subprocess.run([peer, background], stdout=subprocess.DEVNULL, check=True)
    return (time.monotonic() - start) * 1000


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    program, samples = os.path.abspath(sys.argv[1]), sys.argv[2]
    peer, qt_peer = os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4])
    work = tempfile.mkdtemp(prefix="quenmark-startup-")
    try:
        small = os.path.join(work, "samples")
        big = os.path.join(work, "big")
        os.makedirs(small)
        os.makedirs(big)
        for name in ("back.bmp", "fore.bmp"):
            shutil.copy(os.path.join(samples, name), small)
        shutil.copy(os.path.join(samples, "fore.bmp"), big)
        write_background(os.path.join(big, "back.bmp"), BIG)
        # Display numbers apart from the tests'.
        with Display(first=200) as xvfb, closing(display.Display(xvfb.name)) as d:
            run_once(xvfb, d, program, small)  # warms the file cache and the X server
            small_runs = [run_once(xvfb, d, program, small) for _ in range(RUNS_SMALL)]
            # Against plain Qt: each start until the background shows, ours and the peer's
            # taking turns after an untimed start of the peer.
            shown = background_centre(small)
            run_once(xvfb, d, qt_peer, small, shown)
            ours_shown, qt_shown = [], []
            for _ in range(RUNS_VS_QT):
                ours_shown.append(run_once(xvfb, d, program, small, shown)[0])
                qt_shown.append(run_once(xvfb, d, qt_peer, small, shown)[0])
            # The big start and its peer take turns, after one untimed round, so that both meet
            # the same state of the machine (file cache, free memory).
            run_once(xvfb, d, program, big)
            run_peer(peer, os.path.join(big, "back.bmp"))
            big_runs, peer_runs = [], []
            for _ in range(RUNS_BIG):
                big_runs.append(run_once(xvfb, d, program, big))
                peer_runs.append(run_peer(peer, os.path.join(big, "back.bmp")))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    pixels = BIG * BIG * 4 / MIB
    big_peak = statistics.median(p for _, p in big_runs) / MIB
    small_ms = statistics.median(t for t, _ in small_runs)
    print(f"startup samples: ours {small_ms:.1f} ms")
    ours_ms, qt_ms = statistics.median(ours_shown), statistics.median(qt_shown)
    print(f"startup samples vs Qt: ours {ours_ms:.1f} ms, Qt widget {qt_ms:.1f} ms, ratio {ours_ms / qt_ms:.2f}")
    big_ms = statistics.median(t for t, _ in big_runs)
    peer_ms = statistics.median(peer_runs)
    print(f"startup {BIG}x{BIG}: ours {big_ms:.1f} ms, read+fill {peer_ms:.1f} ms, ratio {big_ms / peer_ms:.2f}")
    beyond = big_ms - small_ms
    print(f"startup {BIG}x{BIG} beyond samples: ours {beyond:.1f} ms, read+fill {peer_ms:.1f} ms, "
          f"ratio {beyond / peer_ms:.2f}")
    print(f"peak memory samples: ours {statistics.median(p for _, p in small_runs) / MIB:.1f} MiB")
    print(f"peak memory {BIG}x{BIG}: ours {big_peak:.1f} MiB, pixels {pixels:.1f} MiB, ratio {big_peak / pixels:.2f}")


if __name__ == "__main__":
    sys.exit(main())
