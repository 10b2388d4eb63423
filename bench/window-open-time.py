#!/usr/bin/env python3
"""The time from starting the program with a file to its window showing the file's first screen.

    xvfb-run -a -s "-screen 0 1600x1000x24" bench/window-open-time.py [--runs N] [--region X,Y,W,H] FILE PROGRAM...

Each program is started the same number of times, in turns (so a change in the machine's load falls on all of
them), with private settings and temporary folders, after one start each that is not counted. The screen
rectangle of the editor's text rows is read from the X server every few milliseconds; the window counts as
ready when that rectangle last changed, once it has stayed the same for a while. The default rectangle holds
rows 2 to 33 of the editor of a fresh window on a 1600x1000 screen, right of the caret. Prints each start's
time and each program's median, with the machine's load before and after.
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

STABLE_SECONDS = 1.5
TIMEOUT_SECONDS = 60.0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Reads rectangles of the root window through Xlib, which every Qt program here already has."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display: run under xvfb-run")
        self.root = self.x.XDefaultRootWindow(self.display)

    def checksum(self, x, y, w, h):
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, all_planes, z_pixmap)
        if not image:
            sys.exit("the region lies outside the screen")
        sum_ = zlib.crc32(ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h))
        self.x.XDestroyImage(image)
        return sum_


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def start_to_ready(screen, program, file, region):
    """Seconds from the start until the region last changed, or None when it never settled."""
    folders = [tempfile.mkdtemp(prefix="azarod-open-") for _ in range(3)]
    env = dict(os.environ, XDG_CONFIG_HOME=folders[0], XDG_DATA_HOME=folders[1], XDG_RUNTIME_DIR=folders[2],
               QTWEBENGINE_DISABLE_SANDBOX="1", QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu",
               AZAROD_PROGRAM_DIR=os.path.dirname(os.path.abspath(program)))
    blank = screen.checksum(*region)
    start = time.monotonic()
    child = subprocess.Popen([program, file], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    last, changed, ready = blank, start, None
    try:
        while True:
            now = time.monotonic()
            sum_ = screen.checksum(*region)
            if sum_ != last:
                last, changed = sum_, now
            elif last != blank and now - changed >= STABLE_SECONDS:
                ready = changed - start
                break
            if now - start > TIMEOUT_SECONDS or child.poll() is not None:
                break
            time.sleep(0.003)
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(timeout=15)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)
    return ready


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--region", default="645,294,580,480")
    parser.add_argument("file")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    region = tuple(int(v) for v in args.region.split(","))
    screen = Screen()
    times = {program: [] for program in args.programs}
    print(f"load before: {load()}")
    for round_ in range(args.runs + 1):
        for program in args.programs:
            ready = start_to_ready(screen, program, args.file, region)
            if ready is None:
                sys.exit(f"{program}: the window never showed the file")
            if round_ > 0:
                times[program].append(ready)
                print(f"{program}: {ready * 1000:.0f} ms", flush=True)
    print(f"load after: {load()}")
    for program, values in times.items():
        print(f"median of {len(values)} starts: {statistics.median(values) * 1000:.0f} ms  {program}")


if __name__ == "__main__":
    main()
