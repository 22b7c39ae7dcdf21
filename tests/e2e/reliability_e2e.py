#!/usr/bin/env python3
"""The built demo on a real X server (Xvfb) started with damaged pictures: for each, the
error box comes up first and the main window only once it is closed; then the window works
(Merge writes the designed background's 121 x 121 pixels) and a close request ends the
program with exit code 0. A back.bmp that is a link to an endless device (/dev/zero,
/dev/urandom) is such a picture too, refused at its first bytes: by the time its box is up the
program has used tens of MB, not the gigabytes of reading it whole. A back.bmp that is a named
pipe, written by a program that starts once the demo waits for it, is shown, and Merge writes it.

Usage: reliability_e2e.py PATH/TO/quenmark-demo PATH/TO/bmpsuite
"""
import os
import random
import struct
import sys
import tempfile
import threading

import bmpfile
from demo import BOX, check_same, click_merge, error_box_then_window, main_window, make_pictures
from xsession import Failure, Program, argument, check, on_display, run_script, wait_quiet

# The most a program that has refused a device at its first bytes may have had resident.
MOST_RESIDENT_MB = 200


def absurd_width(data):
    return data[:18] + struct.pack("<i", 0x7FFFFFFF) + data[22:]


def damaged_cases(suite):
    """(name, which picture, how to make it from the valid one)."""
    def from_suite(name):
        return lambda _: open(os.path.join(suite, "b", name), "rb").read()
    return [
        ("back.bmp cut inside its header", "back.bmp", lambda data: data[:10]),
        ("fore.bmp with an absurd width", "fore.bmp", absurd_width),
        ("back.bmp with damaged run-length data", "back.bmp", from_suite("badrle.bmp")),
        ("fore.bmp with a bad plane count", "fore.bmp", from_suite("badplanes.bmp")),
        ("fore.bmp that is no bitmap", "fore.bmp", lambda _: b"GIF89a" + bytes(64)),
    ]


def test_damaged_picture(display, binary, picture, damage):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(7))
        path = os.path.join(folder, picture)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(damage(data))
        with Program(display, binary, folder) as program:
            program.window = error_box_then_window(display)
            check(display.find_window(BOX, timeout=0.3) is None, "a second error box came up")

            width, height = bmpfile.read_bmp(click_merge(display, folder))[:2]
            check((width, height) == (121, 121), f"merge.bmp is {width} x {height}, not the designed 121 x 121")
            check(display.find_window(BOX, timeout=0.3) is None, "Merge showed an error box")


def peak_resident_mb(pid):
    """The most memory the process has had resident so far (VmHWM), in MB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise Failure(f"/proc/{pid}/status gives no VmHWM")


def test_device_picture(display, binary, device):
    with tempfile.TemporaryDirectory() as folder:
        make_pictures(folder, random.Random(8))
        path = os.path.join(folder, "back.bmp")
        os.remove(path)
        os.symlink(device, path)
        with Program(display, binary, folder) as program:
            box = display.find_window(BOX)
            check(box is not None, f"no error box came up for a back.bmp linked to {device}")
            resident = peak_resident_mb(program.proc.pid)
            check(resident < MOST_RESIDENT_MB, f"{resident:.0f} MB were resident when the box came up")
            program.window = error_box_then_window(display)
            width, height = bmpfile.read_bmp(click_merge(display, folder))[:2]
            check((width, height) == (121, 121), f"merge.bmp is {width} x {height}, not the designed 121 x 121")


def test_named_pipe(display, binary):
    with tempfile.TemporaryDirectory() as folder:
        back = make_pictures(folder, random.Random(9))[0]
        path = os.path.join(folder, "back.bmp")
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        os.mkfifo(path)
        wrote = []

        def write():
            try:
                with open(path, "wb") as pipe:
                    for at in range(0, len(data), 4096):
                        pipe.write(data[at:at + 4096])
                        pipe.flush()
                wrote.append(True)
            except OSError:  # the program closed the pipe before the end
                pass

        with Program(display, binary, folder) as program:
            # The program waits at back.bmp until its writer comes: it uses no time meanwhile.
            wait_quiet(program.proc.pid)
            writer = threading.Thread(target=write, daemon=True)
            writer.start()
            program.window = main_window(display)
            writer.join(10)
            check(wrote, "the writer could not write the whole picture into the pipe")
            check(display.find_window(BOX, timeout=0.3) is None, "an error box came up")
            check_same(bmpfile.read_bmp(click_merge(display, folder))[4], back, "back.bmp, written into the pipe")


def tests(binary, suite):
    damaged = [(name, lambda picture=picture, damage=damage: on_display(test_damaged_picture, binary, picture, damage))
               for name, picture, damage in damaged_cases(suite)]
    devices = [(f"back.bmp a link to {device}", lambda device=device: on_display(test_device_picture, binary, device))
               for device in ("/dev/zero", "/dev/urandom")]
    return damaged + devices + [("back.bmp a named pipe written once the program waits",
                                 lambda: on_display(test_named_pipe, binary))]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, tests,
                        argument("suite", type=os.path.abspath, help="the bmpsuite folder (its b/ has the bad files)")))
