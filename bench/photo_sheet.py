#!/usr/bin/python3
"""Draws photos beside the programs builders made of them, as a viewer takes them in at a glance.

Each row is one picture: the picture in grey, then for each builder its program's cells (blank
is paper, code and fill both ink, as a terminal shows them from a step away) and the same
blurred to a few cells, all shrunk to one height. The builder's line of --verbose (width, how
it held, likeness) is printed for each. Use it to compare two builders' drawings of photos.

usage: bench/photo_sheet.py --out SHEET.png [--height H] [--time T]
                            --portrait NAME=PATH [--portrait NAME=PATH ...] PICTURE...
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageFilter


# The ink's grey on white paper, and the gap between the sheet's images.
INK, GAP = 60, 6


def cells_image(program):
    """The program's cells, a pixel across and two down for each (a cell twice as tall as wide)."""
    lines = program.split('\n')
    while lines and not lines[-1]:
        lines.pop()
    width = max((len(line) for line in lines), default=1)
    image = Image.new('L', (max(1, width), max(1, 2 * len(lines))), 255)
    pixels = image.load()
    for y, line in enumerate(lines):
        for x, character in enumerate(line):
            if character != ' ':
                pixels[x, 2 * y] = pixels[x, 2 * y + 1] = INK
    return image


def to_height(image, height, resample):
    """The image scaled to the height, keeping its shape."""
    return image.resize((max(1, round(image.width * height / image.height)), height), resample)


def built(portrait, picture, clock, scratch):
    """The program the builder makes of the picture, and its --verbose line; None when refused."""
    out = os.path.join(scratch, 'program.cpp')
    run = subprocess.run([portrait, picture, '--time', str(clock), '--verbose', '-o', out],
                         capture_output=True, text=True, check=False)
    said = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else ''
    if run.returncode != 0:
        return None, said
    with open(out, encoding='utf-8', errors='replace') as program:
        return program.read(), said


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--out', required=True)
    parser.add_argument('--height', type=int, default=120)
    parser.add_argument('--time', type=int, default=0)
    parser.add_argument('--portrait', action='append', required=True, metavar='NAME=PATH')
    parser.add_argument('pictures', nargs='+')
    args = parser.parse_args()
    builders = []
    for given in args.portrait:
        name, _, path = given.partition('=')
        if not path:
            sys.exit('photo_sheet.py: --portrait %s: give NAME=PATH, for instance before=build/portrait'
                     % given)
        builders.append((name, path))
    rows = []
    with tempfile.TemporaryDirectory() as scratch:
        for picture in args.pictures:
            shown = [to_height(Image.open(picture).convert('L'), args.height, Image.LANCZOS)]
            for name, path in builders:
                program, said = built(path, picture, args.time, scratch)
                print('%s %s: %s' % (name, os.path.basename(picture), said))
                if program is None:
                    blank = Image.new('L', (args.height, args.height), 128)
                    shown += [blank, blank]
                    continue
                cells = to_height(cells_image(program), args.height, Image.BOX)
                shown += [cells, cells.filter(ImageFilter.GaussianBlur(args.height / 50))]
            row = Image.new('L', (sum(i.width + GAP for i in shown), args.height), 200)
            x = 0
            for image in shown:
                row.paste(image, (x, 0))
                x += image.width + GAP
            rows.append(row)
    sheet = Image.new('L', (max(r.width for r in rows), sum(r.height + GAP for r in rows)), 200)
    y = 0
    for row in rows:
        sheet.paste(row, (0, y))
        y += row.height + GAP
    sheet.save(args.out)


if __name__ == '__main__':
    main()
