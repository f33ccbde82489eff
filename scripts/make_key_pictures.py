#!/usr/bin/python3
"""Draws the key pictures of the soft-key layout as 24-bit BMP files.

data/Bmp/keys gets the nine navigation pictures of the right-hand key column
("butEscape", "butUp", "butDown", "butLeft", "butRight", "butReturn", "butBackspace",
"butTab", "butHome"; 40 x 40 pixels, the arrows 24 x 24), the eight arrows of the key
pairs on the left and bottom panels ("Arrow_LU" ... "Arrow_BR"; 16 x 16) and the pictures of
the classic layout's side buttons ("up", "down", "left", "right" with the arrow in the
middle; "start" and "stop" with their mark in the strip that the caption leaves free, at the
screen-side edge: left for the right-hand column, right for the left-hand one; "empty-sel-l",
the selected face, a frame along the edges; 86 x 86, the buttons' size at the reference
resolution, stretched with them elsewhere): light symbols on
the colour RGB(150, 123, 21), which the key buttons draw as transparent. The program looks
for them in its picture directory when the skin has none. Run from the repository root;
standard library only.
"""

import math
import os

from make_battery_pictures import write_bmp

KEY = (150, 123, 21)
INK = (215, 215, 215)


def blank(size):
    return [[KEY] * size for _ in range(size)]


def fill_polygon(pixels, points):
    """Fills the polygon (pixel centres inside by the even-odd rule)."""
    size = len(pixels)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            inside = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                pixels[y][x] = INK


def line(pixels, a, b, width):
    """A stroke of the given width from a to b, with round ends."""
    size = len(pixels)
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            cx, cy = ax + t * dx, ay + t * dy
            if math.hypot(px - cx, py - cy) <= width / 2:
                pixels[y][x] = INK


def triangle(size, direction):
    """A filled triangle pointing up, down, left or right."""
    pixels = blank(size)
    m = size * 0.15
    far = size - m
    mid = size / 2
    points = {
        "up": [(m, far), (far, far), (mid, m)],
        "down": [(m, m), (far, m), (mid, far)],
        "left": [(far, m), (far, far), (m, mid)],
        "right": [(m, m), (m, far), (far, mid)],
    }[direction]
    fill_polygon(pixels, points)
    return pixels


def enter(size):
    """A return arrow: down on the right, then left to an arrowhead."""
    pixels = blank(size)
    s = size / 40
    line(pixels, (31 * s, 8 * s), (31 * s, 24 * s), 4 * s)
    line(pixels, (31 * s, 24 * s), (15 * s, 24 * s), 4 * s)
    fill_polygon(pixels, [(6 * s, 24 * s), (16 * s, 16 * s), (16 * s, 32 * s)])
    return pixels


def escape(size):
    """A cross."""
    pixels = blank(size)
    s = size / 40
    line(pixels, (11 * s, 11 * s), (29 * s, 29 * s), 4 * s)
    line(pixels, (29 * s, 11 * s), (11 * s, 29 * s), 4 * s)
    return pixels


def backspace(size):
    """A key cap pointing left with a cross in it."""
    pixels = blank(size)
    s = size / 40
    outline = [(5 * s, 20 * s), (14 * s, 10 * s), (35 * s, 10 * s), (35 * s, 30 * s),
               (14 * s, 30 * s)]
    for a, b in zip(outline, outline[1:] + outline[:1]):
        line(pixels, a, b, 3 * s)
    line(pixels, (19 * s, 15 * s), (29 * s, 25 * s), 3 * s)
    line(pixels, (29 * s, 15 * s), (19 * s, 25 * s), 3 * s)
    return pixels


def tab(size):
    """An arrow to the right against a bar."""
    pixels = blank(size)
    s = size / 40
    line(pixels, (6 * s, 20 * s), (24 * s, 20 * s), 4 * s)
    fill_polygon(pixels, [(30 * s, 20 * s), (21 * s, 12 * s), (21 * s, 28 * s)])
    line(pixels, (33 * s, 10 * s), (33 * s, 30 * s), 4 * s)
    return pixels


def home(size):
    """A house: a roof over a body with a door."""
    pixels = blank(size)
    s = size / 40
    fill_polygon(pixels, [(5 * s, 20 * s), (20 * s, 6 * s), (35 * s, 20 * s)])
    fill_polygon(pixels, [(10 * s, 19 * s), (30 * s, 19 * s), (30 * s, 34 * s), (23 * s, 34 * s),
                          (23 * s, 25 * s), (17 * s, 25 * s), (17 * s, 34 * s), (10 * s, 34 * s)])
    return pixels


CLASSIC = 86  # a side button of the classic layout at the reference resolution
STRIP = 11  # the room beside a classic button's caption for its picture


def arrow_button(direction):
    """A classic side button: the arrow, a third of the button, in its middle."""
    pixels = blank(CLASSIC)
    arrow = triangle(CLASSIC // 3, direction)
    offset = (CLASSIC - len(arrow)) // 2
    for y, row in enumerate(arrow):
        pixels[offset + y][offset:offset + len(row)] = row
    return pixels


def strip_mark(shape, at_right):
    """A classic side button with a small mark in its picture strip (at the left edge, or
    at the right one): a triangle pointing away from the edge, or a square."""
    pixels = blank(CLASSIC)
    x0 = CLASSIC - STRIP if at_right else 0
    mid = CLASSIC / 2
    if shape == "triangle":
        fill_polygon(pixels, [(x0 + 2, mid - 6), (x0 + 2, mid + 6), (x0 + STRIP - 1, mid)])
    else:
        fill_polygon(pixels, [(x0 + 1, mid - 4.5), (x0 + STRIP - 1.5, mid - 4.5),
                              (x0 + STRIP - 1.5, mid + 4.5), (x0 + 1, mid + 4.5)])
    return pixels


def selected_frame():
    """A classic side button's selected face: a frame along its edges, the inside free for
    its caption (also drawn at a soft key's size on the left panel)."""
    pixels = blank(CLASSIC)
    width = 4
    for y in range(CLASSIC):
        for x in range(CLASSIC):
            if min(x, y, CLASSIC - 1 - x, CLASSIC - 1 - y) < width:
                pixels[y][x] = INK
    return pixels


def main():
    target = os.path.join("data", "Bmp", "keys")
    os.makedirs(target, exist_ok=True)
    pictures = {
        "butEscape": escape(40),
        "butReturn": enter(40),
        "butBackspace": backspace(40),
        "butTab": tab(40),
        "butHome": home(40),
        "butUp": triangle(24, "up"),
        "butDown": triangle(24, "down"),
        "butLeft": triangle(24, "left"),
        "butRight": triangle(24, "right"),
    }
    for panel in ("L", "B"):
        for letter, direction in (("U", "up"), ("D", "down"), ("L", "left"), ("R", "right")):
            pictures["Arrow_" + panel + letter] = triangle(16, direction)
    for direction in ("up", "down", "left", "right"):
        pictures[direction] = arrow_button(direction)
    pictures["start"] = strip_mark("triangle", at_right=False)  # ENTER, right-hand column
    pictures["stop"] = strip_mark("square", at_right=True)  # ESC, left-hand column (mirrored on the right)
    pictures["empty-sel-l"] = selected_frame()  # the page key of the mode in force
    for name, pixels in pictures.items():
        write_bmp(os.path.join(target, name + ".bmp"), pixels)


if __name__ == "__main__":
    main()
