#!/usr/bin/env python3
"""Draws the example pictures: a clock face (PNG, RGBA on a transparent
ground), a crescent moon (PGM, grey) and a sun (PPM, colour).

    python3 examples/make_examples.py [SIZE [DIR]]

writes clock.png, moon.pgm and sun.ppm into DIR (default examples), SIZE
pixels square (default 128). Only the standard library is used.
"""
import math
import struct
import sys
import zlib


def png(path, width, height, rgba):
    """Writes 8-bit RGBA pixels (a flat list of 4-tuples) as a PNG."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(rgba[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def clock(size):
    """A clock face: a dark blue dial with pale ticks and mid-blue hands (drawn
    blank in the dial's code, so they are seen), on a transparent ground."""
    c = (size - 1) / 2
    r = size * 0.49
    pixels = []
    face = (20, 40, 110, 255)
    ink = (110, 140, 210, 255)
    rim = (10, 20, 60, 255)
    tick_colour = (235, 240, 250, 255)
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            d = math.hypot(dx, dy)
            a = math.atan2(dx, -dy) % (2 * math.pi)
            p = (0, 0, 0, 0)
            if d <= r:
                p = face
            if r * 0.90 <= d <= r:
                p = rim
            tick = abs(((a / (2 * math.pi)) * 12 + 0.5) % 1 - 0.5)
            if r * 0.78 <= d <= r * 0.9 and tick < 0.03:
                p = tick_colour
            for angle, length, width in ((math.radians(300), 0.5, 0.05), (math.radians(60), 0.72, 0.035)):
                along = dx * math.sin(angle) - dy * math.cos(angle)
                across = abs(dx * math.cos(angle) + dy * math.sin(angle))
                if -r * 0.08 <= along <= r * length and across <= r * width:
                    p = ink
            if d <= r * 0.08:
                p = ink
            pixels.append(p)
    return pixels


def moon(size):
    """A crescent moon in shades of grey on white."""
    c = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d1 = math.hypot(x - c, y - c)
            d2 = math.hypot(x - c - size * 0.18, y - c + size * 0.08)
            v = 255
            if d1 < size * 0.42 and d2 > size * 0.36:
                v = int(20 + 140 * (x / size))
            row.append(v)
        rows.append(row)
    return rows


def sun(size):
    """A sun: an orange disc with rays, on pale sky."""
    c = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - c, y - c
            d = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            p = (225, 235, 250)
            ray = math.cos(a * 12) > 0.55
            if d < size * 0.27:
                p = (200, 80, 10)
            elif d < size * 0.47 and ray:
                p = (235, 150, 40)
            row.append(p)
        rows.append(row)
    return rows


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 128
    out = sys.argv[2] if len(sys.argv) > 2 else "examples"
    png(out + "/clock.png", size, size, clock(size))
    with open(out + "/moon.pgm", "wb") as f:
        f.write(b"P5\n# a crescent moon\n%d %d\n255\n" % (size, size))
        for row in moon(size):
            f.write(bytes(row))
    with open(out + "/sun.ppm", "w") as f:
        f.write("P3\n# a sun\n%d %d\n255\n" % (size, size))
        for row in sun(size):
            f.write(" ".join("%d %d %d" % p for p in row) + "\n")


if __name__ == "__main__":
    main()
