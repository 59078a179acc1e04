#!/usr/bin/env python3
"""Renders each manual page with man at 80 columns and fails on a word that the renderer
hyphenated across two lines ("mark-" / "book.slb") and on a name split at its own hyphen
("markbook-" / "record(5)", "--report-" / "cards").

  man_line_breaks.py --man MAN MAN_DIR

MAN_DIR holds the generated pages (every NAME.[1-8] in it is checked).

First it renders a page made to be hyphenated, so that a renderer which never splits a word
cannot make the test pass."""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

HYPHENS = "-\u2010"  # as typed, and as groff draws it in UTF-8
PROGRAMS = ("markbook", "roster", "slbtool")


def render(man, page):
    env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8", MANPAGER="cat",
               PAGER="cat")
    env.pop("MAN_KEEP_FORMATTING", None)
    result = subprocess.run([man, "-l", page], capture_output=True, env=env)
    if result.returncode != 0:
        raise SystemExit("%s -l %s: status %d: %s" % (man, page, result.returncode,
                                                      result.stderr.decode(errors="replace")))
    text = result.stdout.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[[0-9;]*m", "", text)  # colour or bold as escapes
    text = re.sub(r".\x08", "", text)  # bold and underline as overstrikes
    return text.splitlines()


def source_text(page):
    """The page's words as typed: font changes, non-printing marks and the minus dropped."""
    with open(page, encoding="utf-8", errors="replace") as source:
        text = source.read()
    text = text.replace("\\-", "-")
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text)
    text = re.sub(r"\\[%&:]", "", text)
    return text


def is_name(word):
    """A file, option or program name, or a manual page reference."""
    return (word.startswith("-") or any(c in word for c in "./_")
            or word.split("-")[0] in PROGRAMS)


def split_words(lines, source):
    """(line number, head, tail) of each word broken over two lines that must not be."""
    found = []
    for number, (line, following) in enumerate(zip(lines, lines[1:]), 1):
        head = re.search(r"(\S+)[%s]$" % HYPHENS, line)
        tail = re.match(r"\s*(\S+)", following)
        if not head or not tail:
            continue
        head_word = head.group(1)
        tail_word = re.match(r"[\w.\-/]*", tail.group(1)).group(0)
        stem = re.search(r"[\w.\-/]*$", head_word).group(0)
        if not stem or not tail_word:
            continue
        typed_hyphen = re.search(re.escape(stem) + r"[-\u2010]" + re.escape(tail_word), source)
        # A full stop ending the sentence is no part of a name; "(" opens a page reference.
        reference = tail.group(1)[len(tail_word):].startswith("(")
        if not typed_hyphen or is_name(stem + "-" + tail_word.rstrip(".")) or reference:
            found.append((number, head.group(0), tail.group(1)))
    return found


def check_page(man, page):
    lines = render(man, page)
    problems = split_words(lines, source_text(page))
    for number, head, tail in problems:
        print("%s: rendered line %d: %r / %r" % (os.path.basename(page), number, head, tail))
    return not problems, len(lines)


def check_detector(man):
    """A page where groff must hyphenate a file name: the check has to see it."""
    filler = " ".join(["abcd"] * 13)
    body = "".join("%s%s markbook.slb x\n.PP\n" % (filler, " ab" * pad) for pad in range(4))
    with tempfile.TemporaryDirectory(prefix="markbook-man-") as folder:
        page = os.path.join(folder, "hyphenated.1")
        with open(page, "w") as out:
            out.write('.TH HYPHENATED 1\n.SH NAME\nhyphenated \\- a test\n.SH DESCRIPTION\n' + body)
        lines = render(man, page)
        return split_words(lines, source_text(page)), lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--man", default="man")
    parser.add_argument("man_dir")
    opts = parser.parse_args()
    pages = sorted(glob.glob(os.path.join(opts.man_dir, "*.[1-8]")))
    if not pages:
        print("FAIL: no manual pages in %s" % opts.man_dir)
        return 1
    seen, lines = check_detector(opts.man)
    if not seen:
        print("FAIL: a page hyphenating markbook.slb was not caught; rendered:\n" + "\n".join(lines))
        return 1
    print("ok   the check sees a hyphenated name: %r / %r" % seen[0][1:])
    failed = False
    for page in pages:
        clean, count = check_page(opts.man, page)
        print("%s   %s: %d lines at 80 columns" % ("ok " if clean else "FAIL", page, count))
        failed |= not clean
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
