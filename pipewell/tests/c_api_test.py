#!/usr/bin/env python3
"""Drives libPipewell.so through its plain C interface from Python (ctypes): a listener
with callbacks, a sender, one message and the close that follows. Loopback only; every wait
is bounded."""

import ctypes
import socket
import sys
import threading

ACCEPTED = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p)
CLOSED = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32)
DATA = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint8), ctypes.c_int32,
                        ctypes.c_char_p)


class Events(ctypes.Structure):
    _fields_ = [
        ("context", ctypes.c_void_p),
        ("on_connection_accepted", ACCEPTED),
        ("on_connection_closed", CLOSED),
        ("on_data_received", DATA),
    ]


def load(path):
    lib = ctypes.CDLL(path)
    sig = {
        "pipewell_sender_create": ([], ctypes.c_void_p),
        "pipewell_sender_release": ([ctypes.c_void_p], None),
        "pipewell_sender_connect": ([ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32], ctypes.c_int),
        "pipewell_sender_is_connected": ([ctypes.c_void_p], ctypes.c_int),
        "pipewell_sender_send_data": (
            [ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint8), ctypes.c_int32, ctypes.c_char_p], ctypes.c_int),
        "pipewell_sender_close_connection": ([ctypes.c_void_p], ctypes.c_int),
        "pipewell_sender_last_error": ([ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32], ctypes.c_int32),
        "pipewell_listener_create": ([], ctypes.c_void_p),
        "pipewell_listener_release": ([ctypes.c_void_p], None),
        "pipewell_listener_advise": ([ctypes.c_void_p, ctypes.POINTER(Events)], ctypes.c_uint32),
        "pipewell_listener_unadvise": ([ctypes.c_void_p, ctypes.c_uint32], ctypes.c_int),
        "pipewell_listener_listen": ([ctypes.c_void_p, ctypes.c_int32], ctypes.c_int),
        "pipewell_listener_close_connection": ([ctypes.c_void_p], ctypes.c_int),
        "pipewell_listener_is_connected": ([ctypes.c_void_p], ctypes.c_int),
    }
    for name, (args, result) in sig.items():
        fn = getattr(lib, name)
        fn.argtypes = args
        fn.restype = result
    return lib


def last_error(lib, sender):
    size = lib.pipewell_sender_last_error(sender, None, 0)
    buf = ctypes.create_string_buffer(size + 1)
    lib.pipewell_sender_last_error(sender, buf, size + 1)
    return buf.value.decode()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main():
    lib = load(sys.argv[1])
    events = []
    changed = threading.Condition()

    def record(event):
        with changed:
            events.append(event)
            changed.notify_all()

    def wait_for(count):
        with changed:
            changed.wait_for(lambda: len(events) >= count, timeout=5)
            return list(events)

    callbacks = Events(
        None,
        ACCEPTED(lambda ctx, addr: record(("accepted", addr.decode()))),
        CLOSED(lambda ctx, msg, code: record(("closed", msg.decode(), code))),
        DATA(lambda ctx, data, size, tag: record(("data", bytes(data[:size]), tag.decode()))),
    )

    listener = lib.pipewell_listener_create()
    sender = lib.pipewell_sender_create()
    check(listener and sender, "objects created")
    cookie = lib.pipewell_listener_advise(listener, ctypes.byref(callbacks))
    check(cookie != 0, "callbacks subscribed")

    port = free_port()
    check(lib.pipewell_listener_listen(listener, port) == 1, "listening")
    check(lib.pipewell_listener_listen(listener, port) == 0, "second Listen refused")
    check(last_error(lib, sender) == "", "no error yet")

    payload = (ctypes.c_uint8 * 3)(1, 2, 3)
    check(lib.pipewell_sender_send_data(sender, payload, 3, b"abc") == 0, "no send before connecting")
    check(last_error(lib, sender) == "Connection is closed", "closed text")

    connected = 0
    for _ in range(200):  # the listening thread binds its port right after Listen returns
        connected = lib.pipewell_sender_connect(sender, b"127.0.0.1", port + 65536)
        if connected:
            break
        threading.Event().wait(0.01)
    check(connected == 1, "connected on the port modulo 65536")
    check(lib.pipewell_sender_is_connected(sender) == 1, "sender connected")
    check(lib.pipewell_sender_send_data(sender, payload, 3, b"abc") == 1, "sent")

    got = wait_for(2)
    check(got[0] == ("accepted", "127.0.0.1"), f"accepted event: {got}")
    check(got[1] == ("data", b"\x01\x02\x03", "abc"), f"data event: {got}")
    check(lib.pipewell_listener_is_connected(listener) == 1, "listener connected")

    check(lib.pipewell_sender_close_connection(sender) == 1, "sender closed")
    check(lib.pipewell_sender_close_connection(sender) == 0, "second close refused")
    check(last_error(lib, sender) == "Already disconnected", "disconnected text")
    got = wait_for(3)
    check(got[2] == ("closed", "An existing connection was forcibly closed by the remote host.", 10054),
          f"closed event: {got}")

    check(lib.pipewell_listener_unadvise(listener, cookie) == 1, "unsubscribed")
    check(lib.pipewell_listener_close_connection(listener) == 1, "listener stopped")
    check(lib.pipewell_listener_close_connection(listener) == 0, "second stop refused")
    lib.pipewell_sender_release(sender)
    lib.pipewell_listener_release(listener)
    print("ok")


if __name__ == "__main__":
    main()
