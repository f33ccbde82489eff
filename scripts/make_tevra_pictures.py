#!/usr/bin/python3
"""Draws the fault-source expert's seven pictures as 24-bit BMP files.

data/Bmp/tevra gets "motor.bmp", "bearing.bmp", "iso.bmp", "unbalance.bmp", "looseness.bmp",
"misalignment.bmp" and "other.bmp": 32 x 32 white silhouettes on black. Black is the
transparent colour where they are drawn, and the program tints every other pixel in the
graph's signal colour, so only the shapes matter. Run from the repository root; standard
library only.
"""

import math
import os
import struct

SIZE = 32
INK = (255, 255, 255)


def blank():
    return [[(0, 0, 0)] * SIZE for _ in range(SIZE)]


def fill(pixels, inside):
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x + 0.5, y + 0.5):
                pixels[y][x] = INK
    return pixels


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def disc(cx, cy, r):
    return ring(cx, cy, r, 0)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def motor():
    # A motor body with cooling ribs, feet and a shaft to the right.
    ribs = [box(6, 8 + 4 * i, 22, 9 + 4 * i) for i in range(5)]
    return fill(blank(), any_of(box(6, 8, 8, 26), box(20, 8, 22, 26), *ribs,
                                box(22, 15, 30, 18), box(4, 26, 24, 28)))


def bearing():
    # Outer and inner race with balls between them.
    balls = [disc(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 2.6)
             for a in [i * math.pi / 4 for i in range(8)]]
    return fill(blank(), any_of(ring(16, 16, 15, 13), ring(16, 16, 7, 5), *balls))


def iso():
    # A gauge: an arc of marks and a needle.
    marks = [lambda x, y, a=a: abs((x - 16) * math.sin(a) - (y - 20) * math.cos(a)) < 1.0
             and 10 <= math.hypot(x - 16, y - 20) <= 14 and (y - 20) * math.sin(a) <= 0.5
             for a in [math.pi * (1 + i / 6) for i in range(7)]]
    needle = lambda x, y: abs((x - 16) * 0.6 + (y - 20) * 0.8) < 1.0 and 0 <= x - 16 <= 9
    return fill(blank(), any_of(ring(16, 20, 15, 14), *marks, needle, disc(16, 20, 2.5)))


def unbalance():
    # A rotor disc with a heavy spot off its centre.
    return fill(blank(), any_of(ring(16, 16, 14, 12), disc(16, 16, 2), disc(22, 10, 4)))


def looseness():
    # A foot lifted off its base, a bolt between them.
    return fill(blank(), any_of(box(4, 24, 28, 27), box(8, 10, 24, 16), box(15, 4, 17, 24)))


def misalignment():
    # Two shafts meeting with an offset.
    return fill(blank(), any_of(box(2, 10, 15, 15), box(17, 17, 30, 22), box(14, 7, 16, 18),
                                box(16, 14, 18, 25)))


def other():
    # A question mark.
    return fill(blank(), any_of(lambda x, y: 6 <= math.hypot(x - 16, y - 11) <= 9 and
                                not (y > 11 and x < 16),
                                box(15, 18, 18, 23), disc(16.5, 27, 2)))


PICTURES = [("motor", motor), ("bearing", bearing), ("iso", iso), ("unbalance", unbalance),
            ("looseness", looseness), ("misalignment", misalignment), ("other", other)]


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
    target = os.path.join("data", "Bmp", "tevra")
    os.makedirs(target, exist_ok=True)
    for name, draw in PICTURES:
        write_bmp(os.path.join(target, name + ".bmp"), draw())


if __name__ == "__main__":
    main()
