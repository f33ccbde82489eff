#!/usr/bin/python3
"""Draws the pictures of the stethoscope and lubrication modules.

data/Bmp/stethoscope/stethoscope.bmp: the dial of the peak-level meters, a 24-bit BMP of
200 x 120 pixels: a light face with a scale arc from -50 to 50 (tick marks every 10, red
above 30). The needle's pivot lies 9 pixels below the picture, as the meter draws it.

data/Bmp/pomur/oiler_green1.svg, oiler_yellow1..5.svg, oiler_red1..5.svg: the oiler of the
lubrication window in a 4:3 frame, its body in the state's colour; the yellow and red
frames show a drop falling from the nozzle in five steps. The window asks for the ".emf"
names; the picture loader reads these ".svg" files in their place.

data/Bmp/icons2/<module>.png and <module>Sel.png (100 x 100, the soft-key layout) and
data/Bmp/icons/<module>.png and <module>Sel.png (61 x 61, the classic layout): the launcher's
module pictures, one pictogram per module of the skin's icon names, grey on a transparent
ground, the selected one in the layout's highlight colour. RGBA PNG.

data/Bmp/icon_sel2.png (200 x 163, the soft-key layout) and data/Bmp/icon_sel.png (196 x 65,
the classic layout): the skin's frame of the launcher's selected icon, as large as the icon:
a rounded outline in the layout's highlight colour on a transparent ground, so that the
focused icon is told from the others by more than its lighter picture. The other icons have
no frame ("icon_nsel" is not drawn). RGBA PNG.
Run from the repository root; standard library only.
"""

import math
import os
import struct
import zlib

from make_battery_pictures import write_bmp

DIAL_W, DIAL_H = 200, 120


def dial():
    face = (235, 232, 220)
    rim = (90, 90, 90)
    ink = (20, 20, 20)
    red = (200, 30, 30)
    pixels = [[face] * DIAL_W for _ in range(DIAL_H)]
    for x in range(DIAL_W):
        for y in (0, 1, DIAL_H - 2, DIAL_H - 1):
            pixels[y][x] = rim
    for y in range(DIAL_H):
        for x in (0, 1, DIAL_W - 2, DIAL_W - 1):
            pixels[y][x] = rim
    cx, cy = DIAL_W / 2, DIAL_H + 9
    radius = DIAL_H * 9 / 10
    for step in range(0, 1001):
        deg = -50 + step / 10
        a = math.radians(90 - deg)
        for r in (radius - 1, radius):
            x = int(cx + math.cos(a) * r)
            y = int(cy - math.sin(a) * r)
            if 0 <= x < DIAL_W and 0 <= y < DIAL_H:
                pixels[y][x] = red if deg > 30 else ink
    for deg in range(-50, 51, 10):
        a = math.radians(90 - deg)
        for t in range(0, 9):
            r = radius - 2 - t
            x = int(cx + math.cos(a) * r)
            y = int(cy - math.sin(a) * r)
            if 0 <= x < DIAL_W and 0 <= y < DIAL_H:
                pixels[y][x] = red if deg > 30 else ink
    return pixels


def oiler(colour, drop):
    """An oiler body with a spout; drop 0 draws no drop, 1 .. 5 its fall."""
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90" viewBox="0 0 120 90">',
        '<ellipse cx="50" cy="58" rx="30" ry="22" fill="%s" stroke="#202020" stroke-width="3"/>'
        % colour,
        '<rect x="42" y="22" width="16" height="16" fill="%s" stroke="#202020" stroke-width="3"/>'
        % colour,
        '<polygon points="76,50 112,28 114,33 80,60" fill="#b0b0b0" stroke="#202020" '
        'stroke-width="2"/>',
        '<rect x="20" y="78" width="60" height="6" fill="#606060"/>',
    ]
    if drop > 0:
        y = 36 + drop * 9
        parts.append('<circle cx="113" cy="%d" r="4" fill="#3080e0"/>' % y)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


# --- Launcher pictures -------------------------------------------------------------------
# Each pictogram is a list of shapes in a 100 x 100 box: ("disc", cx, cy, r),
# ("ring", cx, cy, r, width), ("box", x0, y0, x1, y1), ("line", [(x, y), ...], width),
# ("poly", [(x, y), ...]).


def wave(x0, x1, y, amplitude, periods, decay=0.0, steps=60):
    points = []
    for i in range(steps + 1):
        t = i / steps
        a = amplitude * math.exp(-decay * t)
        points.append((x0 + (x1 - x0) * t, y - a * math.sin(2 * math.pi * periods * t)))
    return points


PICTOGRAMS = {
    "analyzer": [("line", [(12, 86), (88, 86)], 4)]
    + [("box", x, 86 - h, x + 7, 86) for x, h in ((16, 20), (28, 62), (40, 30), (52, 44),
                                                  (64, 16), (76, 26))],
    "route": [("line", [(16, 80), (36, 40), (62, 60), (84, 20)], 5)]
    + [("disc", x, y, 8) for x, y in ((16, 80), (36, 40), (62, 60), (84, 20))],
    "runup": [("line", [(12, 86), (88, 86)], 4), ("line", [(12, 86), (12, 12)], 4),
              ("line", [(x, 84 - 68 * ((x - 14) / 72) ** 2) for x in range(14, 87, 4)], 6)],
    "recorder": [("ring", 50, 50, 38, 7), ("disc", 50, 50, 20)],
    "balancer": [("ring", 50, 50, 36, 8), ("disc", 50, 50, 8), ("disc", 74, 26, 9)],
    "advbalancer": [("line", [(10, 50), (90, 50)], 5), ("box", 24, 20, 36, 80),
                    ("box", 64, 20, 76, 80), ("disc", 30, 16, 7), ("disc", 70, 84, 7)],
    "tevra": [("ring", 42, 42, 26, 8), ("line", [(60, 60), (86, 86)], 12)],
    "stethoscope": [("ring", 50, 30, 22, 6), ("line", [(50, 52), (50, 70)], 6),
                    ("ring", 50, 80, 10, 6)],
    "pomur": [("poly", [(50, 10), (72, 52), (72, 64), (50, 88), (28, 64), (28, 52)])],
    "octave": [("line", [(12, 86), (88, 86)], 4)]
    + [("box", 14 + 15 * i, 86 - h, 25 + 15 * i, 86) for i, h in enumerate((18, 34, 56, 40, 24))],
    "bumptest": [("line", wave(10, 90, 50, 36, 5, decay=3.5), 5), ("line", [(10, 14), (10, 86)], 4)],
    "zep": [("line", [(20, 36), (60, 36), (60, 80), (20, 80), (20, 36)], 5),
            ("line", [(20, 36), (40, 18), (80, 18), (60, 36)], 5),
            ("line", [(80, 18), (80, 62), (60, 80)], 5)],
    "ultrasound": [("disc", 18, 50, 8)]
    + [("line", [(18 + r * math.cos(a / 10), 50 + r * math.sin(a / 10)) for a in range(-8, 9)], 5)
       for r in (26, 46, 66)],
    "thermo": [("line", [(50, 14), (50, 62)], 14), ("disc", 50, 74, 16)],
    "camera": [("box", 12, 32, 88, 80), ("box", 34, 22, 58, 32), ("ring", 50, 56, 14, 6)],
    "galery": [("line", [(14, 24), (70, 24), (70, 70), (14, 70), (14, 24)], 5),
               ("line", [(30, 40), (86, 40), (86, 86), (30, 86), (30, 40)], 5)],
    "mcsa": [("ring", 38, 50, 26, 7), ("line", wave(56, 94, 50, 16, 2), 5)],
    "wavanimation": [("line", wave(8, 92, 40, 18, 2), 5), ("line", wave(8, 92, 70, 12, 2), 4)],
}


def inside(shape, x, y):
    kind = shape[0]
    if kind == "disc":
        _, cx, cy, r = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "ring":
        _, cx, cy, r, w = shape
        d = math.hypot(x - cx, y - cy)
        return r - w / 2 <= d <= r + w / 2
    if kind == "box":
        _, x0, y0, x1, y1 = shape
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "line":
        _, points, w = shape
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            if math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2:
                return True
        return False
    if kind == "poly":
        points = shape[1]
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    raise ValueError(kind)


def coverage(width, height, colour, covers):
    """RGBA rows in the colour, each pixel as opaque as the share of its 4 x 4 samples that
    covers(x, y) (in pixels) takes."""
    rows = []
    n = 4
    for py in range(height):
        row = bytearray()
        for px in range(width):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    hits += bool(covers(px + (sx + 0.5) / n, py + (sy + 0.5) / n))
            row += bytes(colour) + bytes([255 * hits // (n * n)])
        rows.append(bytes(row))
    return rows


def pictogram(shapes, size, colour):
    """RGBA rows: the shapes scaled from the 100-box to size."""
    return coverage(size, size, colour,
                    lambda x, y: any(inside(s, x * 100 / size, y * 100 / size) for s in shapes))


def write_png(path, rows):
    height = len(rows)
    width = len(rows[0]) // 4

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def launcher_pictures():
    # The soft-key layout's grey and highlight; the classic layout's white on blue.
    for folder, size, normal, selected in (("icons2", 100, (110, 110, 110), (72, 169, 197)),
                                           ("icons", 61, (200, 210, 230), (255, 255, 255))):
        target = os.path.join("data", "Bmp", folder)
        os.makedirs(target, exist_ok=True)
        for name, shapes in PICTOGRAMS.items():
            write_png(os.path.join(target, name + ".png"), pictogram(shapes, size, normal))
            write_png(os.path.join(target, name + "Sel.png"), pictogram(shapes, size, selected))


def in_rounded_box(x, y, x0, y0, x1, y1, r):
    dx = max(x0 + r - x, 0.0, x - (x1 - r))
    dy = max(y0 + r - y, 0.0, y - (y1 - r))
    return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r


def icon_frame(width, height, colour, thickness=3, radius=10):
    """RGBA rows: a rounded outline along the picture's edges."""
    outer = (0.5, 0.5, width - 0.5, height - 0.5, radius)
    inner = (0.5 + thickness, 0.5 + thickness, width - 0.5 - thickness,
             height - 0.5 - thickness, radius - thickness)
    return coverage(width, height, colour,
                    lambda x, y: in_rounded_box(x, y, *outer) and not in_rounded_box(x, y, *inner))


def launcher_frames():
    # The icon sizes of the layouts and their highlight colours, as the pictures have them.
    for name, (width, height), colour in (("icon_sel2", (200, 163), (72, 169, 197)),
                                          ("icon_sel", (196, 65), (255, 255, 255))):
        write_png(os.path.join("data", "Bmp", name + ".png"), icon_frame(width, height, colour))


def main():
    launcher_pictures()
    launcher_frames()
    target = os.path.join("data", "Bmp", "stethoscope")
    os.makedirs(target, exist_ok=True)
    write_bmp(os.path.join(target, "stethoscope.bmp"), dial())
    target = os.path.join("data", "Bmp", "pomur")
    os.makedirs(target, exist_ok=True)
    with open(os.path.join(target, "oiler_green1.svg"), "w") as f:
        f.write(oiler("#30b030", 0))
    for name, colour in (("yellow", "#e0c020"), ("red", "#d03020")):
        for i in range(1, 6):
            with open(os.path.join(target, "oiler_%s%d.svg" % (name, i)), "w") as f:
                f.write(oiler(colour, i))


if __name__ == "__main__":
    main()
