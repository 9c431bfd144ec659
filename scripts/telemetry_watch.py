#!/usr/bin/env python3
"""Shows the telemetry that beamhub sends, as a client program of the receiver component
libSkyfeed.so sees it: one line of channel values every few seconds.

    telemetry_watch.py <libSkyfeed.so> <port> [seconds]

Runs until interrupted, or for the given number of seconds."""

import ctypes
import sys
import threading
import time

S_OK = 0


class ChannelDesc(ctypes.Structure):
    _fields_ = [("label", ctypes.c_char_p), ("chanID", ctypes.c_int16), ("units", ctypes.c_char_p)]


CHANGE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ChannelDesc))
DATA_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_float))


def main(library_path, port, seconds):
    lib = ctypes.CDLL(library_path)
    lib.SkyfeedCreate.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
    lib.SkyfeedRelease.argtypes = [ctypes.c_void_p]
    lib.SkyfeedJoinMulticast.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32,
                                         ctypes.POINTER(ctypes.c_int16)]
    lib.SkyfeedSetCallbacks.argtypes = [ctypes.c_void_p, CHANGE_FN, DATA_FN, ctypes.c_void_p]
    for fn in ("SkyfeedCreate", "SkyfeedJoinMulticast", "SkyfeedSetCallbacks"):
        getattr(lib, fn).restype = ctypes.c_int32

    lock = threading.Lock()
    state = {"channels": [], "values": [], "datagrams": 0}

    def on_change(_user, count, descs):
        with lock:
            state["channels"] = [(descs[k].label.decode("utf-8", "replace"),
                                  descs[k].units.decode("utf-8", "replace")) for k in range(count)]

    def on_data(_user, count, floats):
        with lock:
            state["values"] = [floats[k] for k in range(count)]
            state["datagrams"] += 1

    change_cb, data_cb = CHANGE_FN(on_change), DATA_FN(on_data)
    telem = ctypes.c_void_p()
    if lib.SkyfeedCreate(ctypes.byref(telem)) != S_OK:
        sys.exit("telemetry: cannot create a receiver")
    lib.SkyfeedSetCallbacks(telem, change_cb, data_cb, None)
    ret = ctypes.c_int16(0)
    if lib.SkyfeedJoinMulticast(telem, b"", port, ctypes.byref(ret)) != S_OK:
        sys.exit("telemetry: cannot receive on port %d" % port)
    print("telemetry: listening on port %d" % port, flush=True)
    end = time.monotonic() + seconds if seconds > 0 else None
    try:
        while end is None or time.monotonic() < end:
            time.sleep(min(3.0, max(0.1, end - time.monotonic())) if end else 3.0)
            with lock:
                channels, values, count = list(state["channels"]), list(state["values"]), state["datagrams"]
            if not values:
                print("telemetry: waiting for beamhub", flush=True)
                continue
            shown = "  ".join("%s %.1f %s" % (name, value, units)
                              for (name, units), value in zip(channels, values))
            print("telemetry (%d datagrams): %s" % (count, shown), flush=True)
    except KeyboardInterrupt:
        pass
    lib.SkyfeedRelease(telem)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), float(sys.argv[3]) if len(sys.argv) == 4 else 0.0)
