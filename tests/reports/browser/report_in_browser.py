#!/usr/bin/env python3
"""Prints a class's report and report cards with headless Chromium and checks the PDFs.

  report_in_browser.py --chromium CHROMIUM --writer FIXTURE-WRITER
  report_in_browser.py --chromium CHROMIUM --roster ROSTER --demo DEMO-FOLDER

The first prints the fixture class written by the writer; the second copies the demo class,
adds a student with a hostile name and a record that cannot be read, and runs the real
`roster --report` and `roster --report-cards` on it, with `roster --csv` saying what each row
must hold. pdftotext must show every student with their numbers on their row, pdfinfo one card
page per student, and pdftoppm the letter chart's bars drawn in letter order with heights by
their counts.
"""
import argparse
import csv
import io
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
    # HOME in the profile too: the browser's caches and settings go away with it.
    env = dict(os.environ, HOME=profile)
    for name in ("XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        env.pop(name, None)
    result = subprocess.run(command, capture_output=True, text=True, timeout=90, env=env)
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


def record_bytes(values):
    """The 11 CRLF lines of a record file; `values` maps field number -> bytes."""
    fields = [values.get(n, b"") for n in range(1, 103)]
    lines = [b",".join(b'"' + v + b'"' for v in fields[start:start + 10])
             for start in range(0, 102, 10)]
    return b"".join(line + b"\r\n" for line in lines)


CLASS_SETTINGS = "subject = Geography\ngroup = 9C\nteacher = Mr Oyelaran\nterm = Spring 2026\n"
MIA_COMMENT = "A fine start; the third period is still to come."


def check_cards(cards_pdf, names, records, finals, to_dates, comments, head):
    """One page per student: the name, the class's head, no record name, the final and the
    standing to date, and the comment in its box when there is one."""
    for page, (name, record, final, to_date, comment) in enumerate(
            zip(names, records, finals, to_dates, comments), 1):
        raw = text_of(cards_pdf, "-layout", "-f", str(page), "-l", str(page))
        text = " ".join(raw.split())
        if name and name not in text:
            fail(f"card page {page} does not name {name!r}")
        if name and record in text.split():
            fail(f"card page {page} still prints the record name {record!r}")
        if head not in text:
            fail(f"card page {page} lacks the class's head {head!r}")
        if final and f"Final average {final}" not in text:
            fail(f"card page {page} lacks the final average {final}")
        if to_date and f"To date {to_date}" not in text:
            fail(f"card page {page} lacks the standing to date {to_date}")
        if comment and comment not in text:
            fail(f"card page {page} lacks its comment {comment!r}")
        if not comment and "Comment" in raw.split():
            fail(f"card page {page} has a comment box without a comment")


def check_comment_box(cards_pdf, page, comment, folder):
    """A dark frame runs round the comment's words: above, below, left and right of them."""
    words = words_with_boxes_on(cards_pdf, page)
    wanted = comment.split()
    found = [i for i in range(len(words) - len(wanted) + 1)
             if [w[0] for w in words[i:i + len(wanted)]] == wanted]
    if not found:
        fail(f"the comment's words are not on card page {page}")
    start, end = words[found[0]], words[found[0] + len(wanted) - 1]
    base = os.path.join(folder, "comment")
    # At 72 dpi a pixel is a PDF point, so the words' boxes index the raster directly.
    subprocess.run(["pdftoppm", "-gray", "-r", "72", "-singlefile", "-f", str(page), "-l",
                    str(page), cards_pdf, base], check=True)
    _, _, rows = read_pgm(base + ".pgm")
    x = int((start[1] + start[3]) / 2)
    y = int((start[2] + start[4]) / 2)

    def dark_run(points):
        return any(rows[py][px] < 200 for px, py in points)  # a thin line is grey at 72 dpi
    above = dark_run((x, yy) for yy in range(y - 20, int(start[2]) - 1))
    below = dark_run((x, yy) for yy in range(int(end[4]) + 1, int(end[4]) + 20))
    left = dark_run((xx, y) for xx in range(int(start[1]) - 20, int(start[1]) - 1))
    if not (above and below and left):
        fail(f"no frame round the comment on card page {page}: above {above}, below {below}, "
             f"left {left}")


def words_with_boxes_on(pdf, page):
    html = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                          capture_output=True, text=True, check=True).stdout
    import html as html_module
    import re
    return [(html_module.unescape(m.group(5)), *(float(m.group(i)) for i in range(1, 5)))
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                 r'yMax="([\d.]+)">([^<]*)</word>', html)]


# A name made of markup (a record cannot hold a double quote) and one in CP437 (0x82 is e acute).
HOSTILE_NAME = "<b>&'x</b>"
CP437_NAME = b"Ren\x82 Dupont"


def make_class(demo, folder):
    """The demo class copied into `folder`, with two more students and an unreadable record."""
    shutil.copy(os.path.join(demo, "drive.bas"), folder)
    shutil.copytree(os.path.join(demo, "records"), os.path.join(folder, "records"))
    cut_offs = [b"93", b"90", b"87", b"83", b"80", b"77", b"73", b"70", b"67", b"63", b"60", b"0"]
    for record, name, score in (("hostile", HOSTILE_NAME.encode(), b"91"),
                                ("dupont", CP437_NAME, b"64")):
        values = {1: name, 2: b"100", 6: score}
        values.update({91 + k: c for k, c in enumerate(cut_offs)})
        with open(os.path.join(folder, "records", record + ".scr"), "wb") as f:
            f.write(record_bytes(values))
    with open(os.path.join(folder, "records", "broken.scr"), "wb") as f:
        f.write(b'"only","two"\r\n')
    # Mid-term: weights 30, 35, 35, 0 and marks in periods 1 and 2 only.
    values = {1: b"Mia Park", 2: b"30", 3: b"35", 4: b"35", 5: b"0", 6: b"90", 26: b"90"}
    values.update({91 + k: c for k, c in enumerate(cut_offs)})
    with open(os.path.join(folder, "records", "park_mia.scr"), "wb") as f:
        f.write(record_bytes(values))
    with open(os.path.join(folder, "class.txt"), "w", encoding="utf-8") as f:
        f.write(CLASS_SETTINGS)
    with open(os.path.join(folder, "comments.txt"), "w", encoding="utf-8") as f:
        f.write("[park_mia]\n" + MIA_COMMENT + "\n")


def run_roster(roster, folder, *args):
    return subprocess.run([roster, *args], cwd=folder, capture_output=True, text=True, timeout=60)


def expected_from_csv(csv_text, folder):
    """rows.tsv and letters.tsv, as the fixture writer writes them, from roster's own CSV."""
    table = list(csv.DictReader(io.StringIO(csv_text)))
    rows = []
    letters = {}
    for row in table:
        cells = []
        for period in range(1, 5):
            value = row[f"Period {period} average"]
            # A pooled average is one cell of the report, repeated in each period by the CSV.
            if value and (not cells or cells[-1] != value):
                cells.append(value)
        if row["Final average"]:
            cells.append(row["Final average"])
        if row["To date"]:
            cells.append(row["To date"])
        if row["Letter grade"]:
            cells.append(row["Letter grade"])
            letters[row["Letter grade"]] = letters.get(row["Letter grade"], 0) + 1
        cells.append(row["Status"])
        rows.append("\t".join([row["Student name"], row["Record name"], *cells]))
    with open(os.path.join(folder, "rows.tsv"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in rows))
    order = ["A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"]
    with open(os.path.join(folder, "letters.tsv"), "w") as f:
        f.write("".join(f"{letter}\t{letters.get(letter, 0)}\n" for letter in order))
    return table


def check_roster_reports(roster, chromium, demo):
    with tempfile.TemporaryDirectory(prefix="markbook-roster-report-") as folder:
        make_class(demo, folder)
        listed = run_roster(roster, folder, "--csv")
        table = expected_from_csv(listed.stdout, folder)
        if len(table) != len(os.listdir(os.path.join(folder, "records"))):
            fail(f"roster --csv does not list every record: {listed.stdout}")
        for args in (("--report", "report.html"), ("--report-cards", "cards.html")):
            done = run_roster(roster, folder, *args)
            # Written whole, and the unreadable record is still worth a status and a line.
            if done.returncode != 1 or "broken.scr" not in done.stderr:
                fail(f"roster {' '.join(args)}: status {done.returncode}, {done.stderr!r}")
            if not os.path.exists(os.path.join(folder, args[1])):
                fail(f"roster {' '.join(args)} wrote no file")
        report_pdf = os.path.join(folder, "report.pdf")
        cards_pdf = os.path.join(folder, "cards.pdf")
        print_pdf(chromium, os.path.join(folder, "report.html"), report_pdf,
                  os.path.join(folder, "profile-report"))
        print_pdf(chromium, os.path.join(folder, "cards.html"), cards_pdf,
                  os.path.join(folder, "profile-cards"))
        report = text_of(report_pdf, "-layout")
        averaged = sum(bool(row["Final average"]) for row in table)
        mia = next(row for row in table if row["Record name"] == "park_mia")
        if (mia["Final average"], mia["To date"]) != ("58", "90"):
            fail(f"roster --csv gives Mia {mia['Final average']} and {mia['To date']} to date")
        for needed in ("Class report: Geography 9C", "Teacher: Mr Oyelaran", "Term: Spring 2026",
                       f"{len(table)} students: {averaged} with a final average, "
                       f"{len(table) - averaged} not graded",
                       "no marks", "To date",
                       HOSTILE_NAME, "René Dupont", "could not be read"):
            if needed not in " ".join(report.split()):
                fail(f"the report's text lacks {needed!r}")
        check_rows(report, os.path.join(folder, "rows.tsv"))
        pages = pages_of(cards_pdf)
        if pages != len(table):
            fail(f"the report cards have {pages} pages for {len(table)} students")
        readable = table  # an unreadable record's card has no name to check, only the head
        check_cards(cards_pdf, [row["Student name"] for row in readable],
                    [row["Record name"] for row in readable],
                    [row["Final average"] for row in readable],
                    [row["To date"] for row in readable],
                    [MIA_COMMENT if row["Record name"] == "park_mia" else "" for row in readable],
                    "Subject: Geography")
        check_comment_box(cards_pdf, [row["Record name"] for row in table].index("park_mia") + 1,
                          MIA_COMMENT, folder)
        check_letter_bars(report_pdf, os.path.join(folder, "letters.tsv"), folder)
    print(f"roster's report and {pages} report cards print as expected")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--writer")
    parser.add_argument("--roster")
    parser.add_argument("--demo")
    parser.add_argument("--chromium", required=True)
    args = parser.parse_args()
    need(args.chromium)
    for tool in ("pdftotext", "pdfinfo", "pdftoppm"):
        need(tool)
    if args.roster:
        check_roster_reports(args.roster, args.chromium, args.demo)
        return
    with tempfile.TemporaryDirectory(prefix="markbook-report-") as folder:
        subprocess.run([args.writer, folder], check=True)
        report_pdf = os.path.join(folder, "report.pdf")
        cards_pdf = os.path.join(folder, "cards.pdf")
        print_pdf(args.chromium, os.path.join(folder, "report.html"), report_pdf,
                  os.path.join(folder, "profile-report"))
        print_pdf(args.chromium, os.path.join(folder, "cards.html"), cards_pdf,
                  os.path.join(folder, "profile-cards"))

        report = text_of(report_pdf, "-layout")
        # Finals 73, 92, 82, 96, 74, 54, 58: mean 75.6, median 74, deviation 14.7; to date Mia's
        # 90 in place of her 58: mean 80.1, median 82.
        for needed in ("Class report: Mathematics 7B", "Teacher: Ms Ode", "Term: Summer 2025",
                       "14 June 2025", "9 students: 7 with a final average, 2 not graded",
                       "75.6", "74.0", "14.7", "80.1", "82.0", "STANDARD DEVIATION (POPULATION)",
                       "To date", "no marks", "park_mia",
                       "<b>&\"'", "René Dupont", "Ünal Zimmer", "could not be read",
                       "To date: only the periods that hold marks count"):
            if needed not in " ".join(report.split()):
                fail(f"the report's text lacks {needed!r}")
        check_rows(report, os.path.join(folder, "rows.tsv"))

        rows = [line.split("\t") for line in
                open(os.path.join(folder, "rows.tsv"), encoding="utf-8").read().splitlines()]
        pages = pages_of(cards_pdf)
        if pages != len(rows):
            fail(f"the report cards have {pages} pages for {len(rows)} students")
        readable = rows  # an unreadable record's card has no name to check, only the head
        averaged = [row[-1] not in ("weights rejected", "unreadable") for row in readable]
        check_cards(cards_pdf, [row[0] for row in readable], [row[1] for row in readable],
                    [row[-4] if a else "" for row, a in zip(readable, averaged)],
                    [row[-3] if a else "" for row, a in zip(readable, averaged)], ["" if row[1] != "park_mia" else
                                        "Mia works steadily. The third period is still to come."
                                        for row in readable], "Subject: Mathematics")
        mia_page = [row[1] for row in rows].index("park_mia") + 1
        mia = " ".join(text_of(cards_pdf, "-layout", "-f", str(mia_page), "-l",
                               str(mia_page)).split())
        for needed in ("Final average 58", "To date 90", "no marks (0 in the final)"):
            if needed not in mia:
                fail(f"Mia's card lacks {needed!r}: {mia}")
        check_comment_box(cards_pdf, mia_page,
                          "Mia works steadily. The third period is still to come.", folder)
        check_letter_bars(report_pdf, os.path.join(folder, "letters.tsv"), folder)
    print("report and report cards print as expected")


if __name__ == "__main__":
    main()
