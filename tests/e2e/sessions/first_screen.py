#!/usr/bin/env python3
"""A newcomer's first screens in a real terminal (tmux): a terminal too small or of the size many
open at (80 x 24), a locale that is not UTF-8 or not installed, roster run from the build tree,
and a new class's first student.

  first_screen.py SESSION --bin DIR --slb FILE --tmux TMUX
"""

import argparse
import filecmp
import os
import shutil
import sys

sys.dont_write_bytecode = True  # no cache files left in the source tree

from session_harness import Session, SessionFailure, record_values  # noqa: E402
from sessions import OPENING, MAIN_MENU, RESULTS, ROSTER, check, open_form, quit_roster, student  # noqa: E402,E501

NOTICE_QUITS = "Q or Esc quits."
# An installed locale is never named so: the tests pick one the CI does not generate.
UNGENERATED = "fr_FR.UTF-8"
INSTALL_HINTS = ("dpkg-reconfigure locales", "/etc/locale.gen", "locale-gen")


def resize_to(s, width, height, at_prompt=False):
    """The window made `width` x `height`. tmux hands the pane's terminal the last of several
    quick resizes only after a while (seen: not until the pane is busy again), so `at_prompt`
    asks the shell's terminal for its size until it has the new one."""
    size = "%dx%d" % (width, height)
    s.resize(width, height)
    s.wait_for(lambda: s.display("#{window_width}x#{window_height}") == size, size)
    if not at_prompt:
        return
    wanted = "%d %d" % (height, width)
    for _ in range(50):
        s.shell("clear; stty size")
        try:
            s.wait_for(lambda: wanted in s.screen_text(), "stty's answer", timeout_s=0.4)
            s.shell("clear")
            return
        except SessionFailure:
            continue
    raise SessionFailure("the terminal never took the size %s:\n%s" % (size, s.screen_text()))


def still_running(s):
    path = s.path("status.txt")
    return not os.path.exists(path) or os.path.getsize(path) == 0


def start_small(s):
    """Started smaller than it needs, each program shows the notice and waits; the keys typed at
    it reach nothing; grown, it starts; q or Esc at the notice quits roster with status 0."""
    s.write_record("ann", student(b"Lee, Ann"))
    resize_to(s, 70, 20, at_prompt=True)
    s.start("roster")
    s.wait_text("This terminal is 70 x 20.")
    s.wait_text("roster needs at least 80 x 24:")
    s.wait_text(NOTICE_QUITS)
    s.keys("n", "Enter")          # typed at the notice: no new-student prompt may follow
    check(still_running(s), "roster waits at the notice")
    resize_to(s, 80, 24)
    s.wait_text(ROSTER)
    s.wait_text("Lee, Ann")
    rows = s.wait_stable()
    check("record name" not in "\n".join(rows), "the keys at the notice were dropped: %r" % rows)
    quit_roster(s)
    for key in ("q", "Escape"):
        resize_to(s, 79, 30, at_prompt=True)
        s.start("roster")
        s.wait_text("roster needs at least 80 x 24:")
        s.keys(key)
        check(s.exit_status() == 0, "%s at the notice ends roster with status 0" % key)
        check(s.stderr_lines() == [], "nothing on stderr: %r" % s.stderr_lines())
        s.terminal_usable()
    # markbook keeps its 80 x 25: at 80 x 24 the notice, grown the opening screen.
    resize_to(s, 80, 24, at_prompt=True)
    s.start("markbook ann")
    s.wait_text("markbook needs at least 80 x 25:")
    s.wait_text(NOTICE_QUITS)
    resize_to(s, 80, 25)
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("q")
    quit_roster(s)
    # Its q at the notice goes back to the class list, as its menus' Q does, and the list fits.
    resize_to(s, 80, 24, at_prompt=True)
    s.start("markbook ann")
    s.wait_text("markbook needs at least 80 x 25:")
    s.keys("q")
    s.wait_text(ROSTER)
    quit_roster(s)


def roster_at_80x24(s):
    """At 80 x 24 roster shows no notice: the list, its key and status lines, the statistics,
    the help and a prompt all within the 24 rows."""
    for i in range(25):
        s.write_record("s%02d" % i, student(b"Student %02d" % i, scores={6: b"85"}))
    resize_to(s, 80, 24, at_prompt=True)
    s.start("roster")
    s.wait_text(ROSTER)
    rows = s.wait_stable()[:24]
    check("needs at least" not in "\n".join(rows), "no notice at 80 x 24: %r" % rows)
    check(rows[21].startswith("\u255a") and "1-18 of 25" in rows[21],
          "the bottom frame on row 22 with the range: %r" % rows[21])
    check("Enter edit" in rows[22] and "help" in rows[22], "the keys on row 23: %r" % rows[22])
    check(rows[3][2:5] == "s00" and rows[20][2:5] == "s17", "18 students listed: %r" % rows[3:21])
    s.keys("End")
    s.wait_for(lambda: s.rows(24)[20][2:5] == "s24", "the last student at the foot")
    s.keys("s")
    s.wait_text("Class statistics")
    s.wait_at(9, 4, "A ")
    s.wait_at(20, 4, "F ")
    rows = s.rows(24)
    check(rows[21].startswith("\u255a") and "Any key returns" in rows[22],
          "the statistics' frame and foot within 24 rows: %r" % rows[20:24])
    s.keys("x")
    s.wait_text(ROSTER)
    s.keys("F1")
    s.wait_text("Keys of the class list")
    s.wait_for(lambda: s.rows(24)[21].startswith("\u255a"), "the help's frame on row 22")
    s.wait_for(lambda: "Any key" in s.rows(24)[23], "the help's status line on row 24")
    status = s.rows(24)[23]
    pages = int(status.split(" of ")[1].split(")")[0]) if "(page " in status else 1
    for page in range(2, pages + 1):
        s.keys("Space")
        s.wait_for(lambda: "(page %d of %d)" % (page, pages) in s.rows(24)[23],
                   "page %d of the help" % page)
        check(s.rows(24)[21].startswith("\u255a"), "the frame of page %d on row 22" % page)
    s.keys("Space")
    s.wait_text(ROSTER)
    s.keys("r")
    s.wait_for(lambda: "Rename" in s.rows(24)[23], "the rename prompt on row 24: %r" % s.rows(24))
    check(s.cursor()[0] == 24, "the prompt's cursor on row 24")
    s.keys("Escape")
    # Grown, the list takes the rows; shrunk back, it is 80 x 24 again with no notice.
    resize_to(s, 80, 30)
    s.wait_for(lambda: "-25 of 25" in s.rows(30)[27], "24 rows of list at 80 x 30")
    resize_to(s, 80, 24)
    s.wait_for(lambda: "of 25" in s.rows(24)[21], "the list paged again at 80 x 24")
    check("needs at least" not in s.screen_text(), "no notice after the shrink")
    quit_roster(s)


def locale_fallback(s):
    """Where the locale cannot serve the screen, roster and markbook take C.UTF-8 for it and say
    so once on stderr, before the screen: why, and for a locale missing how to install it."""
    s.write_record("ann", student(b"\x9anal, Ann"))  # a CP437 letter: the glyphs must be right
    cases = (
        ("LANG=%s" % UNGENERATED,
         ["roster: the locale LANG=%s is not installed:" % UNGENERATED], True),
        ("LANG=C", ["roster: the locale LANG=C is not UTF-8:"], False),
        ("env -u LANG -u LC_ALL -u LC_CTYPE", ["roster: no locale is set (LANG):"], False),
    )
    for prefix, first_lines, hints in cases:
        s.start("%s roster" % prefix)
        s.wait_text("\u2554\u2550 Class roster")     # the box drawing of a UTF-8 screen
        s.wait_text("\u00dcnal, Ann")
        s.keys("Enter")                              # hands over to markbook and back
        s.wait_text(OPENING)
        s.keys("Space")
        s.wait_text(MAIN_MENU)
        s.keys("q")
        quit_roster(s)
        err = s.stderr_lines()
        check(err[:len(first_lines)] == first_lines, "%s: the note first: %r" % (prefix, err))
        check(sum("the screen uses C.UTF-8" in line for line in err) == 1,
              "%s: said once for the whole run, markbook's start included: %r" % (prefix, err))
        check(all(len(line) <= 80 for line in err), "%s: lines fit 80 columns" % prefix)
        check(not any("not UTF-8" in line for line in err) or "LANG=C" in prefix,
              "%s: a missing locale is not called \"not UTF-8\": %r" % (prefix, err))
        for hint in INSTALL_HINTS:
            check((hint in "\n".join(err)) == hints, "%s: %r named: %r" % (prefix, hint, err))
    # markbook alone says it too.
    s.start("LANG=%s markbook ann" % UNGENERATED)
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("q")
    quit_roster(s)
    check(s.stderr_lines()[:1] == ["markbook: the locale LANG=%s is not installed:" % UNGENERATED],
          "markbook names the locale: %r" % s.stderr_lines())


def library_from_build_tree(s):
    """roster run from the build tree, with no MARKBOOK_DATADIR, makes a class folder with the
    library built beside it; a roster with no library anywhere names where it looked and the
    variable."""
    fresh = os.path.join(s.root, "fresh")
    os.makedirs(fresh)
    s.shell("cd ../fresh")
    s.start("env -u MARKBOOK_DATADIR roster")
    s.wait_text("This folder is not a class folder")
    s.keys("y")
    s.wait_text(ROSTER)
    s.wait_text("No students yet")
    quit_roster(s)
    check(filecmp.cmp(os.path.join(fresh, "markbook.slb"), s.opts.slb, shallow=False),
          "the library copied is the one built beside roster")
    check(os.path.isdir(os.path.join(fresh, "records")), "the records folder made")

    # A copy of roster in a folder with no library near it, on a machine with none installed.
    installed = s.opts.installed_library
    if os.path.exists(installed):
        print("note: %s is installed, so no roster here lacks a library" % installed)
        return
    lonely_bin = os.path.join(s.root, "lonely", "bin")
    os.makedirs(lonely_bin)
    shutil.copy(os.path.join(s.opts.bin, "roster"), lonely_bin)
    empty = os.path.join(s.root, "empty")
    os.makedirs(empty)
    s.shell("cd ../empty")
    s.start("env -u MARKBOOK_DATADIR %s" % os.path.join(lonely_bin, "roster"))
    s.wait_text("This folder is not a class folder")
    s.keys("y")
    status = s.exit_status()
    err = s.stderr_lines()
    check(status == 1, "no library anywhere: status 1 (got %d)" % status)
    message = "\n".join(err)
    for words in ("roster: cannot find the screen library: looked for",
                  '"%s"' % os.path.join(s.root, "lonely", "share", "markbook", "markbook.slb"),
                  '"%s"' % os.path.join(s.root, "lonely", "markbook.slb"),
                  '"%s"' % installed,
                  "set MARKBOOK_DATADIR to the folder that holds markbook.slb"):
        check(words in message, "the message names %r: %r" % (words, err))
    check(not os.path.exists(os.path.join(empty, "drive.bas")), "no half-made class folder")
    s.terminal_usable()


def first_student_defaults(s):
    """A new class's first N offers the class defaults first, from the usual cut-offs; the
    student added after them has their cut-offs and a letter, not "no cut-offs"."""
    s.start("roster")
    s.wait_text("No students yet")
    s.keys("n")
    s.wait_text("No class defaults yet: set weights and cut-offs first? y/n (n: add without)")
    s.keys("y")
    open_form(s)                                     # markbook on the defaults
    s.wait_at(3, 15, "Class defaults")
    s.wait_at(25, 4, "90")                           # the usual cut-offs, A to F
    s.wait_at(25, 9, "87")
    s.wait_at(25, 66, "0")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_text("Class defaults: N gives them to new students, A to those already listed.")
    defaults = record_values(s.read("records/class.defaults.scr"))
    check([defaults[f] for f in range(91, 103)] ==
          [b"90", b"87", b"83", b"80", b"77", b"73", b"70", b"67", b"63", b"60", b"57", b"0"],
          "the usual twelve cut-offs: %r" % defaults)
    s.keys("n")
    s.wait_text("New student's record name")        # asked once: the class has defaults now
    s.type("ann")
    s.keys("Enter")
    s.wait_text("Student's name")
    s.type("Lee, Ann")
    s.keys("Enter")
    s.wait_text("Added records/ann.scr.")
    ann = record_values(s.read("records/ann.scr"))
    check(ann[91] == b"90" and ann[102] == b"0", "the student has the cut-offs: %r" % ann)
    s.keys("Enter")
    open_form(s)
    s.type("84")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(3, 52, "B+")                            # 83 <= 84 < 87
    s.keys("q")
    s.wait_text(ROSTER)
    quit_roster(s)

    # An import cannot ask: into a class without defaults it adds the students and says so.
    other = os.path.join(s.root, "other")
    os.makedirs(os.path.join(other, "records"))
    with open(os.path.join(other, "drive.bas"), "wb") as out:
        out.write(b'"records/"\r\n')
    with open(os.path.join(other, "list.csv"), "w") as out:
        out.write("student\n\"Cruz, Eva\"\n")
    s.shell("cd ../other")
    s.start("roster --import list.csv")
    check(s.exit_status() == 0, "the import adds the student")
    err = s.stderr_lines()
    check(len(err) == 2 and "no defaults" in err[0] and "d sets them" in err[1] and
          "a applies them" in err[1], "a note naming d and a: %r" % err)
    check(os.path.exists(os.path.join(other, "records", "cruz_eva.scr")), "Eva is added")


SESSIONS = {f.__name__: f for f in (start_small, roster_at_80x24, locale_fallback,
                                     library_from_build_tree, first_student_defaults)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("session", choices=sorted(SESSIONS))
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    parser.add_argument("--tmux", default="tmux")
    parser.add_argument("--installed-library", required=True,
                        help="where the build looks for the installed markbook.slb")
    opts = parser.parse_args()
    session = Session(opts.session, opts)
    try:
        SESSIONS[opts.session](session)
    except SessionFailure as failure:
        print("FAIL %s: %s" % (opts.session, failure))
        return 1
    finally:
        session.close()
    print("ok   %s" % opts.session)
    return 0


if __name__ == "__main__":
    sys.exit(main())
