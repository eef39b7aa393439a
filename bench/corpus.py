#!/usr/bin/python3
"""Builds a program from every picture of the corpus with default options and shows the results.

The corpus is pictures nobody on the team drew, from Debian packages: bench/corpus.list names
each one's package, path and licence. The script installs the packages that are missing (with
apt-get, on Debian), copies the pictures into OUT/pictures, runs `portrait PICTURE -o OUT.cpp`
on each, and writes

  OUT/corpus.md          the distribution of time (on one core) and peak memory, and a table:
                         built or not and why, width, rows, code/fill/blank cells, likeness
                         (from --verbose), time and peak memory, and vipsthumbnail's time on the same file
  OUT/contact-sheet.png  each picture beside the program it became, as `portrait --render`
                         draws it

usage: bench/corpus.py [--portrait build/portrait] [--out build/corpus] [--only NAME...]
                       [--gallery NAME... [--gallery-png PATH]] [--no-install]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
# What the script itself needs, beside the corpus's own packages.
TOOLS = ["python3-pil", "fonts-dejavu-core", "imagemagick", "librsvg2-bin", "time"]


def read_list(path):
    """(name, package, path, licence) for each line of the list, # starting a comment."""
    entries = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                sys.exit(f"{path}:{number}: want NAME<TAB>PACKAGE<TAB>PATH<TAB>LICENCE")
            entries.append(tuple(f.strip() for f in fields))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--portrait", default=os.path.join(ROOT, "build", "portrait"))
    parser.add_argument("--list", default=os.path.join(ROOT, "bench", "corpus.list"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "corpus"))
    parser.add_argument("--only", nargs="*", help="only these pictures, by name")
    parser.add_argument("--gallery", nargs="*", help="also draw these pictures' sheet alone")
    parser.add_argument("--gallery-png", help="where to write it (default: OUT/gallery.png)")
    parser.add_argument("--no-install", action="store_true")
    parser.add_argument("--per-row", type=int, default=4)
    args = parser.parse_args()

    entries = read_list(args.list)
    if args.only:
        entries = [e for e in entries if e[0] in args.only]
    if not args.no_install:
        install(TOOLS + [e[1] for e in entries])
    pictures = os.path.join(args.out, "pictures")
    programs = os.path.join(args.out, "programs")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(programs, exist_ok=True)

    results = []
    for name, package, source, licence in entries:
        kind = os.path.splitext(source)[1].lstrip(".").lower() or "txt"
        if source.startswith("figlet:"):
            kind = "txt"
        picture = os.path.join(pictures, name + "." + kind)
        if not make_text_picture(source, picture):
            shutil.copyfile(source, picture)
        output = os.path.join(programs, name + ".cpp")
        status, note, seconds, peak, likeness = run_portrait(args.portrait, picture, output, 2)
        r = {"name": name, "package": package, "licence": licence, "kind": kind,
             "picture": picture, "built": status == 0, "note": note, "seconds": seconds,
             "likeness": likeness,
             "peak": peak, "decode": decode_seconds(picture, kind), "columns": 0, "rows": 0, "code": 0, "fills": 0, "blank": 0}
        if status == 0:
            with open(output) as f:
                text = f.read()
            other = os.path.join(programs, name + ".other.cpp")
            subprocess.run([args.portrait, picture, "-o", other, "--time", "1023"],
                           capture_output=True, check=True)
            with open(other) as f:
                r["fill"] = fill_positions(text, f.read())
            os.unlink(other)
            lines = text.rstrip("\n").split("\n")
            r.update(text=text, columns=max(len(l) for l in lines), rows=len(lines))
            r["code"], r["fills"], r["blank"] = cells(text, r["fill"])
        results.append(r)
        print(f'{name}: {"built" if r["built"] else "REFUSED"} {r["columns"]}x{r["rows"]} '
              f'{seconds:.2f}s {note}', flush=True)

    built = [r for r in results if r["built"]]
    with open(os.path.join(args.out, "corpus.md"), "w") as f:
        f.write(f"{len(built)} of {len(results)} pictures built; "
                f"{sum(r['columns'] <= 80 for r in built)} within 80 columns, "
                f"{sum(r['columns'] <= 160 for r in built)} within 160.\n\n"
                f"{distribution(results)}.\n\n")
        f.write("| picture | package | licence | built | width | rows | code | fill | blank "
                "| likeness | time [ms] | vipsthumbnail [ms] | peak [MB] | note |\n")
        f.write("| --- | --- | --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: "
                "| ---: | --- |\n")
        for r in results:
            note = r["note"].replace("|", "/").replace("\n", " ")
            note = note.replace("portrait: ", "").replace(r["picture"] + ": ", "")
            decode = f'{r["decode"] * 1000:.0f}' if r["decode"] else "-"
            likeness = f'{r["likeness"]:.2f}' if r["likeness"] is not None else "-"
            f.write(f'| {r["name"]}.{r["kind"]} | {r["package"]} | {r["licence"]} | '
                    f'{"yes" if r["built"] else "no"} | {r["columns"]} | {r["rows"]} | '
                    f'{r["code"]} | {r["fills"]} | {r["blank"]} | {likeness} | '
                    f'{r["seconds"] * 1000:.0f} | '
                    f'{decode} | {r["peak"] / 1024:.0f} | {note} |\n')
    tiles = os.path.join(args.out, "tiles")
    os.makedirs(tiles, exist_ok=True)
    contact_sheet(results, os.path.join(args.out, "contact-sheet.png"), args.portrait, args.per_row,
                  tile_dir=tiles)
    if args.gallery:
        chosen = [r for name in args.gallery for r in results if r["name"] == name]
        contact_sheet(chosen, args.gallery_png or os.path.join(args.out, "gallery.png"),
                      args.portrait, per_row=2)
    print(distribution(results))
    print(f"{len(built)} of {len(results)} built, "
          f"{sum(r['columns'] <= 80 for r in built)} within 80 columns; "
          f"see {args.out}/corpus.md and {args.out}/contact-sheet.png")
    return 0 if len(built) == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
