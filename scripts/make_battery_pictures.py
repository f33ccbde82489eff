#!/usr/bin/python3
"""Draws the battery indicator's seven pictures as 24-bit BMP files.

data/Bmp/battery (side-button layout) and data/Bmp/battery2 (soft-key layout) each get
"10!.bmp", "10.bmp", "25!.bmp", "25.bmp", "50.bmp", "75.bmp" and "100.bmp": a battery
outline with a terminal on the left, filled from the right to the charge, on the colour
RGB(150, 123, 21), which the indicator draws as transparent. The "!" pictures are the
warning forms (red fill). Run from the repository root; standard library only.
"""

import os
import struct

KEY = (150, 123, 21)
FRAME = (230, 230, 230)
GOOD = (60, 190, 60)
MEDIUM = (230, 190, 40)
WARN = (220, 40, 40)
EMPTY = (40, 40, 40)

PICTURES = [("10!", 10, WARN), ("10", 10, MEDIUM), ("25!", 25, WARN), ("25", 25, MEDIUM),
            ("50", 50, GOOD), ("75", 75, GOOD), ("100", 100, GOOD)]


def picture(width, height, percent, fill):
    pixels = [[KEY] * width for _ in range(height)]
    term = max(2, width // 12)
    body_left = term
    for y in range(height // 4, height - height // 4):
        for x in range(term):
            pixels[y][x] = FRAME
    for y in range(height):
        for x in range(body_left, width):
            edge = y in (0, height - 1) or x in (body_left, width - 1)
            pixels[y][x] = FRAME if edge else EMPTY
    inner = width - body_left - 4
    level = max(1, inner * percent // 100)
    for y in range(2, height - 2):
        for x in range(width - 2 - level, width - 2):
            pixels[y][x] = fill
    return pixels


def write_bmp(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    for folder, size in (("battery", (48, 24)), ("battery2", (64, 32))):
        target = os.path.join("data", "Bmp", folder)
        os.makedirs(target, exist_ok=True)
        for name, percent, fill in PICTURES:
            write_bmp(os.path.join(target, name + ".bmp"), picture(size[0], size[1], percent, fill))


if __name__ == "__main__":
    main()
