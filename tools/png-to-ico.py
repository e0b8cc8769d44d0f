#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# png-to-ico.py OUT.ico IN.png...: packs square PNG pictures into one Windows icon file, each as
# a PNG-compressed entry (which Windows reads since Vista), largest last as Explorer expects
# nothing in particular. The size of each is read from its PNG header.
import struct
import sys


def main(out, pictures):
    entries = []
    for name in pictures:
        with open(name, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"{name}: not a PNG file")
        width, height = struct.unpack(">II", data[16:24])
        entries.append((width, height, data))
    offset = 6 + 16 * len(entries)
    header = struct.pack("<HHH", 0, 1, len(entries))
    directory = b""
    for width, height, data in entries:
        # A size of 256 is written as 0; one plane, 32 bits per pixel.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                                 offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + directory + b"".join(data for _, _, data in entries))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: png-to-ico.py OUT.ico IN.png...")
    main(sys.argv[1], sys.argv[2:])
