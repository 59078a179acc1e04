#!/usr/bin/env python3
"""Prints the fixture class's report and report cards with headless Chromium and checks the PDFs.

pdftotext must show every student with their numbers on their row, pdfinfo one card page per
student, and pdftoppm the letter chart's bars drawn in letter order with heights by their counts.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

DPI = 50


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def need(tool):
    if shutil.which(tool) is None:
        fail(f"{tool} is not installed (install chromium and poppler-utils); nothing was checked")


def print_pdf(chromium, html, pdf, profile):
    command = [chromium, "--headless", "--disable-gpu", "--no-pdf-header-footer",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--no-first-run", f"--user-data-dir={profile}",
               f"--print-to-pdf={pdf}", "file://" + os.path.abspath(html)]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # the browser refuses to start as root without it
    result = subprocess.run(command, capture_output=True, text=True, timeout=90)
    if result.returncode != 0 or not os.path.exists(pdf):
        fail(f"chromium could not print {html}: {result.stderr[-500:]}")


def text_of(pdf, *options):
    return subprocess.run(["pdftotext", *options, pdf, "-"], capture_output=True, text=True,
                          check=True).stdout


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    fail(f"pdfinfo gave no page count for {pdf}")


def check_rows(report_text, rows_file):
    """Each student's line of the table holds its cells in order, and the lines keep the list's."""
    lines = report_text.splitlines()
    at = 0
    for row in open(rows_file, encoding="utf-8").read().splitlines():
        name, record, *cells = row.split("\t")
        found = None
        for index in range(at, len(lines)):
            words = lines[index].split()
            if record in words and (not name or name.split()[0] in lines[index]):
                found = index
                break
        if found is None:
            fail(f"no table line for student {name!r} ({record}) after line {at}")
        line = lines[found]
        # A wrapped cell (a long status) may continue on the next line.
        joined = " ".join((line + " " + (lines[found + 1] if found + 1 < len(lines) else "")).split())
        position = joined.index(record) + len(record)
        for cell in cells:
            hit = joined.find(cell, position)
            if hit < 0:
                fail(f"{record}: {cell!r} missing or out of place in {line!r}")
            position = hit + len(cell)
        at = found + 1


def words_with_boxes(pdf):
    """(word, x_min, y_min, x_max, y_max) in PDF points, first page, in drawing order."""
    html = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"],
                          capture_output=True, text=True, check=True).stdout
    import html as html_module
    import re
    words = []
    for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', html):
        x0, y0, x1, y1 = (float(match.group(i)) for i in range(1, 5))
        words.append((html_module.unescape(match.group(5)), x0, y0, x1, y1))
    return words


def read_pgm(path):
    """Width, height and grey rows of the binary PGM pdftoppm -gray writes."""
    data = open(path, "rb").read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P5" or fields[3] != b"255":
        fail(f"unexpected image format in {path}")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def check_letter_bars(pdf, letters_file, folder):
    """Above each letter label of the chart stands a bar as tall as its count says."""
    counts = [line.split("\t") for line in open(letters_file).read().splitlines()]
    words = words_with_boxes(pdf)
    title = next((i for i, w in enumerate(words) if w[0] == "letter" and
                  words[i - 1][0] == "per"), None)
    if title is None:
        fail("the letter chart's title is not on the first page")
    labels = []
    index = title + 1
    for letter, _ in counts:
        while index < len(words) and words[index][0] != letter:
            index += 1
        if index == len(words):
            fail(f"the letter chart has no label {letter!r} in order")
        labels.append(words[index])
        index += 1
    base = os.path.join(folder, "page")
    # The PNG for a person to look at, and the same raster as PGM for the pixel scan.
    subprocess.run(["pdftoppm", "-png", "-r", str(DPI), "-f", "1", "-l", "1", pdf, base],
                   check=True)
    subprocess.run(["pdftoppm", "-gray", "-r", str(DPI), "-f", "1", "-l", "1", pdf, base],
                   check=True)
    width, height, rows = read_pgm(base + "-1.pgm")
    scale = DPI / 72
    heights = []
    for (letter, count), (_, x0, y0, x1, _) in zip(counts, labels):
        x = int((x0 + x1) / 2 * scale)
        y = int(y0 * scale) - 3  # just above the label: the axis, then the bar
        while y > 0 and rows[y][x] > 200:
            y -= 1  # the gap between label and axis
        # The bar's fill is mid grey (0xB8); the axis and the labels are black, the page white.
        top, grey = y, 0
        while top > 0 and rows[top][x] < 250:
            grey += 150 <= rows[top][x] <= 215
            top -= 1
        heights.append((letter, int(count), grey))
    unit = [h for _, c, h in heights if c == 1]
    if not unit:
        fail("the fixture needs a letter held by exactly one student")
    one = sum(unit) / len(unit)
    if one < 5:
        fail(f"the bars are not drawn (a one-student bar is {one} pixels): {heights}")
    for letter, count, pixels in heights:
        want = count * one
        # A bar with no students leaves only the axis line under its label.
        if abs(pixels - want) > max(3, 0.1 * want):
            fail(f"bar {letter}: {pixels} pixels, want about {want:.0f} for {count}: {heights}")
    print("letter bars (letter, students, pixels):", heights)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--writer", required=True)
    parser.add_argument("--chromium", required=True)
    args = parser.parse_args()
    need(args.chromium)
    for tool in ("pdftotext", "pdfinfo", "pdftoppm"):
        need(tool)
    with tempfile.TemporaryDirectory(prefix="markbook-report-") as folder:
        subprocess.run([args.writer, folder], check=True)
        report_pdf = os.path.join(folder, "report.pdf")
        cards_pdf = os.path.join(folder, "cards.pdf")
        print_pdf(args.chromium, os.path.join(folder, "report.html"), report_pdf,
                  os.path.join(folder, "profile-report"))
        print_pdf(args.chromium, os.path.join(folder, "cards.html"), cards_pdf,
                  os.path.join(folder, "profile-cards"))

        report = text_of(report_pdf, "-layout")
        for needed in ("Class report: 7B Maths", "14 June 2025", "8 students: 6 graded, 2 not graded",
                       "78.5", "78.0", "13.9", "STANDARD DEVIATION (POPULATION)", "<b>&\"'",
                       "René Dupont", "Ünal Zimmer", "could not be read"):
            if needed not in report:
                fail(f"the report's text lacks {needed!r}")
        check_rows(report, os.path.join(folder, "rows.tsv"))

        students = len(open(os.path.join(folder, "rows.tsv")).read().splitlines())
        pages = pages_of(cards_pdf)
        if pages != students:
            fail(f"the report cards have {pages} pages for {students} students")
        for page in range(1, pages + 1):
            text = text_of(cards_pdf, "-layout", "-f", str(page), "-l", str(page))
            row = open(os.path.join(folder, "rows.tsv"), encoding="utf-8").read().splitlines()[page - 1]
            name, record, *cells = row.split("\t")
            if name and name not in text:
                fail(f"card page {page} does not name {name!r}")
            if record not in text:
                fail(f"card page {page} lacks the record name {record!r}")
            if cells[-1] == "graded" and f"Final average {cells[-3]}" not in " ".join(text.split()):
                fail(f"card page {page} lacks the final average {cells[-3]}")
        check_letter_bars(report_pdf, os.path.join(folder, "letters.tsv"), folder)
    print("report and report cards print as expected")


if __name__ == "__main__":
    main()
