#!/usr/bin/python3
"""Draws the pictures of the stethoscope and lubrication modules.

data/Bmp/stethoscope/stethoscope.bmp: the dial of the peak-level meters, a 24-bit BMP of
200 x 120 pixels: a light face with a scale arc from -50 to 50 (tick marks every 10, red
above 30). The needle's pivot lies 9 pixels below the picture, as the meter draws it.

data/Bmp/pomur/oiler_green1.svg, oiler_yellow1..5.svg, oiler_red1..5.svg: the oiler of the
lubrication window in a 4:3 frame, its body in the state's colour; the yellow and red
frames show a drop falling from the nozzle in five steps. The window asks for the ".emf"
names; the picture loader reads these ".svg" files in their place.
Run from the repository root; standard library only.
"""

import math
import os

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


def main():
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
