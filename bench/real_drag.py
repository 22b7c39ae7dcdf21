#!/usr/bin/env python3
"""The drag step of the real program on a real X server (Xvfb, no window manager), against
the same step on the headless desktop measured by demo_bench in the same run.

The program starts on the sample pictures. The pointer presses on the foreground's middle
and brings the foreground's top-left a quarter of its size before the background's top-left
corner, so that all four foreground layers show, as in demo_bench's drag step. Then MOVES
one-pixel moves there and back are sent through XTest in one burst, and the program's CPU
time (user and system, of all its threads, from /proc) is read before the burst and once the program has gone
quiet after it. Qt may merge moves that arrive together, as it does for a user, so the
figure is per move sent. A second line sends PACED_MOVES moves one at a time, each after a
round trip to the X server and a short pause, so that nearly every one is handled on its own:
what one handled move costs the program. The same paced moves then drive PEER (drag_peer), the
same job written the plain Qt Widgets way, in the same window. The paced lines give the median of
PACED_ROUNDS runs (BIG_PACED_ROUNDS with the big pictures), ours and the peer's taking turns.

The same paced comparison with big pictures: on a desktop of 192 dpi, where the window's client
area is 1380 x 1202, a BIG_BACK background and a BIG_FORE foreground (the largest pair whose
foreground can still be grabbed where it starts, beside the background: a bigger background
pushes it out of the window), dragged across the background's corner with all four layers
showing; each move repaints areas of megabytes.

Usage: PYTHONPATH=tests/e2e /usr/bin/python3 bench/real_drag.py PATH/TO/quenmark-demo SAMPLES_DIR DEMO_BENCH_JSON \
         PATH/TO/drag_peer
(from the repository's root, as scripts/bench runs it: the X session kit is in tests/e2e)
Prints:
  real drag step 360x280+140x110: ours X ms CPU per move sent, headless Y ms, ratio R
  real drag step 360x280+140x110 paced: ours X ms CPU per move sent, headless Y ms, ratio R
  real drag step 360x280+140x110 paced vs Qt: ours X ms CPU per move, Qt widget Y ms, ratio R
  real drag step 700x700+640x640 at 192 dpi paced vs Qt: ours X ms CPU per move, Qt widget Y ms, ratio R
"""
import json
import os
import shutil
import statistics
import struct
import sys
import tempfile
import time
from contextlib import closing

import bmpfile
from Xlib import X, display
from Xlib.ext import xtest
from xsession import Display, send_close_request, wait_exit, wait_quiet

CAPTION = "Quenmark Demo"
MOVES = 4000
PACED_MOVES = 1000
PACE_S = 0.0005
PACED_ROUNDS = 3
BIG_BACK = (700, 700)
BIG_FORE = (640, 640)
BIG_PACED_MOVES = 300
# A round's figure varies from one round to the next: the median of 9 keeps the ratio on one
# side of 1.0 from run to run.
BIG_PACED_ROUNDS = 9
BIG_DPI = 192
BIG_CLIENT = (1380, 1202)  # the designed 690 x 601 at 192 dpi


def picture_size(path):
    """(width, height) from a BMP file's information header."""
    with open(path, "rb") as f:
        header = f.read(26)
    width, height = struct.unpack_from("<ii", header, 18)
    return width, abs(height)


def headless_median(path, case):
    """The median real time in ms of case in demo_bench's JSON output."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    with open(path) as f:
        for run in json.load(f)["benchmarks"]:
            if run.get("aggregate_name") == "median" and run["run_name"].split("/")[:2] == case.split("/"):
                return run["real_time"] * scale[run["time_unit"]]
    raise RuntimeError(f"{case} is not in {path}")


def write_big_pictures(folder):
    """BIG_BACK and BIG_FORE pictures in folder: a background of stripes and a foreground with
    a white (see-through) grid, so that the blend has work in every row."""
    back = [[((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + y) * 7) & 0xFF) for x in range(BIG_BACK[0])]
            for y in range(BIG_BACK[1])]
    fore = [[(255, 255, 255) if x % 16 < 4 or y % 16 < 4 else ((x * 11) & 0xFF, 40, (y * 13) & 0xFF)
             for x in range(BIG_FORE[0])] for y in range(BIG_FORE[1])]
    bmpfile.write_bmp24(os.path.join(folder, "back.bmp"), *BIG_BACK, back)
    bmpfile.write_bmp24(os.path.join(folder, "fore.bmp"), *BIG_FORE, fore)


def measure(program, folder, back, fore, moves, pace_s, dpi=None, args=()):
    screen = (2048, 1536) if dpi else (1280, 1024)
    with Display(first=230, size=screen, dpi=dpi) as xvfb, closing(display.Display(xvfb.name)) as d:
        proc = xvfb.start(program, cwd=folder, args=args)
        try:
            window = xvfb.find_window(CAPTION, timeout=30)
            if window is None:
                raise RuntimeError("the window never appeared")
            x0, y0, width, height = xvfb.geometry(window)
            back_left, back_top = (width - back[0]) // 2, (height - back[1]) // 2
            grab = (fore[0] // 2, fore[1] // 2)
            start = (x0 + back_left + back[0] + 10 + grab[0], y0 + back_top + grab[1])
            target = (x0 + back_left - fore[0] // 4 + grab[0], y0 + back_top - fore[1] // 4 + grab[1])

            def move(point):
                xtest.fake_input(d, X.MotionNotify, x=point[0], y=point[1])

            move(start)
            xtest.fake_input(d, X.ButtonPress, 1)
            move(target)
            d.sync()
            before = wait_quiet(proc.pid)
            for i in range(moves):
                move((target[0] + i % 2, target[1] + i % 2))
                if pace_s:
                    d.sync()
                    time.sleep(pace_s)
            d.sync()
            after = wait_quiet(proc.pid)
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()
            send_close_request(d, d.create_resource_object("window", int(window)))
            if wait_exit(proc, 20) is None:
                raise RuntimeError("the program did not end after a close request")
            return (after - before) / moves
        finally:
            if proc.poll() is None:
                proc.kill()


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    program, samples, bench_json, peer = (os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3],
                                          os.path.abspath(sys.argv[4]))
    back = picture_size(os.path.join(samples, "back.bmp"))
    fore = picture_size(os.path.join(samples, "fore.bmp"))
    name = f"{back[0]}x{back[1]}+{fore[0]}x{fore[1]}"
    headless = headless_median(bench_json, f"drag step {name}/ours")
    work = tempfile.mkdtemp(prefix="quenmark-drag-")
    try:
        for picture in ("back.bmp", "fore.bmp"):
            shutil.copy(os.path.join(samples, picture), work)
        burst = measure(program, work, back, fore, MOVES, 0)
        # The paced runs of ours and the peer take turns, so both meet the machine alike.
        paced, peer_paced = [], []
        for _ in range(PACED_ROUNDS):
            paced.append(measure(program, work, back, fore, PACED_MOVES, PACE_S))
            peer_paced.append(measure(peer, work, back, fore, PACED_MOVES, PACE_S))
        paced, peer_paced = statistics.median(paced), statistics.median(peer_paced)
        big = os.path.join(work, "big")
        os.mkdir(big)
        write_big_pictures(big)
        big_paced, big_peer_paced = [], []
        for _ in range(BIG_PACED_ROUNDS):
            big_paced.append(measure(program, big, BIG_BACK, BIG_FORE, BIG_PACED_MOVES, PACE_S, BIG_DPI))
            big_peer_paced.append(measure(peer, big, BIG_BACK, BIG_FORE, BIG_PACED_MOVES, PACE_S, BIG_DPI,
                                          args=tuple(map(str, BIG_CLIENT))))
        big_paced, big_peer_paced = statistics.median(big_paced), statistics.median(big_peer_paced)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for label, ours in ((name, burst), (name + " paced", paced)):
        print(f"real drag step {label}: ours {ours:.3f} ms CPU per move sent, headless {headless:.3f} ms, "
              f"ratio {ours / headless:.2f}")
    print(f"real drag step {name} paced vs Qt: ours {paced:.3f} ms CPU per move, Qt widget {peer_paced:.3f} ms, "
          f"ratio {paced / peer_paced:.2f}")
    big_name = f"{BIG_BACK[0]}x{BIG_BACK[1]}+{BIG_FORE[0]}x{BIG_FORE[1]} at {BIG_DPI} dpi"
    print(f"real drag step {big_name} paced vs Qt: ours {big_paced:.3f} ms CPU per move, "
          f"Qt widget {big_peer_paced:.3f} ms, ratio {big_paced / big_peer_paced:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
