"""Drives libSkyfeed.so through its plain C interface from Python (ctypes), as a client in
another language would: create, set callbacks, join a port, receive, read, release."""

import ctypes
import socket
import struct
import sys
import threading

S_OK = 0
E_FAIL = ctypes.c_int32(0x80004005).value


class ChannelDesc(ctypes.Structure):
    _fields_ = [("label", ctypes.c_char_p), ("chanID", ctypes.c_int16), ("units", ctypes.c_char_p)]


CHANGE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ChannelDesc))
DATA_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_float))


def descriptions(sequence, channels):
    out = struct.pack("<ii", 2, sequence)
    for label, chan_id, units in channels:
        out += label.ljust(32, b"\0")[:32] + struct.pack("<h", chan_id) + units.ljust(16, b"\0")[:16]
    return out


def values(sequence, floats):
    return struct.pack("<ii", 1, sequence) + struct.pack("<%df" % len(floats), *floats)


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main(library_path):
    lib = ctypes.CDLL(library_path)
    lib.SkyfeedCreate.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
    lib.SkyfeedRelease.argtypes = [ctypes.c_void_p]
    lib.SkyfeedJoinMulticast.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32,
                                         ctypes.POINTER(ctypes.c_int16)]
    lib.SkyfeedReadChannelById.argtypes = [ctypes.c_void_p, ctypes.c_int16, ctypes.POINTER(ctypes.c_float)]
    lib.SkyfeedReadChannelByName.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_float)]
    lib.SkyfeedSetCallbacks.argtypes = [ctypes.c_void_p, CHANGE_FN, DATA_FN, ctypes.c_void_p]
    for fn in ("SkyfeedCreate", "SkyfeedJoinMulticast", "SkyfeedReadChannelById", "SkyfeedReadChannelByName",
               "SkyfeedSetCallbacks"):
        getattr(lib, fn).restype = ctypes.c_int32

    changes, data = [], []
    changed, got_data = threading.Event(), threading.Event()

    def on_change(_user, count, descs):
        changes.append([(descs[k].label.decode("utf-8"), descs[k].chanID, descs[k].units.decode("utf-8"))
                        for k in range(count)])
        changed.set()

    def on_data(_user, count, floats):
        data.append([floats[k] for k in range(count)])
        got_data.set()

    change_cb, data_cb = CHANGE_FN(on_change), DATA_FN(on_data)
    telem = ctypes.c_void_p()
    assert lib.SkyfeedCreate(ctypes.byref(telem)) == S_OK
    value = ctypes.c_float()
    assert lib.SkyfeedReadChannelById(telem, 70, ctypes.byref(value)) == E_FAIL
    assert lib.SkyfeedSetCallbacks(telem, change_cb, data_cb, None) == S_OK

    port = free_port()
    ret = ctypes.c_int16(0)
    assert lib.SkyfeedJoinMulticast(telem, b"", port, ctypes.byref(ret)) == S_OK
    assert ret.value == -1, ret.value

    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.sendto(descriptions(4, [(b"Oil Press", 5, b"bar"), (b"RPM", 70, b"rpm")]), ("127.0.0.1", port))
    assert changed.wait(5), "no OnChannelChange"
    sender.sendto(values(4, [2.5, 6500.0]), ("127.0.0.1", port))
    assert got_data.wait(5), "no OnChannelData"
    assert changes[0] == [("Oil Press", 5, "bar"), ("RPM", 70, "rpm")], changes
    assert data[0] == [2.5, 6500.0], data

    assert lib.SkyfeedReadChannelById(telem, 70, ctypes.byref(value)) == S_OK and value.value == 6500.0
    assert lib.SkyfeedReadChannelByName(telem, b"oil press", ctypes.byref(value)) == S_OK
    assert value.value == 2.5
    assert lib.SkyfeedReadChannelByName(telem, b"Nothing", ctypes.byref(value)) == E_FAIL

    lib.SkyfeedRelease(telem)
    count = len(data)
    sender.sendto(values(4, [1.0, 2.0]), ("127.0.0.1", port))
    assert len(data) == count, "an event after release"
    print("skyfeed ctypes client: ok")


if __name__ == "__main__":
    main(sys.argv[1])
