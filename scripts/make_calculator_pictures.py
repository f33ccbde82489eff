#!/usr/bin/python3
"""Draws the pictures of the calculator's bearing, gearbox and belt pages as PNG files.

data/Bmp/bearing.png (240 x 380): a ball bearing seen from the front, its balls on the
dash-dotted pitch circle with the pitch diameter "Pd" and a ball marked "Nb"; below it one
ball between the races, with the ball diameter "Bd" and the contact angle "φ" between the
contact line and the bearing's radial line. The symbols are those of the page's rows.

data/Bmp/gearbox.png (480 x 180): a gear pair in mesh, the driving wheel "z1" and the
driven wheel "z2", each with its turning arrow.

data/Bmp/belt.png (400 x 320): an open belt drive: the driving sheave on the left, the
larger driven sheave on the right, the belt around both with its running arrow, the sheave
diameters and the centre distance as dimension lines.

The pages show the pictures scaled into their boxes with the aspect kept. Each picture is
drawn three times larger and averaged down, which smooths its edges. Run from the
repository root; standard library only.
"""

import math
import os
import struct
import zlib

SCALE = 3
PAPER = (255, 255, 255)
INK = (40, 40, 48)
STEEL = (178, 188, 204)
STEEL_DARK = (120, 132, 150)
BALL = (206, 214, 226)
BELT = (60, 60, 66)
MARK = (30, 90, 170)


class Canvas:
    """An RGB picture drawn at SCALE times its size; coordinates are in final pixels."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.w = width * SCALE
        self.h = height * SCALE
        self.rows = [[PAPER] * self.w for _ in range(self.h)]

    def fill(self, colour, inside, box):
        """Paints every sample in box (x0, y0, x1, y1, final pixels) for which inside(x, y)."""
        x0, y0, x1, y1 = box
        sx0 = max(0, int(math.floor(x0 * SCALE)))
        sy0 = max(0, int(math.floor(y0 * SCALE)))
        sx1 = min(self.w, int(math.ceil(x1 * SCALE)) + 1)
        sy1 = min(self.h, int(math.ceil(y1 * SCALE)) + 1)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SCALE
            row = self.rows[sy]
            for sx in range(sx0, sx1):
                if inside((sx + 0.5) / SCALE, y):
                    row[sx] = colour

    def disc(self, cx, cy, r, colour):
        rr = r * r
        self.fill(colour, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rr,
                  (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour):
        lo, hi = (r - width / 2) ** 2, (r + width / 2) ** 2
        self.fill(colour, lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi,
                  (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(colour, lambda x, y: True, (x0, y0, x1, y1))

    def line(self, ax, ay, bx, by, width, colour):
        """A straight stroke with round ends."""
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        half2 = (width / 2) ** 2

        def inside(x, y):
            t = 0.0 if length2 == 0 else ((x - ax) * dx + (y - ay) * dy) / length2
            t = min(1.0, max(0.0, t))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= half2

        pad = width
        self.fill(colour, inside,
                  (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def polyline(self, points, width, colour):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            self.line(ax, ay, bx, by, width, colour)

    def dashed(self, ax, ay, bx, by, width, colour, dash=(10, 4, 2, 4)):
        """A dash-dotted centre line: the pattern's lengths alternate drawn and left out."""
        length = math.hypot(bx - ax, by - ay)
        ux, uy = (bx - ax) / length, (by - ay) / length
        pos, i = 0.0, 0
        while pos < length:
            end = min(length, pos + dash[i % len(dash)])
            if i % 2 == 0:
                self.line(ax + ux * pos, ay + uy * pos, ax + ux * end, ay + uy * end, width,
                          colour)
            pos, i = end, i + 1

    def arc(self, cx, cy, r, start, end, width, colour, steps=48):
        """An arc from angle start to end (degrees, counter-clockwise, y upwards)."""
        self.polyline(arc_points(cx, cy, r, r, start, end, steps), width, colour)

    def dashed_circle(self, cx, cy, r, width, colour, dash=(10, 4, 2, 4)):
        circumference = 2 * math.pi * r
        pos, i = 0.0, 0
        while pos < circumference:
            end = min(circumference, pos + dash[i % len(dash)])
            if i % 2 == 0:
                self.arc(cx, cy, r, math.degrees(pos / r), math.degrees(end / r), width, colour,
                         4)
            pos, i = end, i + 1

    def arrow_head(self, tip_x, tip_y, angle, size, colour):
        """A filled arrow head pointing in the direction angle (degrees, y upwards)."""
        a = math.radians(angle)
        ux, uy = math.cos(a), -math.sin(a)
        bx, by = tip_x - ux * size, tip_y - uy * size
        px, py = -uy * size * 0.4, ux * size * 0.4
        self.polygon([(tip_x, tip_y), (bx + px, by + py), (bx - px, by - py)], colour)

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    result = not result
            return result

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(colour, inside, (min(xs), min(ys), max(xs), max(ys)))

    def dimension(self, ax, ay, bx, by, colour, width=1.6, head=9):
        """A dimension line with an arrow head at each end."""
        angle = math.degrees(math.atan2(-(by - ay), bx - ax))
        self.line(ax, ay, bx, by, width, colour)
        self.arrow_head(bx, by, angle, head, colour)
        self.arrow_head(ax, ay, angle + 180, head, colour)

    def text(self, s, x, y, size, colour, width=None):
        """Stroke letters of height size, the first one's top-left corner at (x, y)."""
        width = width or size * 0.13
        for ch in s:
            strokes, advance = GLYPHS[ch]
            for stroke in strokes:
                self.polyline([(x + px * size, y + py * size) for px, py in stroke], width,
                              colour)
            x += advance * size

    def png(self):
        """The picture averaged down to its final size, as PNG bytes."""
        raw = bytearray()
        n = SCALE * SCALE
        for y in range(self.height):
            raw.append(0)  # no filter
            rows = self.rows[y * SCALE:(y + 1) * SCALE]
            for x in range(self.width):
                r = g = b = 0
                for row in rows:
                    for c in row[x * SCALE:(x + 1) * SCALE]:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                raw += bytes(((r + n // 2) // n, (g + n // 2) // n, (b + n // 2) // n))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def arc_points(cx, cy, rx, ry, start, end, steps):
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return points


def bowl(x0, top, bottom, reach):
    """A right-hand bowl from (x0, top) round to (x0, bottom), reaching reach to the right."""
    r = (bottom - top) / 2
    straight = max(0.0, reach - r)
    return ([(x0, top), (x0 + straight, top)] +
            arc_points(x0 + straight, top + r, r, r, 90, -90, 12) + [(x0, bottom)])


def oval(cx, cy, rx, ry):
    return arc_points(cx, cy, rx, ry, 0, 360, 24)


# Letters in a box one unit high (top 0, baseline 1): strokes and the advance to the next.
GLYPHS = {
    "B": ([[(0, 0), (0, 1)], bowl(0, 0, 0.48, 0.42), bowl(0, 0.48, 1, 0.5)], 0.72),
    "P": ([[(0, 0), (0, 1)], bowl(0, 0, 0.52, 0.46)], 0.68),
    "N": ([[(0, 1), (0, 0), (0.58, 1), (0.58, 0)]], 0.84),
    "b": ([[(0, 0), (0, 1)], oval(0.24, 0.7, 0.24, 0.3)], 0.64),
    "d": ([[(0.48, 0), (0.48, 1)], oval(0.24, 0.7, 0.24, 0.3)], 0.7),
    "z": ([[(0, 0.4), (0.44, 0.4), (0, 1), (0.44, 1)]], 0.62),
    "1": ([[(0.06, 0.2), (0.26, 0), (0.26, 1)]], 0.5),
    "2": ([arc_points(0.24, 0.26, 0.24, 0.26, 160, -30, 12) + [(0, 1), (0.5, 1)]], 0.68),
    "φ": ([oval(0.3, 0.62, 0.3, 0.3), [(0.3, 0.12), (0.3, 1.2)]], 0.74),
}


def bearing():
    c = Canvas(240, 380)
    cx, cy = 120, 104
    pitch, ball = 64, 13.5
    # Outer ring, inner ring and the bore.
    c.disc(cx, cy, 96, INK)
    c.disc(cx, cy, 93.5, STEEL)
    c.disc(cx, cy, 79, INK)
    c.disc(cx, cy, 77.5, PAPER)
    c.disc(cx, cy, 51, INK)
    c.disc(cx, cy, 49.5, STEEL)
    c.disc(cx, cy, 35, INK)
    c.disc(cx, cy, 33.5, PAPER)
    # Nine balls on the pitch circle, one of them at the left and marked.
    for i in range(9):
        a = math.pi + i * 2 * math.pi / 9
        bx, by = cx + pitch * math.cos(a), cy - pitch * math.sin(a)
        c.disc(bx, by, ball + 1.2, INK)
        c.disc(bx, by, ball, BALL)
    c.dashed_circle(cx, cy, pitch, 1.2, MARK)
    # The pitch diameter: extension lines from the pitch circle down to its dimension line.
    y = 222
    for x in (cx - pitch, cx + pitch):
        c.line(x, cy + 6, x, y + 6, 1.2, MARK)
    c.dimension(cx - pitch, y, cx + pitch, y, MARK)
    c.text("Pd", cx - 14, y + 6, 18, MARK)
    # The marked ball: a leader to "Nb" at the top left.
    c.line(cx - pitch - 8, cy - 8, 22, 34, 1.4, MARK)
    c.text("Nb", 8, 12, 18, MARK)

    # One ball between the races, the contact line at 20 degrees from the radial line.
    bx, by, r = 150, 320, 27
    c.rect(98, 276, 206, 291, INK)
    c.rect(98, 278, 206, 289.5, STEEL)
    c.rect(98, 349, 206, 364, INK)
    c.rect(98, 350.5, 206, 362, STEEL)
    c.disc(bx, by, r + 1.5, INK)
    c.disc(bx, by, r, BALL)
    # The ball diameter at the left of the races.
    for yy in (by - r, by + r):
        c.line(70, yy, bx, yy, 1.0, MARK)
    c.dimension(78, by - r, 78, by + r, MARK, head=8)
    c.text("Bd", 30, by - 9, 18, MARK)
    # The radial line (dash-dotted) and the contact line reach above the outer race, where
    # the angle between them is marked.
    c.dashed(bx, by - 70, bx, by + 58, 1.2, MARK)
    phi = math.radians(20)
    dx, dy = math.sin(phi) * 70, math.cos(phi) * 70
    c.line(bx - dx * 0.8, by + dy * 0.8, bx + dx, by - dy, 1.8, MARK)
    c.arc(bx, by, 60, 90, 70, 1.6, MARK, 12)
    c.text("φ", bx + 26, by - 88, 18, MARK)
    return c


def gear_radius(angle, pitch, module, teeth, phase):
    """The outline of a spur gear in polar form: trapezoid teeth around the pitch circle."""
    p = (angle * teeth / (2 * math.pi) + phase) % 1.0
    d = min(p, 1.0 - p)  # distance from a tooth's middle, in pitches
    top, root = pitch + module, pitch - 1.25 * module
    if d < 0.12:
        return top
    if d < 0.28:
        return top - (top - root) * (d - 0.12) / 0.16
    return root


def gear(c, cx, cy, module, teeth, phase):
    pitch = module * teeth / 2
    outer = pitch + module

    def within(x, y, inset):
        r = math.hypot(x - cx, y - cy)
        return r <= gear_radius(math.atan2(cy - y, x - cx), pitch, module, teeth, phase) - inset

    box = (cx - outer, cy - outer, cx + outer, cy + outer)
    c.fill(INK, lambda x, y: within(x, y, 0), box)
    c.fill(STEEL, lambda x, y: within(x, y, 1.6), box)
    c.ring(cx, cy, pitch - 1.25 * module - 6, 1.0, STEEL_DARK)
    c.disc(cx, cy, pitch * 0.34, STEEL_DARK)
    c.disc(cx, cy, pitch * 0.3, STEEL)
    c.disc(cx, cy, pitch * 0.14, INK)
    return outer


def turning_arrow(c, cx, cy, r, start, end):
    """An arc with its head at end (degrees, counter-clockwise positive)."""
    c.arc(cx, cy, r, start, end, 2.2, MARK, 24)
    a = math.radians(end)
    tip_x, tip_y = cx + r * math.cos(a), cy - r * math.sin(a)
    heading = end + (90 if end > start else -90)
    c.arrow_head(tip_x, tip_y, heading, 11, MARK)


def gearbox():
    c = Canvas(480, 180)
    module, z1, z2 = 7, 12, 20
    cy = 92
    x1 = 172
    x2 = x1 + module * (z1 + z2) / 2
    # The driving wheel's tooth faces angle 0 (the mesh point), the driven wheel's gap faces
    # angle 180 there.
    o1 = gear(c, x1, cy, module, z1, 0.0)
    o2 = gear(c, x2, cy, module, z2, 0.5)
    # The driving wheel turns clockwise, the driven one counter-clockwise.
    turning_arrow(c, x1, cy, o1 + 10, 160, 110)
    turning_arrow(c, x2, cy, o2 + 10, 20, 70)
    c.text("z1", x1 - o1 - 60, 18, 22, MARK)
    c.text("z2", x2 + o2 + 22, 18, 22, MARK)
    return c


def uneven_capsule(x, y, ax, ay, ra, bx, by, rb):
    """Signed distance from (x, y) to the hull of the circles (a, ra) and (b, rb)."""
    h = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / h, (by - ay) / h
    # Coordinates along the centre line (v) and across it (u, folded to one side).
    px, py = x - ax, y - ay
    v = px * ux + py * uy
    u = abs(-px * uy + py * ux)
    s = (ra - rb) / h
    k = math.sqrt(1 - s * s)
    along = -s * u + k * v
    if along < 0:
        return math.hypot(u, v) - ra
    if along > k * h:
        return math.hypot(u, v - h) - rb
    return u * k + v * s - ra


def sheave(c, cx, cy, r):
    c.disc(cx, cy, r + 1.5, INK)
    c.disc(cx, cy, r, STEEL)
    c.ring(cx, cy, r - 6, 1.4, STEEL_DARK)
    for i in range(5):
        a = math.radians(90 + i * 72)
        c.line(cx + math.cos(a) * r * 0.3, cy - math.sin(a) * r * 0.3,
               cx + math.cos(a) * (r - 8), cy - math.sin(a) * (r - 8), r * 0.12, STEEL_DARK)
    c.disc(cx, cy, r * 0.3, STEEL_DARK)
    c.disc(cx, cy, r * 0.12, INK)


def belt():
    c = Canvas(400, 320)
    ax, ay, ra = 106, 126, 44
    bx, by, rb = 286, 126, 80
    thickness = 9
    band = lambda x, y: 0.5 <= uneven_capsule(x, y, ax, ay, ra, bx, by, rb) <= thickness
    c.fill(BELT, band, (ax - ra - 12, by - rb - 12, bx + rb + 12, by + rb + 12))
    sheave(c, ax, ay, ra)
    sheave(c, bx, by, rb)
    # The belt runs from the driving sheave's top to the driven one's: an arrow on the upper
    # span, just outside the belt.
    s = (ra - rb) / (bx - ax)
    k = math.sqrt(1 - s * s)
    # Points where the upper span leaves the circles (normal (s, -k) in screen coordinates).
    t1 = (ax + s * (ra + thickness + 8), ay - k * (ra + thickness + 8))
    t2 = (bx + s * (rb + thickness + 8), by - k * (rb + thickness + 8))
    mx0 = t1[0] + (t2[0] - t1[0]) * 0.3
    my0 = t1[1] + (t2[1] - t1[1]) * 0.3
    mx1 = t1[0] + (t2[0] - t1[0]) * 0.7
    my1 = t1[1] + (t2[1] - t1[1]) * 0.7
    c.line(mx0, my0, mx1, my1, 2.2, MARK)
    c.arrow_head(mx1 + (mx1 - mx0) * 0.12, my1 + (my1 - my0) * 0.12,
                 math.degrees(math.atan2(-(my1 - my0), mx1 - mx0)), 12, MARK)
    # The sheave diameters, across each sheave.
    c.dimension(ax, ay - ra + 2, ax, ay + ra - 2, MARK, head=8)
    c.dimension(bx, by - rb + 2, bx, by + rb - 2, MARK, head=9)
    # The centre distance below the drive, with the centre line through both sheaves.
    c.dashed(ax - ra - 16, ay, bx + rb + 16, by, 1.2, MARK)
    y = 272
    for x in (ax, bx):
        c.line(x, ay + 8, x, y + 8, 1.2, MARK)
    c.dimension(ax, y, bx, y, MARK)
    return c


def main():
    target = os.path.join("data", "Bmp")
    os.makedirs(target, exist_ok=True)
    for name, draw in (("bearing.png", bearing), ("gearbox.png", gearbox), ("belt.png", belt)):
        with open(os.path.join(target, name), "wb") as f:
            f.write(draw().png())


if __name__ == "__main__":
    main()
