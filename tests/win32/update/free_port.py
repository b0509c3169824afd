#!/usr/bin/env python3
"""Prints a loopback TCP port above 1024 that nothing holds now, for the update tests' server.

Each build tree starts its search at a place of its own (from its path), so two checkouts pick
different ports and a tree picks the same one each time it is configured while that one is free.
Ports given after the path are passed over (the tree's other test servers).
"""
import socket
import sys
import zlib

FIRST, COUNT = 20000, 10000  # below Linux's ephemeral range, where outgoing connections take ports


def is_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def main():
    start = zlib.crc32(sys.argv[1].encode()) % COUNT
    taken = {int(port) for port in sys.argv[2:]}
    for step in range(COUNT):
        port = FIRST + (start + step) % COUNT
        if port not in taken and is_free(port):
            print(port)
            return 0
    print("no free port", file=sys.stderr)
    return 1


sys.exit(main())
