#!/usr/bin/python3
"""Draws the balancer's fallback picture as a 24-bit BMP file.

No rotor artwork ships with the program, so the balancer's picture player finds only the
folder "none": data/Bmp/balancer/none/48x48/none.bmp, one neutral frame (a light grey
field with a grey border) that every setup and run state falls back to. Prepared picture
folders ("01" … "05" and below) can be added beside it. Run from the repository root;
standard library only (the BMP writer of make_battery_pictures.py).
"""

import os

from make_battery_pictures import write_bmp

SIZE = 48
FIELD = (235, 235, 235)
BORDER = (160, 160, 160)


def picture(size):
    return [[BORDER if x in (0, size - 1) or y in (0, size - 1) else FIELD for x in range(size)]
            for y in range(size)]


def main():
    target = os.path.join("data", "Bmp", "balancer", "none", "%dx%d" % (SIZE, SIZE))
    os.makedirs(target, exist_ok=True)
    write_bmp(os.path.join(target, "none.bmp"), picture(SIZE))


if __name__ == "__main__":
    main()
