#!/usr/bin/env python3
"""Start-up time and peak memory of the built demo on a real X server (Xvfb, no window
manager).

Start-up: from just before exec to the X server's MapNotify of the window captioned
"Quenmark Demo" (both pictures loaded and laid out, the window created and mapped), the
median of several runs, with the sample pictures and with an 8000 x 8000 background. The big
start is set against its peer: a process (startup_peer) that only reads the same file and
fills a picture of its size, from just before exec to its end.
Peak memory: the process's VmHWM (peak resident set) once the window is mapped and painted
(the program has gone quiet: its CPU time stands still), with the 8000 x 8000 background;
"pixels" is that picture's size in memory at 4 bytes per pixel. The same figure with the sample
pictures shows the fixed part (libraries, Qt).

Usage: PYTHONPATH=tests/e2e /usr/bin/python3 bench/startup_memory.py PATH/TO/quenmark-demo SAMPLES_DIR \
         PATH/TO/startup_peer
(from the repository's root, as scripts/bench runs it: the X session kit is in tests/e2e)
Prints:
  startup samples: ours X ms
  startup 8000x8000: ours X ms, read+fill Y ms, ratio R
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

from Xlib import X, display
from xsession import Display, send_close_request, wait_exit, wait_quiet

CAPTION = "Quenmark Demo"
BIG = 8000
RUNS_SMALL = 7
RUNS_BIG = 5
MIB = 1024 * 1024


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


def run_once(xvfb, d, program, folder):
    """Starts the program in folder on xvfb, watched over the connection d; returns (ms to
    mapped, peak resident bytes)."""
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
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, samples, peer = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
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
            # The big start and its peer take turns, after one untimed round, so that both meet
            # the same state of the machine (file cache, free huge pages).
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
    print(f"startup samples: ours {statistics.median(t for t, _ in small_runs):.1f} ms")
    big_ms = statistics.median(t for t, _ in big_runs)
    peer_ms = statistics.median(peer_runs)
    print(f"startup {BIG}x{BIG}: ours {big_ms:.1f} ms, read+fill {peer_ms:.1f} ms, ratio {big_ms / peer_ms:.2f}")
    print(f"peak memory samples: ours {statistics.median(p for _, p in small_runs) / MIB:.1f} MiB")
    print(f"peak memory {BIG}x{BIG}: ours {big_peak:.1f} MiB, pixels {pixels:.1f} MiB, ratio {big_peak / pixels:.2f}")


if __name__ == "__main__":
    sys.exit(main())
