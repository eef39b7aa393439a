#!/usr/bin/env python3
"""Writes the images the builder benchmark times: the example clock face drawn
at 512x512, the same face at 4096x4096 (each pixel of the 512 one repeated
8x8, so the big file takes seconds, not minutes, to make), and a photo-like
6000x4000 JPEG of the face on a white ground with grain (made with libvips'
command-line tools).

    python3 bench/make_bench_images.py DIR
"""
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "examples"))
import make_examples  # noqa: E402


def write_png(path, width, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    small = 512
    pixels = make_examples.clock(small)
    rows = [b"".join(bytes(p) for p in pixels[y * small:(y + 1) * small]) for y in range(small)]
    write_png(os.path.join(out, "clock-512.png"), small, rows)
    big_rows = []
    for row in rows:
        wide = b"".join(row[i:i + 4] * 8 for i in range(0, len(row), 4))
        big_rows.extend([wide] * 8)
    write_png(os.path.join(out, "clock-4096.png"), small * 8, big_rows)
    write_photo(os.path.join(out, "clock-512.png"), out, os.path.join(out, "photo-6000x4000.jpg"))


def write_photo(face, scratch, path):
    def vips(*args):
        subprocess.run(["vips", *args], check=True)

    step = lambda name: os.path.join(scratch, name + ".v")  # noqa: E731
    vips("resize", face, step("face"), "7.8125")  # 4000x4000
    vips("flatten", step("face"), step("flat"), "--background", "255")
    vips("embed", step("flat"), step("wide"), "1000", "0", "6000", "4000", "--extend", "white")
    vips("gaussnoise", step("grain"), "6000", "4000", "--mean", "0", "--sigma", "12")
    vips("add", step("wide"), step("grain"), step("photo"))
    vips("cast", step("photo"), step("bytes"), "uchar")
    vips("jpegsave", step("bytes"), path, "--Q", "85")
    for name in ("face", "flat", "wide", "grain", "photo", "bytes"):
        os.remove(step(name))


if __name__ == "__main__":
    main()
