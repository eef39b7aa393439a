#!/usr/bin/env python3
"""Draws the hourglass picture of selfportrait.cpp as a text picture.

'#' is code, '.' is fill (the sand, which follows the clock), ' ' is blank.
Run it to regenerate pictures/hourglass.txt:  python3 pictures/make_hourglass.py
"""
import math
import sys

WIDTH = 69          # the plates; nothing is wider
KNOB = 21           # the knob on top: the include lines fit it
BULB_ROWS = 21      # rows of each bulb
BULB = 67           # widest row of a bulb
NECK = 7            # narrowest row, between the bulbs
WALL = 3            # glass wall, in cells, at each side of the sand
STREAM = 3          # the sand falling through the neck
SAND_FROM = 10      # the upper bulb's first row of sand
STREAM_ROWS = 12    # rows of the lower bulb the stream falls through
HEAP_ROWS = 4       # rows of the heap at the bottom
HEAP_STEP = 11      # how much wider each row of the heap is than the one above


def centred(cells):
    left = (WIDTH - len(cells)) // 2
    return " " * left + cells


def bulb_width(i):
    # i = 0 at the plate, BULB_ROWS - 1 at the neck: a rounded taper.
    t = i / (BULB_ROWS - 1)
    shape = math.cos(t * math.pi / 2) ** 0.8
    w = NECK + (BULB - NECK) * shape
    return int(round((w - 1) / 2)) * 2 + 1


def row(width, sand_from, sand_width):
    """A glass row `width` wide with sand `sand_width` wide centred in it."""
    cells = ["#"] * width
    if sand_width > 0:
        start = (width - sand_width) // 2
        for c in range(start, start + sand_width):
            cells[c] = "."
    return "".join(cells)


def main():
    lines = []
    lines.append(centred("#" * KNOB))
    lines.append(centred("#" * KNOB))
    lines.append(centred("#" * (WIDTH - 8)))
    lines.append("#" * WIDTH)
    lines.append("#" * WIDTH)
    # Upper bulb: the sand lies in its lower part, a funnel draining into the neck.
    for i in range(BULB_ROWS):
        w = bulb_width(i)
        sand = 0
        if i >= SAND_FROM:
            sand = w - 2 * WALL
        if i == BULB_ROWS - 1:
            sand = STREAM
        lines.append(centred(row(w, 0, max(sand, 0))))
    # Lower bulb: a thin stream falls from the neck, its last grains above a
    # heap at the bottom. The heap is low: sand among the program's code needs a
    # comment around it, which the program text carries twice.
    for i in range(BULB_ROWS):
        w = bulb_width(BULB_ROWS - 1 - i)
        sand = 0
        if i < STREAM_ROWS:
            sand = STREAM
        elif i >= BULB_ROWS - HEAP_ROWS:
            k = i - (BULB_ROWS - HEAP_ROWS) + 1
            sand = min(w - 2 * WALL, 4 + k * HEAP_STEP)
        lines.append(centred(row(w, 0, sand)))
    # The base: the top plate mirrored, on a rim as wide as its edge.
    lines.append(centred("#" * (WIDTH - 8)))
    lines.append("#" * WIDTH)
    lines.append("#" * WIDTH)
    lines.append(centred("#" * (WIDTH - 8)))
    text = "\n".join(line.rstrip() for line in lines) + "\n"
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
