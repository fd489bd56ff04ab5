#!/usr/bin/python3
"""qr_read.py [FILE]: reads the QR code that qrx-cli drew on the terminal (half blocks in ANSI
black on white) from FILE or standard input, as a phone would see it on the screen, and prints
what zbar decodes from it (bytes as they are, no character set guessed). Exit 1 when there is
no code or zbar reads nothing.

The drawing is turned back into modules by hand (upper half, lower half, full block, blank),
written as a PGM picture four pixels a module, and handed to zbarimg (zbar-tools).
"""

import re
import subprocess
import sys
import tempfile

ESC = re.compile(r"\x1b\[[0-9;]*m")
HALF = {" ": (0, 0), "\u2580": (1, 0), "\u2584": (0, 1), "\u2588": (1, 1)}


def main():
    text = open(sys.argv[1], encoding="utf-8").read() if len(sys.argv) > 1 else sys.stdin.read()
    rows = []
    for line in text.split("\n"):
        if not line.startswith("\x1b[30;47m"):
            continue  # the code's lines are the ones drawn black on white
        cells = ESC.sub("", line)
        if any(c not in HALF for c in cells):
            print(f"qr_read.py: not a half block in {cells!r}", file=sys.stderr)
            return 1
        rows.append([HALF[c][0] for c in cells])
        rows.append([HALF[c][1] for c in cells])
    if not rows:
        print("qr_read.py: no code drawn", file=sys.stderr)
        return 1
    scale = 4
    width = len(rows[0]) * scale
    pixels = bytearray()
    for row in rows:
        line = bytearray()
        for dark in row:
            line += bytes([0 if dark else 255]) * scale
        pixels += bytes(line) * scale
    with tempfile.NamedTemporaryFile(suffix=".pgm") as picture:
        picture.write(b"P5 %d %d 255\n" % (width, len(rows) * scale) + bytes(pixels))
        picture.flush()
        zbar = subprocess.run(["zbarimg", "--raw", "-q", "-Sbinary", picture.name],
                              capture_output=True, check=False)
    if zbar.returncode != 0:
        print(f"qr_read.py: zbar read nothing (exit {zbar.returncode})", file=sys.stderr)
        return 1
    sys.stdout.buffer.write(zbar.stdout.removesuffix(b"\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
