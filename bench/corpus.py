#!/usr/bin/python3
"""Builds a program from every picture of the corpus with default options and shows the results.

The corpus is pictures nobody on the team drew, from Debian packages: bench/corpus.list names
each one's package, path and licence, and for a logo or banner the word it shows. The script
installs the tools it needs (with apt-get, on Debian), takes each picture from its installed
package or, where the package is not installed, out of the package fetched with `apt-get
download` into DEBS (no root needed, no dependencies pulled in), copies the pictures into
OUT/pictures, runs `portrait PICTURE -o OUT.cpp` on each, and writes

  OUT/corpus.md          the distribution of time (on one core) and peak memory, and a table:
                         built or not and why, width, rows, code/fill/blank cells, likeness
                         (from --verbose), with --baseline the likeness of an earlier run and
                         the change (where the earlier run kept its programs, both runs'
                         programs scored from what they print with today's measure, by
                         likeness_of beside the builder), for a picture with a word what
                         tesseract reads in the program and whether that gives the word back,
                         time and peak memory, and vipsthumbnail's time on the same file
  OUT/corpus.json        the same results, machine-readable (what --baseline reads back)
  OUT/contact-sheet.png  each picture beside the program it became, as `portrait --render`
                         draws it
  OUT/ocr/NAME.png       the page tesseract read for each picture with a word (it also reads
                         the page in negative and smoothed, and its bands of ink apart one at
                         a time: see page_views and ink_bands)

usage: bench/corpus.py [--portrait build/portrait] [--out build/corpus] [--only NAME...]
                       [--baseline OLD_OUT [--likeness-of PATH] [--jobs N]]
                       [--gallery NAME... [--gallery-png PATH]] [--debs DIR] [--no-install]
"""
import argparse
import concurrent.futures
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
# What the script itself needs, beside the corpus's own packages.
TOOLS = ["python3-pil", "fonts-dejavu-core", "imagemagick", "librsvg2-bin", "time",
         "tesseract-ocr", "tesseract-ocr-eng"]


def read_list(path):
    """One dict for each line of the list (name, package, source, licence, and the word a
    trailing `word=WORD` field names, or None), # starting a comment."""
    entries = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [f.strip() for f in line.split("\t")]
            extra = fields[4:]
            if len(fields) < 4 or any(not e.startswith("word=") or len(e) == 5 for e in extra) \
                    or len(extra) > 1:
                sys.exit(f"{path}:{number}: want NAME<TAB>PACKAGE<TAB>PATH<TAB>LICENCE"
                         "[<TAB>word=WORD]")
            entries.append({"name": fields[0], "package": fields[1], "source": fields[2],
                            "licence": fields[3],
                            "word": extra[0][len("word="):] if extra else None})
    return entries


def install(packages):
    missing = [p for p in sorted(set(packages))
               if subprocess.run(["dpkg", "-s", p], capture_output=True).returncode != 0]
    if not missing:
        return
    if shutil.which("apt-get") is None:
        sys.exit("missing packages and no apt-get: " + " ".join(missing))
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update"], check=True)
    subprocess.run(sudo + ["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y",
                           "--no-install-recommends"] + missing, check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def fetch_missing(entries, debs):
    """{source: where it is} for the pictures of packages that are not installed: each such
    package is downloaded once with apt-get and only the listed files are taken out of it (with
    dpkg-deb and tar) into debs/PACKAGE/, where later runs find them."""
    wanted = {}
    for e in entries:
        if ":" not in e["source"].split("/")[0] and not os.path.exists(e["source"]):
            wanted.setdefault(e["package"], []).append(e["source"])
    found = {}
    for package, sources in sorted(wanted.items()):
        root = os.path.join(debs, package)
        inside = {s: os.path.join(root, s.lstrip("/")) for s in sources}
        missing = [s for s, path in inside.items() if not os.path.exists(path)]
        if missing:
            os.makedirs(root, exist_ok=True)
            for old in [d for d in os.listdir(debs) if d.endswith(".deb")]:
                os.unlink(os.path.join(debs, old))
            fetched = subprocess.run(["apt-get", "download", package], cwd=debs,
                                     capture_output=True, text=True)
            deb = [d for d in os.listdir(debs) if d.startswith(package + "_") and d.endswith(".deb")]
            if fetched.returncode != 0 or not deb:
                why = (fetched.stderr.strip().splitlines() or ["no .deb came"])[-1]
                sys.exit(f"{package}: not installed and `apt-get download {package}` failed "
                         f"({why}); install it or check its name in the list")
            deb = os.path.join(debs, deb[0])
            tar = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", deb], stdout=subprocess.PIPE)
            taken = subprocess.run(["tar", "-x", "-C", root] + ["." + s for s in missing],
                                   stdin=tar.stdout, capture_output=True, text=True)
            tar.stdout.close()
            tar.wait()
            os.unlink(deb)
            if taken.returncode != 0:
                sys.exit(f"{package}: lacks some of " + " ".join(missing)
                         + "; fix their lines in the list")
        found.update(inside)
    return found


def make_text_picture(source, target):
    """A text picture from a package's text: figlet's banner of the word it names."""
    kind, _, rest = source.partition(":")
    if kind == "figlet":
        font, _, word = rest.partition(":")
        text = subprocess.run(["figlet", "-f", font, word], capture_output=True, text=True,
                              check=True).stdout
        with open(target, "w") as f:
            f.write(text)
        return True
    return False


# Every timed command runs on one core, as the goals are set, and the fastest of RUNS counts:
# the last core, which the kernel's interrupt handling leaves quieter than the first.
ONE_CORE = ["taskset", "-c", str(os.cpu_count() - 1)] if shutil.which("taskset") else []
RUNS = 3


def timed(command):
    """(the last run, the fastest of RUNS runs in seconds), each run on one core under GNU time."""
    best = None
    for _ in range(RUNS):
        start = time.monotonic()
        run = subprocess.run(ONE_CORE + ["/usr/bin/time", "-f", "@@ %M"] + command,
                             capture_output=True, text=True)
        seconds = time.monotonic() - start
        best = seconds if best is None else min(best, seconds)
    return run, best


def run_portrait(portrait, picture, output, clock):
    """(exit status, stderr, seconds, peak KB) of one run."""
    run, seconds = timed([portrait, picture, "-o", output, "--time", str(clock), "--verbose"])
    lines = run.stderr.splitlines()
    peak = 0
    if lines and lines[-1].startswith("@@ "):
        peak = int(lines[-1].split()[1])
        lines = lines[:-1]
    lines = [l for l in lines if not l.startswith("Command exited")]
    # --verbose's line ends in the likeness; a builder without it leaves the column empty.
    likeness = None
    if lines and ", likeness " in lines[-1]:
        likeness = float(lines[-1].rsplit(" ", 1)[1])
        lines = lines[:-1]
    return run.returncode, "\n".join(lines), seconds, peak, likeness


def decode_seconds(picture, kind):
    """The fastest time libvips' own vipsthumbnail takes to decode and shrink the picture, the
    peer the builder's time is held against; None for text pictures or without the tool."""
    if kind == "txt" or shutil.which("vipsthumbnail") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        run, seconds = timed(["vipsthumbnail", picture, "-s", "640",
                              "-o", os.path.join(scratch, "t.png")])
    return seconds if run.returncode == 0 else None


def percentile(values, share):
    """The value below which `share` of the sorted values lie (nearest rank)."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(share * len(ordered) + 0.5)) - 1))]


def distribution(results):
    """One line on the builder's time and memory over the pictures that built."""
    seconds = [r["seconds"] for r in results if r["built"]]
    peaks = [r["peak"] / 1024 for r in results if r["built"]]
    if not seconds:
        return "nothing built"
    slowest = max((r for r in results if r["built"]), key=lambda r: r["seconds"])
    alike = [r["likeness"] for r in results if r["built"] and r.get("likeness") is not None]
    return (f"time on one core, fastest of {RUNS}: median {percentile(seconds, 0.5) * 1000:.0f} ms, "
            f"90th percentile {percentile(seconds, 0.9) * 1000:.0f} ms, slowest "
            f"{slowest['seconds'] * 1000:.0f} ms ({slowest['name']}"
            + (f", vipsthumbnail {slowest['decode'] * 1000:.0f} ms" if slowest["decode"] else "")
            + f"); peak memory median {percentile(peaks, 0.5):.0f} MB, largest {max(peaks):.0f} MB"
            + (f"; likeness median {percentile(alike, 0.5):.2f}" if alike else ""))


def fill_positions(first, second):
    """Positions of the fill: where two prints at different clock values differ."""
    return {i for i, (a, b) in enumerate(zip(first, second)) if a != b}


def cells(text, fill):
    code = fills = blank = 0
    for i, c in enumerate(text):
        if c == "\n":
            continue
        if i in fill:
            fills += 1
        elif c == " ":
            blank += 1
        else:
            code += 1
    return code, fills, blank


def thumbnail(path, kind, height):
    """The picture as a viewer sees it, `height` pixels tall, on white."""
    from PIL import Image, ImageDraw, ImageFont
    if kind == "txt":
        with open(path) as f:
            lines = f.read().rstrip("\n").split("\n")
        font = ImageFont.truetype(FONT, 12)
        w = max(1, max(len(l) for l in lines)) * 7 + 8
        im = Image.new("RGB", (w, len(lines) * 14 + 8), "white")
        d = ImageDraw.Draw(im)
        for r, l in enumerate(lines):
            d.text((4, 4 + r * 14), l, fill="black", font=font)
    else:
        views = os.path.join(os.path.dirname(os.path.dirname(path)), "views")
        os.makedirs(views, exist_ok=True)
        png = os.path.join(views, os.path.basename(path) + ".png")
        if not os.path.exists(png) and kind == "svg":
            # ImageMagick's own SVG renderer draws gradients black; librsvg, which the builder
            # reads SVG with too, draws them as they are.
            subprocess.run(["rsvg-convert", "--keep-aspect-ratio", "--width", "600", "--height",
                            "600", "--output", png, path], check=True, capture_output=True)
        elif not os.path.exists(png):
            subprocess.run(["convert", "-background", "none", path + "[0]",
                            "-resize", "600x600>", png], check=True, capture_output=True)
        im = Image.open(png).convert("RGBA")
        # A checker shows transparency.
        back = Image.new("RGBA", im.size, (255, 255, 255, 255))
        d = ImageDraw.Draw(back)
        for y in range(0, im.size[1], 8):
            for x in range(0, im.size[0], 8):
                if (x // 8 + y // 8) % 2:
                    d.rectangle([x, y, x + 7, y + 7], fill=(225, 225, 225, 255))
        back.alpha_composite(im)
        im = back.convert("RGB")
    scale = height / im.size[1]
    width = max(1, min(int(im.size[0] * scale), 3 * height))
    # Small pictures are pixel art: grown, they keep their hard edges.
    return im.resize((width, height), Image.NEAREST if scale > 2 else Image.LANCZOS)


def rendered_program(portrait, picture, cell_width):
    """The program of the picture as `portrait --render` draws it (light, at clock 2), scaled
    to cells `cell_width` pixels wide: what users get is what the team looks at."""
    from PIL import Image
    with tempfile.TemporaryDirectory() as work:
        png = os.path.join(work, "program.png")
        subprocess.run([portrait, picture, "--time", "2", "--light", "--render", png],
                       capture_output=True, check=True)
        drawn = Image.open(png).convert("RGB")
    # --render's PNG cells are about 8 pixels wide.
    scale = cell_width / 8.0
    return drawn.resize((max(1, round(drawn.size[0] * scale)), max(1, round(drawn.size[1] * scale))),
                        Image.LANCZOS)


def contact_sheet(results, path, portrait, per_row=4, cell_width=4, tile_dir=None):
    from PIL import Image, ImageDraw, ImageFont
    label_font = ImageFont.truetype(FONT, 12)
    tiles = []
    for r in results:
        if r["built"] and r["columns"] <= 400 and r["rows"] <= 200:
            program = rendered_program(portrait, r["picture"], cell_width)
        elif r["built"]:
            program = Image.new("RGB", (320, 160), (255, 245, 220))
            ImageDraw.Draw(program).text((4, 4), f'{r["columns"]}x{r["rows"]}: too large to show',
                                         fill="red", font=label_font)
        else:
            program = Image.new("RGB", (320, 160), (255, 235, 235))
            ImageDraw.Draw(program).text((4, 4), "not built", fill="red", font=label_font)
        thumb = thumbnail(r["picture"], r["kind"], max(60, min(program.size[1], 240)))
        w = thumb.size[0] + program.size[0] + 24
        h = max(thumb.size[1], program.size[1]) + 22
        tile = Image.new("RGB", (w, h), "white")
        tile.paste(thumb, (4, 18))
        tile.paste(program, (thumb.size[0] + 16, 18))
        label = f'{r["name"]}  {r["columns"]}x{r["rows"]}' if r["built"] else r["name"]
        if r["built"] and r.get("likeness") is not None:
            label += f'  likeness {r["likeness"]:.2f}'
        if r["built"] and r.get("word"):
            label += f'  OCR {"reads" if r["word_read"] else "misses"} {r["word"]!r}'
        ImageDraw.Draw(tile).text((4, 2), label, fill="black", font=label_font)
        tiles.append(tile)
        if tile_dir:
            tile.save(os.path.join(tile_dir, r["name"] + ".png"))
    rows = [tiles[i:i + per_row] for i in range(0, len(tiles), per_row)]
    width = max(sum(t.size[0] for t in row) + 8 * len(row) for row in rows)
    height = sum(max(t.size[1] for t in row) + 8 for row in rows)
    sheet = Image.new("RGB", (width, height), (245, 245, 245))
    y = 0
    for row in rows:
        x = 0
        for t in row:
            sheet.paste(t, (x, y))
            x += t.size[0] + 8
        y += max(t.size[1] for t in row) + 8
    sheet.save(path)


def ocr_page(text, fill, cell_aspect, scale):
    """The program at one pixel per cell, a cell `cell_aspect` pixels tall, code and fill black
    and blank white, grown `scale` times with nearest neighbour and set on a white margin: the
    page tesseract reads."""
    from PIL import Image
    lines = text.rstrip("\n").split("\n")
    width = max(len(l) for l in lines)
    page = Image.new("L", (width, len(lines)), 255)
    ink = page.load()
    i = 0
    for row, line in enumerate(lines):
        for column, c in enumerate(line):
            if c != " " or i in fill:
                ink[column, row] = 0
            i += 1
        i += 1  # the newline
    tall = max(1, round(cell_aspect))
    page = page.resize((width * scale, len(lines) * tall * scale), Image.NEAREST)
    margin = 8 * scale
    framed = Image.new("L", (page.size[0] + 2 * margin, page.size[1] + 2 * margin), 255)
    framed.paste(page, (margin, margin))
    return framed


def squeezed(text):
    """Text as the word check compares it: lower case, without spacing or punctuation (a '+'
    stays, so C++ is not just c)."""
    return "".join(c for c in text.lower() if c.isalnum() or c == "+")


# tesseract's page segmentations tried: 3 reads a page of lines, 11 finds sparse text anywhere,
# as a logo's word is; a word counts as read when either gives it back.
OCR_PAGE_MODES = ["3", "11"]
# Cells grown to 4 pixels wide and 8 tall: letters five rows tall, the least a word should
# have, come out 40 pixels high, a size tesseract reads well.
OCR_SCALE = 4
CELL_ASPECT = 2.0


def tesseract(page_png):
    """What tesseract reads on the page in each of OCR_PAGE_MODES, spacing squeezed to one blank."""
    reads = []
    for mode in OCR_PAGE_MODES:
        run = subprocess.run(["tesseract", page_png, "-", "--psm", mode, "-l", "eng"],
                             capture_output=True, text=True)
        reads.append(" ".join(run.stdout.split()))
    return reads


def gives_back(reads, word):
    """(the reading to show, whether one of the readings holds the word)."""
    for read in reads:
        if squeezed(word) in squeezed(read):
            return read, True
    return reads[-1], False


# The program's page is read four ways: as it is, in negative, and both smoothed by a blur of
# half a cell's width. A word drawn as blank letters in a block of code is as legible to a
# person as code letters on blank (the builder draws either), but tesseract reads light on dark
# badly, so the negative turns it into dark on light; the smoothing is the page as an eye sees it
# from a step away, where the 4x8-pixel cells' stairs and single-cell gaps in a stroke melt
# together. Each view is one more chance to read, never a looser match: the squeezed word must
# still appear in what one of them read.
OCR_SMOOTHING = 0.5  # the blur's radius, in cell widths


def page_views(page, margin):
    """The page as it is, in negative, smoothed and smoothed in negative; only the program's part
    is turned and smoothed, the white `margin` around it stays white."""
    from PIL import Image, ImageFilter, ImageOps
    program = page.crop((margin, margin, page.size[0] - margin, page.size[1] - margin))
    smoothed = program.filter(ImageFilter.GaussianBlur(OCR_SMOOTHING * OCR_SCALE))
    views = []
    for view in (program, ImageOps.invert(program), smoothed, ImageOps.invert(smoothed)):
        framed = Image.new("L", page.size, 255)
        framed.paste(view, (margin, margin))
        views.append(framed)
    return views


# A page whose ink falls into bands apart (a mark above its name, with blank rows between) is
# also read a band at a time: tesseract's page layout can take a large mark for the whole page
# and miss the line of letters beside it, which a person reads at once. Bands fewer than
# OCR_LEAST_BAND_ROWS rows of cells tall hold no letter tall enough to read; the
# OCR_MOST_BANDS tallest are read.
OCR_LEAST_BAND_ROWS = 3
OCR_MOST_BANDS = 4


def ink_bands(page, margin):
    """The page's bands of ink apart from one another, each a page of its own (with the same
    white margin); none when the ink is one band."""
    from PIL import Image
    width, height = page.size
    tall = round(CELL_ASPECT) * OCR_SCALE  # pixels a row of cells
    ink_rows = [y for y in range(margin, height - margin)
                if page.crop((margin, y, width - margin, y + 1)).getextrema()[0] < 255]
    bands, start = [], None
    for y in ink_rows:
        if start is None or y > end + 1:
            if start is not None:
                bands.append((start, end + 1))
            start = y
        end = y
    if start is not None:
        bands.append((start, end + 1))
    if len(bands) < 2:
        return []
    bands = [b for b in bands if b[1] - b[0] >= OCR_LEAST_BAND_ROWS * tall]
    bands = sorted(bands, key=lambda b: b[0] - b[1])[:OCR_MOST_BANDS]
    pages = []
    for top, bottom in sorted(bands):
        band = Image.new("L", (width, bottom - top + 2 * margin), 255)
        band.paste(page.crop((0, top, width, bottom)), (0, margin))
        pages.append(band)
    return pages


def read_word(text, fill, word, page_png):
    """(what tesseract reads in the program, whether it gives `word` back), the program's page
    and each of its ink_bands read in each of page_views; the page as it is is kept at
    `page_png`. None, False without tesseract."""
    if shutil.which("tesseract") is None:
        return None, False
    page = ocr_page(text, fill, CELL_ASPECT, OCR_SCALE)
    page.save(page_png)
    margin = 8 * OCR_SCALE
    reads = []
    with tempfile.TemporaryDirectory() as scratch:
        for p, part in enumerate([page] + ink_bands(page, margin)):
            for n, view in enumerate(page_views(part, margin)):
                path = os.path.join(scratch, f"part{p}-view{n}.png")
                view.save(path)
                reads.append(tesseract(path))
    for read in reads:
        shown, found = gives_back(read, word)
        if found:
            return shown, True
    return gives_back(reads[0], word)


def picture_gives_word(picture, kind, word, scratch):
    """Whether tesseract reads `word` in the picture itself, the yardstick of the program's
    reading: a text picture as the program's page would draw it, an image (as it is and grown
    to at least 800 pixels wide) on white, on black, and its opaque part as ink (where it has
    transparency).
    None without tesseract."""
    from PIL import Image, ImageOps
    if shutil.which("tesseract") is None:
        return None
    os.makedirs(scratch, exist_ok=True)
    if kind == "txt":
        with open(picture) as f:
            text = f.read()
        page = os.path.join(scratch, "text.png")
        ocr_page(text, set(), CELL_ASPECT, OCR_SCALE).save(page)
        return gives_back(tesseract(page), word)[1]
    flat = os.path.join(scratch, "picture.png")
    if kind == "svg":
        drawn = subprocess.run(["rsvg-convert", "--width", "800", "--keep-aspect-ratio",
                                "--output", flat, picture], capture_output=True)
    else:
        drawn = subprocess.run(["convert", picture + "[0]", flat], capture_output=True)
    if drawn.returncode != 0:
        return False
    im = Image.open(flat).convert("RGBA")
    grow = max(1, -(-800 // im.size[0]))
    views = []  # (the view, its ground's lightness)
    for ground in (255, 0):
        back = Image.new("RGBA", im.size, (ground, ground, ground, 255))
        back.alpha_composite(im)
        views.append((ImageOps.autocontrast(back.convert("L")), ground))
    alpha = im.getchannel("A")
    if alpha.getextrema()[0] < 128:
        views.append((alpha.point(lambda a: 0 if a >= 128 else 255), 255))
    for n, (view, ground) in enumerate(views):
        # As it is too, where it is wide enough: tesseract reads some logos only at one size.
        for times in sorted({grow, 1 if im.size[0] >= 400 else grow}):
            grown = view.resize((view.size[0] * times, view.size[1] * times), Image.LANCZOS)
            # tesseract misses letters that touch the page's edge.
            framed = Image.new("L", (grown.size[0] + 64, grown.size[1] + 64), ground)
            framed.paste(grown, (32, 32))
            page = os.path.join(scratch, f"view{n}-{times}.png")
            framed.save(page)
            if gives_back(tesseract(page), word)[1]:
                return True
    return False


def read_baseline(directory):
    """{name: likeness} of an earlier run's output directory: its corpus.json, or the likeness
    column of its corpus.md where the run was older than the json."""
    path = os.path.join(directory, "corpus.json")
    if os.path.exists(path):
        with open(path) as f:
            return {r["name"]: r.get("likeness") for r in json.load(f)["pictures"]}
    path = os.path.join(directory, "corpus.md")
    if not os.path.exists(path):
        sys.exit(f"--baseline {directory}: has neither corpus.json nor corpus.md; give a "
                 "directory an earlier run of this script wrote (its --out)")
    likeness = {}
    header = None
    with open(path) as f:
        for line in f:
            if not line.startswith("| "):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if header is None:
                header = cells
                continue
            if cells[0].startswith("---") or "likeness" not in header:
                continue
            name = cells[0].rsplit(".", 1)[0]
            value = cells[header.index("likeness")]
            likeness[name] = float(value) if value not in ("-", "") else None
    return likeness


# The clock values an earlier program is run at to tell its fill: their two fill characters are
# all different, so every fill cell changes between them.
RESCORE_CLOCKS = (0, 1023)


def faketime_library():
    """libfaketime.so.1, preloaded to set a program's clock; None when it is not installed."""
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
                   + glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    return found[0] if found else None


def printed_at_clocks(source, scratch, faketime):
    """What the program in `source` prints at each of RESCORE_CLOCKS, as files in `scratch`:
    built with the system's compiler ($CXX, default c++) and run under libfaketime; None when
    it does not build or run."""
    binary = os.path.join(scratch, "program")
    built = subprocess.run(os.environ.get("CXX", "c++").split() + ["-w", "-o", binary, source],
                           capture_output=True)
    if built.returncode != 0:
        return None
    prints = []
    for clock in RESCORE_CLOCKS:
        env = dict(os.environ, LD_PRELOAD=faketime, FAKETIME_FMT="%s", FAKETIME=str(clock))
        for unset in ("FAKETIME_TIMESTAMP_FILE", "FAKETIME_START_AFTER_SECONDS",
                      "FAKETIME_START_AFTER_NUMCALLS"):
            env.pop(unset, None)
        run = subprocess.run([binary], capture_output=True, env=env, timeout=60)
        if run.returncode != 0:
            return None
        path = os.path.join(scratch, f"print-{clock}.txt")
        with open(path, "wb") as f:
            f.write(run.stdout)
        prints.append(path)
    return prints


def likeness_of(tool, picture, prints):
    """The likeness likeness_of gives the program whose prints these are; None when it fails."""
    run = subprocess.run([tool, picture] + prints, capture_output=True, text=True)
    return float(run.stdout) if run.returncode == 0 else None


def rescore_baseline(directory, pictures, tool, jobs):
    """{name: likeness} of each program an earlier run kept in directory/programs, scored
    against this run's copy of its picture with today's measure; the programs are built and run
    `jobs` at a time; a program that no longer builds or runs has None. None when the earlier
    run kept no programs or a tool is missing."""
    programs = os.path.join(directory, "programs")
    faketime = faketime_library()
    if not os.path.isdir(programs) or not os.path.exists(tool) or faketime is None:
        return None

    def rescore(item):
        name, picture = item
        source = os.path.join(programs, name + ".cpp")
        if not os.path.exists(source):
            return name, None
        with tempfile.TemporaryDirectory() as scratch:
            prints = printed_at_clocks(source, scratch, faketime)
            return name, likeness_of(tool, picture, prints) if prints else None

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return dict(pool.map(rescore, sorted(pictures.items())))


# A change of likeness beyond this is more than the measure's noise between two builders.
CLEARLY = 0.05


def after(r, rescored):
    """This run's likeness of the picture to compare with the baseline's: scored from its printed
    program as the baseline's was, when that was rescored, else --verbose's."""
    return r.get("printed_likeness") if rescored else r.get("likeness")


def baseline_summary(results, rescored):
    """One line on the likeness against the baseline's, over the pictures both runs measured."""
    pairs = [(r["before"], after(r, rescored)) for r in results
             if r.get("before") is not None and after(r, rescored) is not None]
    if not pairs:
        return "likeness against the baseline: no picture measured in both runs"
    before = [b for b, _ in pairs]
    now = [a for _, a in pairs]
    up = sum(a > b for b, a in pairs)
    lower = [r["name"] for r in results if r.get("before") is not None
             and after(r, rescored) is not None
             and round(r["before"] - after(r, rescored), 6) > CLEARLY]
    gone = [r["name"] for r in results
            if r.get("before") is not None and after(r, rescored) is None]
    which = (" (before, rescored with today's measure; before and after both scored from their "
             "printed programs)" if rescored else "")
    return (f"likeness against the baseline{which} over {len(pairs)} pictures: median "
            f"{percentile(before, 0.5):.2f} before, {percentile(now, 0.5):.2f} after; "
            f"{up} up, {sum(a == b for b, a in pairs)} same, {len(pairs) - up - sum(a == b for b, a in pairs)} down, "
            f"{len(lower)} clearly lower (by more than {CLEARLY})"
            + (": " + ", ".join(lower) if lower else "")
            + (f"; {len(gone)} measured before and not now: " + ", ".join(gone) if gone else ""))


def words_summary(results):
    """One line on how many wordmarks' programs give their word back to OCR."""
    marks = [r for r in results if r["word"]]
    if not marks:
        return "no picture with a word"
    failed = [r["name"] for r in marks if not r["word_read"]]
    readable = sum(bool(r["picture_reads"]) for r in marks)
    return (f"{len(marks) - len(failed)} of {len(marks)} wordmarks give their word back to OCR"
            + (" (not: " + ", ".join(failed) + ")" if failed else "")
            + f"; tesseract reads it in {readable} of the {len(marks)} pictures themselves")


def table_row(r, with_baseline, rescored=False):
    """The line of corpus.md's table for one result."""
    note = r["note"].replace("|", "/").replace("\n", " ")
    note = note.replace("portrait: ", "").replace(r["picture"] + ": ", "")
    decode = f'{r["decode"] * 1000:.0f}' if r["decode"] else "-"
    likeness = f'{r["likeness"]:.2f}' if r["likeness"] is not None else "-"
    row = (f'| {r["name"]}.{r["kind"]} | {r["package"]} | {r["licence"]} | '
           f'{"yes" if r["built"] else "no"} | {r["columns"]} | {r["rows"]} | '
           f'{r["code"]} | {r["fills"]} | {r["blank"]} | {likeness} | ')
    if with_baseline:
        before, now = r.get("before"), after(r, rescored)
        change = f'{now - before:+.2f}' if before is not None and now is not None else "-"
        row += f'{before:.2f} | {change} | ' if before is not None else f"- | {change} | "
    if r["word"]:
        read = (r["ocr"] or "").replace("|", "/")
        read = read if len(read) <= 60 else read[:57] + "..."
        picture = {True: "yes", False: "no", None: "-"}[r["picture_reads"]]
        row += (f'{r["word"]} | {picture} | {read or "(nothing)"} | '
                f'{"yes" if r["word_read"] else "no"} | ')
    else:
        row += "- | - | - | - | "
    return row + (f'{r["seconds"] * 1000:.0f} | {decode} | {r["peak"] / 1024:.0f} | {note} |\n')


def write_results(results, out, baseline, rescored=False):
    """corpus.md (summary lines and the table) and corpus.json (the same, machine-readable)."""
    built = [r for r in results if r["built"]]
    summary = [f"{len(built)} of {len(results)} pictures built; "
               f"{sum(r['columns'] <= 80 for r in built)} within 80 columns, "
               f"{sum(r['columns'] <= 160 for r in built)} within 160",
               distribution(results), words_summary(results)]
    if baseline is not None:
        summary.append(baseline_summary(results, rescored))
    with open(os.path.join(out, "corpus.md"), "w") as f:
        f.write("".join(line + ".\n\n" for line in summary))
        f.write("| picture | package | licence | built | width | rows | code | fill | blank "
                "| likeness | " + ("before | change | " if baseline is not None else "")
                + "word | in picture | OCR of program | read | time [ms] | vipsthumbnail [ms] | peak [MB] | note |\n")
        f.write("| --- | --- | --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | "
                + ("---: | ---: | " if baseline is not None else "")
                + "--- | --- | --- | --- | ---: | ---: | ---: | --- |\n")
        for r in results:
            f.write(table_row(r, baseline is not None, rescored))
    keep = ["name", "package", "licence", "kind", "built", "note", "columns", "rows", "code",
            "fills", "blank", "likeness", "printed_likeness", "before", "word", "picture_reads", "ocr", "word_read",
            "seconds",
            "decode", "peak"]
    with open(os.path.join(out, "corpus.json"), "w") as f:
        json.dump({"summary": summary,
                   "pictures": [{k: r.get(k) for k in keep} for r in results]}, f, indent=1)
        f.write("\n")
    return summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--portrait", default=os.path.join(ROOT, "build", "portrait"))
    parser.add_argument("--list", default=os.path.join(ROOT, "bench", "corpus.list"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "corpus"))
    parser.add_argument("--only", nargs="*", help="only these pictures, by name")
    parser.add_argument("--baseline", metavar="OLD_OUT",
                        help="an earlier run's --out: adds its likeness and the change; where "
                             "it kept its programs, both runs' are scored with today's measure")
    parser.add_argument("--likeness-of", metavar="PATH",
                        help="the tool that scores a printed program (default: likeness_of "
                             "beside --portrait)")
    parser.add_argument("--jobs", type=int, default=4,
                        help="earlier programs built and scored at once (default 4)")
    parser.add_argument("--gallery", nargs="*", help="also draw these pictures' sheet alone")
    parser.add_argument("--gallery-png", help="where to write it (default: OUT/gallery.png)")
    parser.add_argument("--debs", default=os.path.join(ROOT, "build", "corpus-debs"),
                        help="where the pictures of packages that are not installed are kept")
    parser.add_argument("--no-install", action="store_true",
                        help="install no tools (pictures of packages not installed are still "
                             "unpacked into --debs)")
    parser.add_argument("--per-row", type=int, default=4)
    args = parser.parse_args()

    entries = read_list(args.list)
    if args.only:
        unknown = set(args.only) - {e["name"] for e in entries}
        if unknown:
            sys.exit("--only: no such picture in the list: " + " ".join(sorted(unknown)))
        entries = [e for e in entries if e["name"] in args.only]
    baseline = read_baseline(args.baseline) if args.baseline else None
    # Where the earlier run kept its programs, they and this run's are scored alike.
    rescore_tool = None
    if baseline is not None and os.path.isdir(os.path.join(args.baseline, "programs")):
        rescore_tool = os.path.abspath(args.likeness_of or os.path.join(
            os.path.dirname(os.path.abspath(args.portrait)), "likeness_of"))
        if not os.path.exists(rescore_tool) or faketime_library() is None:
            print(f"--baseline: {rescore_tool if not os.path.exists(rescore_tool) else 'libfaketime'}"
                  " is missing, so the earlier programs are not rescored: the stored likeness is "
                  "compared", file=sys.stderr)
            rescore_tool = None
    if not args.no_install:
        # Text pictures need their package's program; image pictures only its files.
        install(TOOLS + [e["package"] for e in entries if e["source"].startswith("figlet:")])
    fetched = fetch_missing(entries, args.debs)
    pictures = os.path.join(args.out, "pictures")
    programs = os.path.join(args.out, "programs")
    ocr = os.path.join(args.out, "ocr")
    for d in (pictures, programs, ocr):
        os.makedirs(d, exist_ok=True)

    results = []
    for e in entries:
        name, source = e["name"], e["source"]
        kind = os.path.splitext(source)[1].lstrip(".").lower() or "txt"
        if source.startswith("figlet:"):
            kind = "txt"
        picture = os.path.join(pictures, name + "." + kind)
        if not make_text_picture(source, picture):
            shutil.copyfile(fetched.get(source, source), picture)
        output = os.path.join(programs, name + ".cpp")
        status, note, seconds, peak, likeness = run_portrait(args.portrait, picture, output, 2)
        r = {"name": name, "package": e["package"], "licence": e["licence"], "kind": kind,
             "word": e["word"], "ocr": None, "word_read": False,
             "picture_reads": (picture_gives_word(picture, kind, e["word"],
                                                  os.path.join(ocr, "scratch"))
                               if e["word"] else None),
             "picture": picture, "built": status == 0, "note": note, "seconds": seconds,
             "likeness": likeness, "before": baseline.get(name) if baseline else None,
             "peak": peak, "decode": decode_seconds(picture, kind), "columns": 0, "rows": 0,
             "code": 0, "fills": 0, "blank": 0}
        if status == 0:
            with open(output) as f:
                text = f.read()
            other = os.path.join(programs, name + ".other.cpp")
            subprocess.run([args.portrait, picture, "-o", other, "--time", "1023"],
                           capture_output=True, check=True)
            with open(other) as f:
                r["fill"] = fill_positions(text, f.read())
            if rescore_tool:
                r["printed_likeness"] = likeness_of(rescore_tool, picture, [output, other])
            os.unlink(other)
            lines = text.rstrip("\n").split("\n")
            r.update(text=text, columns=max(len(l) for l in lines), rows=len(lines))
            r["code"], r["fills"], r["blank"] = cells(text, r["fill"])
            if e["word"]:
                r["ocr"], r["word_read"] = read_word(text, r["fill"], e["word"],
                                                     os.path.join(ocr, name + ".png"))
        results.append(r)
        said = f' word {e["word"]!r} {"read" if r["word_read"] else "NOT read"}' if e["word"] else ""
        print(f'{name}: {"built" if r["built"] else "REFUSED"} {r["columns"]}x{r["rows"]} '
              f'{seconds:.2f}s{said} {note}', flush=True)

    rescored = None
    if rescore_tool:
        rescored = rescore_baseline(args.baseline, {r["name"]: r["picture"] for r in results},
                                    rescore_tool, max(1, args.jobs))
        for r in results:
            r["before"] = rescored.get(r["name"])
    summary = write_results(results, args.out, baseline, rescored is not None)
    tiles = os.path.join(args.out, "tiles")
    os.makedirs(tiles, exist_ok=True)
    contact_sheet(results, os.path.join(args.out, "contact-sheet.png"), args.portrait, args.per_row,
                  tile_dir=tiles)
    if args.gallery:
        chosen = [r for name in args.gallery for r in results if r["name"] == name]
        contact_sheet(chosen, args.gallery_png or os.path.join(args.out, "gallery.png"),
                      args.portrait, per_row=2)
    for line in summary[1:]:
        print(line)
    built = [r for r in results if r["built"]]
    print(f"{len(built)} of {len(results)} built, "
          f"{sum(r['columns'] <= 80 for r in built)} within 80 columns; "
          f"see {args.out}/corpus.md and {args.out}/contact-sheet.png")
    return 0 if len(built) == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
