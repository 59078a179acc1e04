#!/usr/bin/env python3
"""Whole sessions of roster and markbook in a real terminal (tmux, 80 x 25).

  sessions.py SESSION --bin DIR --slb FILE --tmux TMUX

SESSION is one of the names in SESSIONS; each runs on its own tmux socket in its own folder.
"""

import argparse
import os
import pwd
import shutil
import signal
import socket
import stat
import subprocess
import sys

from session_harness import CUT_OFFS, Session, SessionFailure, record_bytes, record_values

# Distinctive texts of the stored screens and of roster.
OPENING = "Press any key to begin"
MAIN_MENU = "S Start   H Help   Q Quit"
EDITING = "F10 done"
RESULTS = "Results:  S Save"
SAVED = "Saved   S Save"
REJECTED = "must total 100"
ROSTER = "Class roster"

MAIN_HELP = ["Help: Welcome", "Help: Moving around the form", "Help: Editing a field"]
RESULTS_HELP = ["Help: The results", "Help: The form", "Help: Moving around the form",
                "Help: Editing a field", "Help: Weights and pooled periods",
                "Help: Custom weighting", "Help: Adjustment and letter grade",
                "Help: Saving and quitting"]

# Roster's list: the first student's line and its columns.
LIST_ROW = 4
STUDENT_COL = 20
AVERAGE_COL = 46
TO_DATE_COL = 54
PICK_STUDENT_COL = 24  # the removed students' list keeps its own columns
GRADE_COL = 62
# The statistics screen's first letter row (A), the bars from column 14.
STATS_CHART_ROW = 9


def student(name, weights=(b"100", b"0", b"0", b"0"), scores=None):
    values = {1: name}
    for field, weight in zip(range(2, 6), weights):
        values[field] = weight
    for field, cut_off in zip(range(91, 103), CUT_OFFS):
        values[field] = cut_off.encode()
    for field, score in (scores or {}).items():
        values[field] = score
    return values


def check(condition, what):
    if not condition:
        raise SessionFailure(what)


def open_form(s):
    """From markbook's opening screen to the first score, field 6 at row 8, column 6."""
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("s")
    s.wait_text(EDITING)
    s.wait_cursor(8, 6)


def quit_roster(s):
    s.wait_text(ROSTER)
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0 on q")
    s.terminal_usable()


def typical_edit(s):
    s.write_record("ann", student(b"Lee, Ann"))
    before = record_values(s.read("records/ann.scr"))
    s.start("roster")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, STUDENT_COL, "Lee, Ann")
    s.wait_at(LIST_ROW, GRADE_COL, "no scores")
    s.keys("Enter")
    open_form(s)
    s.type("85")
    s.keys("Enter")
    s.wait_cursor(8, 11)
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(10, 65, " 85 ")   # the period average
    s.wait_at(3, 67, " 85 ")    # the final average
    s.wait_at(3, 52, "A-")      # 80 <= 85 < 90
    s.keys("s")
    s.wait_text(SAVED)
    saved = s.read("records/ann.scr")
    check(saved.count(b"\r\n") == 11 and saved.endswith(b"\r\n"), "11 CRLF lines: %r" % saved)
    check(saved.count(b"\n") == 11, "no bare line feeds")
    after = record_values(saved)
    check(after[6] == b"85", "the score is saved as value 6: %r" % saved)
    check({k: v for k, v in after.items() if k != 6} == {k: v for k, v in before.items() if k != 6},
          "nothing but value 6 changed")
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, AVERAGE_COL, "     85")
    s.wait_at(LIST_ROW, GRADE_COL, "A-")
    quit_roster(s)


def rejected_weight(s):
    s.write_record("ann", student(b"Lee, Ann", weights=(b"40", b"30", b"0", b"0")))
    original = s.read("records/ann.scr")
    s.start("markbook ann")
    open_form(s)
    s.type("85")
    s.keys("Enter", "F10")
    s.wait_text(REJECTED)
    s.keys("Space")
    s.wait_text(EDITING)
    s.wait_cursor(8, 11)          # resumes where the form was left
    s.keys("Escape", "Escape", "Escape", "Escape")
    s.wait_cursor(6, 25)          # the second weight
    s.type("60")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(10, 65, " 85 ")
    s.wait_at(3, 67, " 34 ")      # (40 x 85 + 60 x 0) / 100
    check(s.read("records/ann.scr") == original, "nothing is saved without S")
    s.keys("q")
    quit_roster(s)


def help_menus(s):
    s.write_record("ann", student(b"Lee, Ann", scores={6: b"85"}))
    s.start("markbook ann")
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("h")
    for page, title in enumerate(MAIN_HELP, 1):
        s.wait_text(title)
        s.wait_text("Page %d of 3" % page)
        s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.wait_for(lambda: "Page" not in s.screen_text(), "the help pages gone")
    s.keys("s")
    s.wait_text(EDITING)
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(3, 67, " 85 ")
    s.keys("h")
    for page, title in enumerate(RESULTS_HELP, 1):
        s.wait_text(title)
        s.wait_text("Page %d of 8" % page)
        s.keys("Space")
    s.wait_for(lambda: "Page" not in s.screen_text(), "the help pages gone")
    s.wait_at(8, 6, "85")         # the field values are back
    s.wait_at(3, 67, "    ")      # the results are not, until the form is left again
    s.keys("q")
    quit_roster(s)


def save_reopen(s):
    s.write_record("ann", student(b"Lee, Ann"))
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("Enter")
    open_form(s)
    s.type("85")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("s")
    s.wait_text(SAVED)
    saved = s.read("records/ann.scr")
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, AVERAGE_COL, "     85")
    s.keys("Enter")
    open_form(s)
    s.wait_at(8, 6, "85")
    s.type("77")                  # overwrites, then leaves without saving
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(3, 67, " 77 ")
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, AVERAGE_COL, "     85")
    check(s.read("records/ann.scr") == saved, "quitting without S leaves the saved record")
    quit_roster(s)


def suspend_resume(s):
    s.write_record("ann", student(b"Lee, Ann"))
    s.start("markbook ann", then_status=False)
    open_form(s)
    s.type("9")
    s.wait_at(8, 6, "9")
    s.keys("C-z")
    s.wait_text("Stopped")
    s.wait_for(lambda: s.display("#{alternate_on}") == "0", "the shell's screen back")
    s.shell("fg")
    s.wait_text(EDITING)
    s.wait_at(8, 6, "9")
    s.wait_cursor(8, 7)
    s.type("1")
    s.wait_at(8, 6, "91")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.wait_at(3, 67, " 91 ")
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("q")
    s.record_status()
    check(s.exit_status() == 0, "roster ends with status 0 on q")
    s.terminal_usable()


def resize(s):
    s.write_record("ann", student(b"Lee, Ann"))
    s.start("markbook ann")
    open_form(s)
    s.type("7")
    s.wait_at(8, 6, "7")
    before = s.wait_stable()
    cursor = s.cursor()
    s.resize(70, 20)
    s.wait_for(lambda: s.display("#{window_width}x#{window_height}") == "70x20", "the small size")
    s.wait_for(lambda: s.rows()[:20] != before[:20], "an answer to the small size")
    check(not os.path.exists(s.path("status.txt")) or
          os.path.getsize(s.path("status.txt")) == 0, "markbook keeps running while small")
    s.resize(80, 25)
    s.wait_for(lambda: s.rows() == before, "the form exactly as it was")
    s.wait_cursor(*cursor)
    s.type("2")
    s.wait_at(8, 6, "72")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    before = s.wait_stable()
    s.resize(60, 10)
    s.wait_for(lambda: s.display("#{window_width}x#{window_height}") == "60x10", "the small size")
    s.resize(80, 25)
    s.wait_for(lambda: s.rows() == before, "the roster exactly as it was")
    quit_roster(s)


def keeps_place(s):
    names = [b"Adams, Al", b"Brown, Bea", b"Clark, Cy", b"Davis, Di", b"Evans, Ed"]
    for record, name in zip("abcde", names):
        s.write_record(record, student(name))
    s.start("roster")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, STUDENT_COL, "Adams, Al")
    s.keys("Down", "Down", "Down", "Enter")
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("q")  # markbook paints its farewell and starts roster with no argument
    s.wait_text(ROSTER)
    s.wait_text("help")
    s.keys("Enter")  # the 4th student is still the one selected
    open_form(s)
    s.wait_at(3, 15, "Davis, Di")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("Up", "Enter")
    open_form(s)
    s.wait_at(3, 15, "Clark, Cy")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    # The order comes back too: turned around by name, Evans heads the list after markbook.
    s.keys("O")
    s.wait_at(LIST_ROW, STUDENT_COL, "Evans, Ed")
    s.keys("Enter")
    open_form(s)
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_text("Student\u25bc")
    s.wait_at(LIST_ROW, STUDENT_COL, "Evans, Ed")
    check(s.at(LIST_ROW + 4, STUDENT_COL, 9) == "Adams, Al", "the whole list is turned around")
    quit_roster(s)
    # The place was used up: a roster started afresh is at the top.
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("Enter")
    open_form(s)
    s.wait_at(3, 15, "Adams, Al")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    quit_roster(s)


def full_window(s):
    for i in range(30):
        s.write_record("s%02d" % i, student(b"Student %02d" % i))
    s.resize(100, 50)
    s.wait_for(lambda: s.display("#{window_width}x#{window_height}") == "100x50", "100 x 50")
    s.start("roster")
    s.wait_text(ROSTER)
    # All thirty on the list, the frame at the window's edges, the keys and status at its foot.
    s.wait_for(lambda: s.rows(50, 100)[LIST_ROW + 29 - 1][2:5] == "s29", "s29 on row 33")
    rows = s.rows(50, 100)
    check(rows[0].rstrip().endswith("\u2557") and len(rows[0].rstrip()) == 100,
          "the top frame spans 100 columns: %r" % rows[0])
    check(rows[47].startswith("\u255a") and "of 30" not in rows[47], "no range: %r" % rows[47])
    check("help" in rows[48], "the keys on row 49: %r" % rows[48])
    s.resize(80, 25)
    s.wait_for(lambda: "1-19 of 30" in s.rows()[22], "the list paged again at 80 x 25")
    s.keys("End")
    s.wait_for(lambda: s.rows()[LIST_ROW + 18 - 1][2:5] == "s29", "s29 at the foot")
    s.resize(60, 20)
    s.wait_text("roster needs at least 80 x 24", "the notice naming roster")
    s.resize(120, 40)
    s.wait_for(lambda: s.rows(40, 120)[LIST_ROW + 29 - 1][2:5] == "s29", "all thirty at 120 x 40")
    check(s.rows(40, 120)[LIST_ROW - 1][2:5] == "s00", "from the first")
    s.resize(80, 25)
    quit_roster(s)


def sighup(s):
    s.write_record("ann", student(b"Lee, Ann", scores={6: b"50"}))
    original = s.read("records/ann.scr")
    s.start("markbook ann")
    open_form(s)
    s.type("99")
    s.wait_at(8, 6, "99")
    os.kill(s.program_pid(), signal.SIGHUP)
    check(s.exit_status() == 128 + signal.SIGHUP, "SIGHUP ends markbook with status 129")
    s.terminal_usable()
    check(s.read("records/ann.scr") == original, "the record is untouched")
    check(not [n for n in os.listdir(s.path("records")) if n != "ann.scr"],
          "no stray file is left beside the record")


def control_bytes(s):
    plain = b"ZoABCDEFGHI!"
    ctl = b"Zo\x01\x07\x08\x09\x0b\x0c\x1b\x7f\x9b!"
    glyphs = "Zo\u263a\u2022\u25d8\u25cb\u2642\u2640\u2190\u2302\u00a2!"
    captures = {}
    for name in (plain, ctl):
        s.write_record("ann", student(name, scores={6: b"85"}))
        s.start("roster")
        s.wait_text(ROSTER)
        s.wait_text("Zo")
        roster_rows = s.wait_stable()
        s.keys("Enter")
        open_form(s)
        form_rows = s.wait_stable()
        captures[name] = (roster_rows, form_rows, s.cursor())
        s.keys("F10")
        s.wait_text(RESULTS)
        s.keys("q")
        quit_roster(s)
    for which, (row, col) in ((0, (LIST_ROW, STUDENT_COL)), (1, (3, 15))):
        plain_rows, ctl_rows = captures[plain][which], captures[ctl][which]
        shown = ctl_rows[row - 1][col - 1:col - 1 + len(glyphs)]
        check(shown == glyphs, "control bytes shown as glyphs: %r" % shown)
        for number, (a, b) in enumerate(zip(plain_rows, ctl_rows), 1):
            if number == row:
                a = a[:col - 1] + a[col - 1 + len(glyphs):]
                b = b[:col - 1] + b[col - 1 + len(glyphs):]
            check(a == b, "row %d changed by the control bytes:\n%r\n%r" % (number, a, b))
    check(captures[plain][2] == captures[ctl][2], "the cursor is where it was")


def statistics(s):
    for record, name, score in (("ann", b"Ann", b"95"), ("bob", b"Bob", b"92"),
                                ("cy", b"Cy", b"85")):
        s.write_record(record, student(name, scores={6: score}))
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("s")
    s.wait_text("Class statistics")
    s.wait_text("3 students: 3 with a final average, 0 not graded")
    s.wait_text("Mean 90.7  Median 92.0  Minimum 85  Maximum 95")
    # Two students have A, the longest bar across the width; one has A-, half as long.
    s.wait_at(STATS_CHART_ROW, 4, "A" + " " * 13 + "2 " + "\u2588" * 59 + " \u2551")
    s.wait_at(STATS_CHART_ROW + 1, 4, "A-" + " " * 12 + "1 " + "\u2588" * 29 + "\u258c ")
    s.wait_at(STATS_CHART_ROW + 2, 4, "B+" + " " * 12 + "0  ")
    s.keys("x")
    s.wait_at(LIST_ROW, STUDENT_COL, "Ann")
    quit_roster(s)

    # Every reason for no average, and Dee without cut-offs, in a window 120 columns wide.
    s.write_record("dee", {1: b"Dee", 2: b"100", 6: b"70"})
    s.write_record("eve", student(b"Eve"))
    s.write_record("fay", student(b"Fay", weights=(b"40", b"30", b"0", b"0"), scores={6: b"50"}))
    with open(s.path("records/gus.scr"), "wb") as f:
        f.write(b'"only","two"\r\n')
    s.resize(120, 25)
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("s")
    s.wait_text("7 students: 4 with a final average, 3 not graded")
    # Dee's 70 counts: (95 + 92 + 85 + 70) / 4 = 85.5.
    s.wait_text("Mean 85.5  Median 88.5  Minimum 70  Maximum 95")
    s.wait_at(4, 3, "Not graded: 1 weights rejected, 1 no scores, 1 unreadable ")
    s.wait_text("1 without usable cut-offs: no letter")
    # The longest bar runs to one blank before the frame at column 120: 99 cells.
    s.wait_at(STATS_CHART_ROW, 4, "A" + " " * 13 + "2 " + "\u2588" * 99 + " \u2551")
    s.wait_at(STATS_CHART_ROW + 12, 4, "no letter     1 " + "\u2588" * 49 + "\u258c ")
    s.keys("x")
    s.wait_text(ROSTER)
    quit_roster(s)
    s.resize(80, 25)


def fatal_error(s):
    s.start("markbook nobody")
    s.wait_text(OPENING)
    s.keys("Space")
    check(s.exit_status() == 1, "a missing record ends markbook with status 1")
    lines = s.stderr_lines()
    check(len(lines) == 1 and lines[0].startswith("markbook: ") and
          "records/nobody.scr" in lines[0], "one line naming the record file: %r" % lines)
    s.terminal_usable()

    os.remove(s.path("drive.bas"))
    os.symlink("gone.bas", s.path("drive.bas"))
    s.start("roster")
    check(s.exit_status() == 1, "an unreadable drive.bas ends roster with status 1")
    lines = s.stderr_lines()
    check(len(lines) == 1 and lines[0].startswith("roster: ") and "drive.bas" in lines[0],
          "one line naming drive.bas: %r" % lines)
    s.terminal_usable()


IN_USE = "in use"
NOT_SAVED = "Not saved: "
CHANGED = "changed on disk"
MESSAGE_ROW = 24


def holder_text(pid):
    user = pwd.getpwuid(os.geteuid()).pw_name
    return "markbook of %s (process %d on %s)" % (user, pid, socket.gethostname())


def to_results(s, score="85"):
    """markbook from its opening screen to the results menu with `score` typed in field 6."""
    open_form(s)
    s.type(score)
    s.keys("F10")
    s.wait_text(RESULTS)


def two_editors(s):
    s.write_record("ann", student(b"Lee, Ann"))
    s.write_record("bob", student(b"Ng, Bob"))
    s.start("markbook ann")
    open_form(s)
    holder = holder_text(s.program_pid())
    t = s.second_terminal("b")
    t.start("markbook ann")
    t.wait_text(OPENING)
    t.keys("Space")
    check(t.exit_status() == 1, "the second markbook on ann ends with status 1")
    lines = t.stderr_lines()
    check(lines == ['markbook: record file "records/ann.scr" is in use by %s' % holder],
          "one line naming the holder: %r" % lines)
    t.terminal_usable()
    t.start("roster")
    t.wait_text(ROSTER)
    t.wait_at(LIST_ROW, STUDENT_COL, "Lee, Ann")
    t.wait_at(LIST_ROW, GRADE_COL, IN_USE + " ")
    t.wait_at(LIST_ROW + 1, GRADE_COL, "no scores")
    t.keys("Enter")
    t.wait_text("In use by %s." % holder)
    check(ROSTER in t.screen_text(), "roster stays instead of starting a second editor")
    t.keys("Down", "Enter")        # bob is free
    open_form(t)
    t.keys("F10")
    t.wait_text(RESULTS)
    t.keys("q")
    t.wait_text(ROSTER)
    t.wait_at(LIST_ROW, GRADE_COL, IN_USE + " ")
    quit_roster(t)
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, GRADE_COL, "no scores")
    check(not os.path.exists(s.path("records/.ann.scr.lock")), "the lock file is removed")
    quit_roster(s)


def killed_lock(s):
    s.write_record("ann", student(b"Lee, Ann"))
    original = s.read("records/ann.scr")
    t = s.second_terminal("b")
    t.start("markbook ann")
    open_form(t)
    t.type("99")
    t.wait_at(8, 6, "99")
    os.kill(t.program_pid(), signal.SIGKILL)
    check(t.exit_status() == 128 + signal.SIGKILL, "the first run is killed")
    check(os.path.exists(s.path("records/.ann.scr.lock")), "a killed run leaves its lock file")
    # What a save killed half-way would have left beside the record.
    with open(s.path("records/.ann.scr.Ab12Cd"), "wb") as leftover:
        leftover.write(original[:40])
    s.start("markbook ann")
    open_form(s)
    lock = s.read("records/.ann.scr.lock").decode()
    check(lock.split()[:2] == ["markbook", str(s.program_pid())],
          "the lock is taken over and names the new run: %r" % lock)
    check(not os.path.exists(s.path("records/.ann.scr.Ab12Cd")),
          "the new holder removes the killed save's temporary file")
    check(s.read("records/ann.scr") == original, "the record is as it was")
    s.type("77")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("s")
    s.wait_text(SAVED)
    check(record_values(s.read("records/ann.scr"))[6] == b"77", "the new holder saves")
    s.keys("q")
    quit_roster(s)


def changed_on_disk(s):
    s.write_record("ann", student(b"Lee, Ann"))
    s.start("markbook ann")
    to_results(s)
    other = record_bytes(student(b"Lee, Ann", scores={6: b"40"}))
    with open(s.path("records/ann.scr"), "wb") as out:  # a restore by someone else
        out.write(other)
    s.keys("s")
    s.wait_text(CHANGED)
    check(s.at(MESSAGE_ROW, 1, 80).strip().startswith("The record changed on disk"),
          "the message is on row 24: %r" % s.at(MESSAGE_ROW, 1, 80))
    check(s.at(25, 4, 2) == "90", "the cut-offs on row 25 stay in sight")
    check(s.read("records/ann.scr") == other, "one S does not overwrite the other version")
    s.keys("s")
    s.wait_text(SAVED)
    s.wait_for(lambda: CHANGED not in s.screen_text(), "the message gone")
    check(s.at(MESSAGE_ROW, 4, 1) == "A", "the letter names are back on row 24")
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "the second S overwrites")
    with open(s.path("records/ann.scr"), "wb") as out:
        out.write(other)
    s.keys("s")
    s.wait_text(CHANGED)
    s.keys("q")
    s.wait_text(ROSTER)
    check(s.read("records/ann.scr") == other, "Q leaves the other version")
    quit_roster(s)


def as_nobody(s, command):
    """`command` as the unprivileged user, whom mode bits bind (the superuser passes them). The
    user runs copies of the programs and the library inside the session's folder: the checkout
    may lie where only its owner can reach (a home folder of mode 700)."""
    unreachable = [folder for folder in ancestors(s.root) if not os.stat(folder).st_mode & 0o001]
    check(not unreachable, "the unprivileged user cannot reach the session's folder %s through %s: "
          "set TMPDIR to a folder everyone may enter" % (s.root, unreachable))
    programs = os.path.join(s.root, "nobody-bin")
    data = os.path.join(s.root, "nobody-share")
    for folder in (programs, data):
        os.makedirs(folder, exist_ok=True)
    for program in ("markbook", "roster"):
        shutil.copy(os.path.join(s.opts.bin, program), programs)
        os.chmod(os.path.join(programs, program), 0o755)
    shutil.copy(s.opts.slb, os.path.join(data, "markbook.slb"))
    for folder in (s.root, s.folder, programs, data):
        os.chmod(folder, 0o755)
    os.chmod(os.path.join(data, "markbook.slb"), 0o644)
    # Run by an ordinary user, the suite already is one.
    drop = "setpriv --reuid=65534 --regid=65534 --clear-groups " if os.geteuid() == 0 else ""
    return "PATH=%s:$PATH MARKBOOK_DATADIR=%s %s%s" % (programs, data, drop, command)


def ancestors(path):
    """The folders above `path`, `path` itself not included, to the root."""
    path = os.path.abspath(path)
    found = []
    while os.path.dirname(path) != path:
        path = os.path.dirname(path)
        found.append(path)
    return found


def folder_555(s):
    s.write_record("ann", student(b"Lee, Ann"))
    record = s.path("records/ann.scr")
    os.chmod(record, 0o444)
    os.chmod(s.path("records"), 0o555)
    inode = os.stat(record).st_ino
    original = s.read("records/ann.scr")
    s.start(as_nobody(s, "markbook ann"))
    to_results(s)
    s.keys("s")
    s.wait_text(NOT_SAVED)
    check('record file "records/ann.scr": Permission denied' in s.at(MESSAGE_ROW, 1, 80),
          "the reason names the file and the system's message: %r" % s.at(MESSAGE_ROW, 1, 80))
    check(s.read("records/ann.scr") == original, "the old file stays byte for byte")
    os.chmod(record, 0o666)    # the cause mended: the file may be written, the folder still not
    s.keys("s")
    s.wait_text(SAVED)
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "the record is written")
    check(os.stat(record).st_ino == inode, "written in place")
    s.keys("c")
    s.wait_text(EDITING)
    s.wait_at(8, 6, "85")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    quit_roster(s)
    os.chmod(s.path("records"), 0o755)


def keeps_identity(s):
    s.write_record("ann", student(b"Lee, Ann"))
    record = s.path("records/ann.scr")
    os.chmod(record, 0o640)
    os.chown(record, 1234, 2345)
    subprocess.run(["setfacl", "-m", "u:65534:rw", record], check=True)
    subprocess.run(["setfattr", "-n", "user.class", "-v", "7b", record], check=True)
    os.link(record, s.path("ann-copy.scr"))
    acl_before = subprocess.run(["getfacl", "-c", record], capture_output=True).stdout
    mode_before = stat.S_IMODE(os.stat(record).st_mode)  # the ACL's mask shows in the group bits
    s.start("markbook ann")
    to_results(s)
    s.keys("s")
    s.wait_text(SAVED)
    info = os.stat(record)
    check((info.st_uid, info.st_gid) == (1234, 2345), "owner and group kept")
    check(stat.S_IMODE(info.st_mode) == mode_before, "the mode is kept")
    check(subprocess.run(["getfacl", "-c", record], capture_output=True).stdout == acl_before,
          "the ACL is kept")
    attr = subprocess.run(["getfattr", "--only-values", "-n", "user.class", record],
                          capture_output=True).stdout
    check(attr == b"7b", "the extended attribute is kept: %r" % attr)
    check(s.read("ann-copy.scr") == s.read("records/ann.scr"), "the hard link sees the save")
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "the save is there")
    os.remove(s.path("ann-copy.scr"))
    # With one link the save goes through a new file, which is given the same again.
    s.keys("c")
    s.wait_text(EDITING)
    s.type("86")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("s")
    s.wait_text(SAVED)
    info = os.stat(record)
    check((info.st_uid, info.st_gid, info.st_nlink) == (1234, 2345, 1), "owner and group kept")
    check(stat.S_IMODE(info.st_mode) == mode_before, "the mode is kept")
    check(subprocess.run(["getfacl", "-c", record], capture_output=True).stdout == acl_before,
          "the ACL is kept")
    check(subprocess.run(["getfattr", "--only-values", "-n", "user.class", record],
                         capture_output=True).stdout == b"7b", "the attribute is kept")
    check(record_values(s.read("records/ann.scr"))[6] == b"86", "the second save is there")
    s.keys("q")
    quit_roster(s)


def size_limit(s):
    s.write_record("ann", student(b"Lee, Ann"))
    original = s.read("records/ann.scr")
    s.start("prlimit --fsize=300 markbook ann")
    to_results(s)
    s.keys("s")
    s.wait_text(NOT_SAVED)
    check("File too large" in s.at(MESSAGE_ROW, 1, 80), "EFBIG shown: %r" % s.at(MESSAGE_ROW, 1, 80))
    check(s.read("records/ann.scr") == original, "the old file stays byte for byte")
    check(sorted(os.listdir(s.path("records"))) == [".ann.scr.lock", "ann.scr", "history"],
          "no temporary file is left: %r" % os.listdir(s.path("records")))
    kept = history_files(s)
    check(all(s.read("records/history/" + name) == original for name in kept),
          "the history holds the old record whole or not at all: %r" % kept)
    s.keys("q")
    s.wait_text(ROSTER)            # roster runs under the same limit
    s.keys("n")
    s.wait_text("No class defaults yet")
    s.keys("n")                    # added without them
    s.wait_text("record name")
    s.type("cid")
    s.keys("Enter")
    s.wait_text("Student's name")
    s.type("Cid")
    s.keys("Enter")
    s.wait_text("File too large")
    check(sorted(os.listdir(s.path("records"))) == ["ann.scr", "history"],
          "no partial record: %r" % os.listdir(s.path("records")))
    quit_roster(s)


def read_only_library(s):
    s.write_record("ann", student(b"Lee, Ann"))
    os.chmod(s.path("markbook.slb"), 0o444)
    os.chmod(s.path("records"), 0o777)
    os.chmod(s.path("records/ann.scr"), 0o666)
    s.start(as_nobody(s, "markbook ann"))
    s.wait_text(OPENING)
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("q")
    s.wait_text(ROSTER)
    quit_roster(s)


def hand_over_failure(s):
    s.write_record("ann", student(b"Lee, Ann"))
    markbook = os.path.join(os.path.abspath(s.opts.bin), "markbook")
    fake = os.path.join(s.root, "fake-bin")
    os.makedirs(fake)
    with open(os.path.join(fake, "roster"), "w") as script:
        script.write("#!/bin/sh\necho should not run\n")
    os.chmod(os.path.join(fake, "roster"), 0o644)
    for path, status, reason in (("/usr/bin:/bin", 127, "No such file or directory"),
                                 (fake, 126, "Permission denied")):
        s.start("PATH=%s %s ann" % (path, markbook))
        s.wait_text(OPENING)
        s.keys("Space")
        s.wait_text(MAIN_MENU)
        s.keys("q")
        check(s.exit_status() == status, "status %d when roster %s" % (status, reason))
        lines = s.stderr_lines()
        check(lines == ["markbook: cannot start roster: %s" % reason], "one line: %r" % lines)
        s.terminal_usable()


def history_files(s):
    folder = s.path("records/history")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def rename_remove(s):
    s.write_record("ann", student(b"Lee, Ann", scores={6: b"85"}))
    s.write_record("bob", student(b"Bell, Bob"))
    marks = s.read("records/ann.scr")
    s.start("roster")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW + 1, STUDENT_COL, "Lee, Ann")
    s.keys("Down", "r")
    s.wait_text("Rename ann to")
    s.type("bob")                 # taken: refused, nothing moves
    s.keys("Enter")
    s.wait_text("already exists: not renamed")
    s.keys("r")
    s.wait_text("Rename ann to")
    s.type("ann-lee")
    s.keys("Enter")
    s.wait_text("Renamed ann to ann-lee.")
    s.wait_at(LIST_ROW + 1, 3, "ann-lee")
    check(s.read("records/ann-lee.scr") == marks, "the renamed record keeps its marks")
    check(not os.path.exists(s.path("records/ann.scr")), "the old name is gone")

    s.keys("DC")                  # Del asks first; n keeps the student
    s.wait_text("Remove ann-lee (Lee, Ann)?")
    s.keys("n")
    s.wait_text("Nothing removed.")
    s.keys("x")
    s.wait_text("Remove ann-lee (Lee, Ann)?")
    s.keys("y")
    s.wait_text("Removed ann-lee (Lee, Ann): U recovers it.")
    s.wait_text(" 1 student ")
    check(not os.path.exists(s.path("records/ann-lee.scr")), "the record left the list's folder")
    kept = history_files(s)
    check(len(kept) == 1 and kept[0].startswith("ann-lee.") and
          s.read("records/history/" + kept[0]) == marks, "the record is in the history: %r" % kept)

    s.keys("u")
    s.wait_text("Removed students")
    s.wait_at(LIST_ROW, 3, "ann-lee")
    s.wait_at(LIST_ROW, PICK_STUDENT_COL, "Lee, Ann")
    s.keys("Enter")
    s.wait_text("Recover ann-lee (Lee, Ann)?")
    s.keys("y")
    s.wait_text("Recovered ann-lee (Lee, Ann).")
    s.wait_at(LIST_ROW + 1, 3, "ann-lee")
    s.wait_at(LIST_ROW + 1, AVERAGE_COL, "     85")
    check(s.read("records/ann-lee.scr") == marks, "the recovered record is byte for byte the same")
    check(history_files(s) == [], "nothing is left in the history")
    s.keys("u")
    s.wait_text("No removed students.")
    quit_roster(s)


def restore_version(s):
    s.write_record("ann", student(b"Lee, Ann", scores={6: b"85"}))
    original = s.read("records/ann.scr")
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("v")
    s.wait_text("No earlier versions of ann are kept yet.")
    s.keys("Enter")
    open_form(s)
    s.type("60")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("s")
    s.wait_text(SAVED)
    check(len(history_files(s)) == 1, "the save kept the version it replaced")
    s.keys("s")                   # twice more, nothing changed: no copies of the same
    s.keys("s")
    s.keys("q")
    s.wait_text(ROSTER)           # markbook has ended, every save done
    check(len(history_files(s)) == 1, "saves that change nothing keep no version: %r"
          % history_files(s))
    s.wait_at(LIST_ROW, AVERAGE_COL, "     60")
    s.keys("v")
    s.wait_text("Earlier versions of ann (Lee, Ann), newest first")
    s.wait_for(lambda: "     85  A-" in s.at(LIST_ROW, 3, 76), "the version's grade")
    check(s.at(LIST_ROW, 3, 76).rstrip().endswith("  P1: 1 score"), "what differs from now")
    s.keys("Enter")               # the version's values beside the current ones
    s.wait_text("beside the current ann")
    s.wait_for(lambda: any(s.at(row, 3, 76).startswith("* P1 score 1  85")
                           and s.at(row, 3, 76).rstrip().endswith("60")
                           for row in range(LIST_ROW, LIST_ROW + 19)), "the score compared")
    s.keys("Enter")
    s.wait_text("The current one becomes history. (y/n)")
    s.keys("y")
    s.wait_text("Restored ann to its version of")
    s.wait_at(LIST_ROW, AVERAGE_COL, "     85")
    s.wait_at(LIST_ROW, GRADE_COL, "A-")
    check(s.read("records/ann.scr") == original, "the restored record is the old file's bytes")
    check(len(history_files(s)) == 2, "the replaced version became history in turn")
    quit_roster(s)


def class_defaults(s):
    s.write_record("ann", student(b"Lee, Ann", scores={6: b"85"}))
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("d")
    s.wait_text("Class defaults from ann, no scores? y/n")
    s.keys("y")
    open_form(s)                  # markbook on the defaults, handed over like Enter
    s.wait_at(3, 15, "Class defaults")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    s.wait_text(ROSTER)
    s.wait_text(" 1 student ")    # the defaults are no student
    defaults = record_values(s.read("records/class.defaults.scr"))
    check(defaults[2] == b"100" and defaults[91] == b"90" and defaults[6] == b"",
          "weights and cut-offs taken, scores not: %r" % defaults)
    s.keys("n")
    s.wait_text("record name")
    s.type("cy")
    s.keys("Enter")
    s.wait_text("Student's name")
    s.type("Abel, Cy")
    s.keys("Enter")
    s.wait_text("Added records/cy.scr.")
    cy = record_values(s.read("records/cy.scr"))
    check(cy[1] == b"Abel, Cy" and cy[2] == b"100" and cy[102] == b"1", "cy from the defaults")
    quit_roster(s)


def imported(name, score):
    """A student as an import makes one: a name and a score, no weights, notes or cut-offs."""
    return {1: name, 6: score}


def apply_defaults(s):
    for name, full, score in (("ann", b"Lee, Ann", b"85"), ("bob", b"Ng, Bob", b"72"),
                              ("cy", b"Abel, Cy", b"64")):
        s.write_record(name, imported(full, score))
    defaults = student(b"Class defaults", weights=(b"30", b"35", b"35", b"0"))
    defaults[86] = b"Essays"
    s.write_record("class.defaults", defaults)
    before = {name: s.read("records/%s.scr" % name) for name in ("ann", "bob", "cy")}
    t = s.second_terminal("b")    # bob open in a real markbook
    t.start("markbook bob")
    open_form(t)
    s.start("roster")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, STUDENT_COL, "Abel, Cy")
    s.wait_at(LIST_ROW, GRADE_COL, "no cut-offs")
    s.keys("a")
    s.wait_text("Apply which defaults? W weights, C cut-offs, N notes, A all three")
    s.keys("a")
    s.wait_text("Apply the weights, cut-offs and notes to all 3 students? (y/n)")
    s.keys("y")
    s.wait_text("Weights, cut-offs and notes applied: 2 students changed. "
                "In use, skipped: bob.")
    for name in ("ann", "cy"):
        values = record_values(s.read("records/%s.scr" % name))
        check(values[2] == b"30" and values[4] == b"35" and values[86] == b"Essays" and
              values[91] == b"90" and values[6] == record_values(before[name])[6],
              "%s has the defaults and keeps its score: %r" % (name, values))
        kept = [f for f in history_files(s) if f.startswith(name + ".")]
        check(len(kept) == 1 and s.read("records/history/" + kept[0]) == before[name],
              "%s's history keeps the record as it was: %r" % (name, kept))
    check(s.read("records/bob.scr") == before["bob"], "bob, in use, is left alone")
    check(not [f for f in history_files(s) if f.startswith("bob.")], "and gets no history")
    s.wait_at(LIST_ROW, AVERAGE_COL, "     19")  # cy's 64 on P1 alone, weighted 30
    s.wait_at(LIST_ROW + 2, GRADE_COL, IN_USE)  # bob
    t.keys("F10")                 # the other teacher leaves bob
    t.wait_text(RESULTS)
    t.keys("q")
    t.wait_text(ROSTER)
    quit_roster(t)
    # Marked with Space, bob alone gets them now.
    s.keys("End", "Space")
    s.wait_for(lambda: s.at(25, 73, 8) == "1 marked", "the count of marks")
    check(s.at(LIST_ROW + 2, 2, 1) == "\u25a0", "the mark beside bob: %r" % s.at(LIST_ROW + 2, 1, 5))
    s.keys("a", "c")
    s.wait_text("Apply them to: M the marked student, E all 3 students (Esc cancels)")
    s.keys("m")
    s.wait_text("Cut-offs applied: 1 student changed.")
    check(record_values(s.read("records/bob.scr"))[91] == b"90", "bob has the cut-offs")
    check(record_values(s.read("records/bob.scr"))[2] == b"", "and only the cut-offs")
    quit_roster(s)


def class_for_ordering(s):
    """Four students whose byte order, surname order and average order all differ."""
    s.write_record("amy", student(b"Zimmer, Amy", scores={6: b"95"}))
    s.write_record("bob", student(b"\x9anal, Bob", scores={6: b"70"}))
    s.write_record("cy", student(b"Cy Adams", scores={6: b"82"}))
    s.write_record("dee", student(b"Dee Okafor"))


def list_names(s):
    return [s.at(LIST_ROW + i, STUDENT_COL, 12).rstrip() for i in range(4)]


def selected_row(s):
    """The list row drawn as the selection bar (black on white), from the pane's colours."""
    rows = s.pane.capture(escapes=True).split("\n")
    for row in range(LIST_ROW, LIST_ROW + 19):
        if "30;47m" in rows[row - 1] or "[47m" in rows[row - 1]:
            return row
    raise SessionFailure("no selection bar on the list:\n%s" % "\n".join(rows[:25]))


def sort_keys(s):
    class_for_ordering(s)
    s.start("roster")
    s.wait_text(ROSTER)
    # Surnames, with the accented U filed under U rather than after Z.
    s.wait_at(2, STUDENT_COL, "Student\u25b2")
    check(list_names(s) == ["Cy Adams", "Dee Okafor", "\u00dcnal, Bob", "Zimmer, Amy"],
          "name order by surname: %r" % list_names(s))
    s.keys("o")
    s.wait_at(2, AVERAGE_COL, "Average\u25b2")
    check(s.at(2, STUDENT_COL, 9) == "Student  ", "only the sorted column carries the mark")
    check(list_names(s) == ["Zimmer, Amy", "Cy Adams", "\u00dcnal, Bob", "Dee Okafor"],
          "average order, highest first, the ungraded last: %r" % list_names(s))
    s.wait_text("Sorted by average, highest first.")
    s.keys("O")
    s.wait_at(2, AVERAGE_COL, "Average\u25bc")
    check(list_names(s) == ["\u00dcnal, Bob", "Cy Adams", "Zimmer, Amy", "Dee Okafor"],
          "average order turned around, the ungraded still last: %r" % list_names(s))
    s.keys("o")
    s.wait_at(2, TO_DATE_COL, "To date\u25b2")
    s.wait_text("Sorted by standing to date, highest first.")
    s.keys("o")
    s.wait_at(2, GRADE_COL, "Grade\u25b2")
    s.keys("o")
    s.wait_at(2, STUDENT_COL, "Student\u25b2")
    check(list_names(s)[0] == "Cy Adams", "back to the name order")
    quit_roster(s)


def find_keys(s):
    class_for_ordering(s)
    s.write_record("lee", student(b"Ann Lee"))
    s.write_record("leeds", student(b"Bo Leeds"))
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("Down")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 1, "the second student chosen")
    s.keys("/")
    s.wait_text("Find: ")
    s.type("le")
    # Lee and Leeds are rows 3 and 4 (Adams, Lee, Leeds, Okafor, Unal, Zimmer).
    s.wait_text("Find: le")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 1, "Lee chosen as the first match")
    s.keys("Down")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 2, "Down goes to Leeds")
    s.keys("C-p")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 1, "Ctrl-P goes back to Lee")
    s.type("eds")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 2, "typing narrows to Leeds")
    s.type("x")
    s.wait_text("(no match)")
    s.keys("Escape")
    s.wait_for(lambda: "Find:" not in s.screen_text(), "the find closed")
    check(selected_row(s) == LIST_ROW + 1, "Esc goes back to where the find began")
    # Case and the accented capital: "\u00fc" typed finds "\u00dcnal".
    s.keys("/")
    s.type("\u00fcnal")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 4, "\u00dcnal found without regard to case")
    s.keys("Enter")
    s.wait_for(lambda: "Find:" not in s.screen_text(), "the find closed")
    s.keys("Home")
    s.wait_for(lambda: selected_row(s) == LIST_ROW, "Home")
    s.keys("F3")
    s.wait_for(lambda: selected_row(s) == LIST_ROW + 4, "F3 finds the kept text again")
    quit_roster(s)



def markbook_beside(s):
    """Enter starts the markbook beside roster, not one earlier on the PATH."""
    s.write_record("ann", student(b"Lee, Ann"))
    decoy = os.path.join(s.root, "decoy")
    os.makedirs(decoy)
    with open(os.path.join(decoy, "markbook"), "w") as out:
        out.write("#!/bin/sh\necho decoy-markbook-ran\n")
    os.chmod(os.path.join(decoy, "markbook"), 0o755)
    s.start("PATH=%s:$PATH roster" % decoy)
    s.wait_text(ROSTER)
    s.keys("Enter")
    s.wait_text(OPENING)
    check("decoy-markbook-ran" not in s.screen_text(), "the markbook beside roster ran")
    s.keys("Space")
    s.wait_text(MAIN_MENU)
    s.keys("q")
    quit_roster(s)


DEFAULTS_OFFER = "No class defaults yet"
CTRL_C_LINE = "Ctrl-C does not quit: Q in the menu quits to roster (F10 leaves the form first)"


def bell_rang(s):
    """Whether the terminal rang its bell (the refused-key buzz) since monitoring began."""
    return s.display("#{window_bell_flag}") == "1"


def ctrl_c_markbook(s):
    """Ctrl-C in the form is a refused key: the buzz, a line naming the way out, the marks and
    the session kept; a SIGINT from outside still ends the run cleanly."""
    s.write_record("ann", student(b"Lee, Ann"))
    s.run("set", "-g", "monitor-bell", "on")
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("Enter")
    open_form(s)
    s.type("85")
    s.wait_at(8, 6, "85")
    check(not bell_rang(s), "no bell before Ctrl-C")
    s.keys("C-c")
    s.wait_text(CTRL_C_LINE)
    check(s.at(MESSAGE_ROW, 2, 79) == CTRL_C_LINE, "the line is on row 24: %r"
          % s.at(MESSAGE_ROW, 1, 80))
    s.wait_for(lambda: bell_rang(s), "the refused-key bell")
    check(s.at(8, 6, 2) == "85", "the typed marks are kept")
    s.keys("Home")
    s.wait_for(lambda: CTRL_C_LINE not in s.screen_text(), "the line gone with the next key")
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("C-c")
    s.wait_text(CTRL_C_LINE)
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("Enter")
    s.wait_text(OPENING)
    os.kill(s.program_pid(), signal.SIGINT)
    check(s.exit_status() == 128 + signal.SIGINT, "a SIGINT from outside ends with status 130")
    s.terminal_usable()


def ctrl_c_roster(s):
    """Ctrl-C in roster quits as q does; in a prompt with something typed it asks first."""
    s.write_record("ann", student(b"Lee, Ann"))
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("n")
    s.wait_text(DEFAULTS_OFFER)
    s.keys("n")  # no class defaults for this class
    s.wait_text("New student's record name")
    s.type("zed")
    s.keys("C-c")
    s.wait_text("Quit roster? What is typed here is not kept (y/n)")
    s.keys("n")
    s.wait_text("New student's record name (letters, digits, - and _): zed")
    s.keys("Escape")
    s.wait_text("No student added.")
    s.keys("C-c")
    check(s.exit_status() == 0, "Ctrl-C ends roster with status 0, as q does")
    s.terminal_usable()
    check(not os.path.exists(s.path("records/zed.scr")), "nothing was added")


def name_letters(s):
    """Names with letters CP437 lacks: the nearest letters with a note, or a bell and the
    letter's name; the find folds capitals CP437 lacks."""
    s.write_record("maria", student(b"Garc\xa1a, Mar\xa1a"))
    s.run("set", "-g", "monitor-bell", "on")
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("n")
    s.wait_text(DEFAULTS_OFFER)
    s.keys("n")  # no class defaults for this class
    s.wait_text("New student's record name")
    s.type("kl")
    s.keys("Enter")
    s.wait_text("Student's name")
    s.type("Kowalski, \u0141ukasz")
    s.wait_text("Kowalski, Lukasz")
    s.keys("Enter")
    s.wait_text("Added Kowalski, Lukasz (Latin capital letter L with stroke as L).")
    check(record_values(s.read("records/kl.scr"))[1] == b"Kowalski, Lukasz",
          "the record holds the nearest letters")
    check(not bell_rang(s), "no bell for a letter with a near one")
    s.keys("n")
    s.type("zh")
    s.keys("Enter")
    s.wait_text("Student's name")
    s.type("Ann \u0416")
    s.wait_text("Not taken, no near letter in a record: Cyrillic capital letter zhe")
    s.wait_for(lambda: bell_rang(s), "the bell for a letter with no near one")
    s.type("Z")
    s.wait_text("Student's name (Enter for none): Ann Z")
    s.keys("Escape")
    s.wait_text("No student added.")  # before the next key, lest the two read as Alt-/
    s.keys("/")
    s.type("GARC\u00cdA")
    s.wait_text("Find: GARC\u00edA   (Down/Up")
    s.keys("Enter")
    s.wait_for(lambda: "Find:" not in s.screen_text(), "the find closed")
    check(selected_row(s) == LIST_ROW, "Garc\u00eda is chosen")

def option_like_name(s):
    """A record whose name looks like an option reaches markbook as a record name."""
    s.write_record("-rf", student(b"Dash, Rf"))
    s.start("roster")
    s.wait_text(ROSTER)
    s.wait_at(LIST_ROW, STUDENT_COL, "Dash, Rf")
    s.keys("Enter")
    open_form(s)
    s.keys("F10")
    s.wait_text(RESULTS)
    s.keys("q")
    quit_roster(s)


# Teachers A and B and their colleague C share the class's group; only A teaches the other class.
CLASS_GROUP, OTHER_GROUP = 61000, 61100
TEACHER_A = "setpriv --reuid=61001 --regid=61000 --groups=61000,61100 "
COLLEAGUE_C = "setpriv --reuid=61003 --regid=61000 --groups=61000 "


def share(s):
    """The class folder as a school's share has it: A's and the class group's, 2775 throughout,
    and beside it another class's folder that only A (and its group) may enter."""
    os.chmod(s.root, 0o755)
    for path in (s.folder, s.path("records")):
        os.chown(path, 61001, CLASS_GROUP)
        os.chmod(path, 0o2775)
    for name in ("drive.bas", "markbook.slb"):
        os.chown(s.path(name), 61001, CLASS_GROUP)
        os.chmod(s.path(name), 0o664)
    other = os.path.join(s.root, "other")
    os.makedirs(other)
    os.chown(other, 61001, OTHER_GROUP)
    os.chmod(other, 0o2770)
    private = os.path.join(other, "y.scr")
    with open(private, "wb") as out:
        out.write(record_bytes(student(b"Other, Class")))
    os.chown(private, 61001, OTHER_GROUP)
    os.chmod(private, 0o600)
    return private


def report_link(s):
    """C makes the class report's name a link to a record only A may write; A's p writes
    nothing through it and says why on the message line."""
    private = share(s)
    before = s.read(private)
    s.write_record("ann", student(b"Lee, Ann"))
    os.chown(s.path("records/ann.scr"), 61001, CLASS_GROUP)
    s.start(COLLEAGUE_C + "ln -s %s class-report.html" % private)
    check(s.exit_status() == 0, "C may make the link")
    s.start(TEACHER_A + "roster")
    s.wait_text(ROSTER)
    s.keys("p")
    s.wait_text('No report: cannot write "class-report.html": not your own plain file')
    check(s.read(private) == before, "the other class's record is as it was")
    check(os.path.islink(s.path("class-report.html")), "C's link is left as it was")
    quit_roster(s)


SESSIONS = {f.__name__: f for f in (typical_edit, rejected_weight, help_menus, save_reopen,
                                     suspend_resume, resize, sighup, control_bytes, fatal_error,
                                     keeps_place, full_window, statistics,
                                     two_editors, killed_lock, changed_on_disk, folder_555,
                                     keeps_identity, size_limit, read_only_library,
                                     hand_over_failure, rename_remove, restore_version,
                                     class_defaults, apply_defaults, sort_keys, find_keys,
                                     markbook_beside, ctrl_c_markbook, ctrl_c_roster,
                                     name_letters, option_like_name, report_link)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("session", choices=sorted(SESSIONS))
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    parser.add_argument("--tmux", default="tmux")
    opts = parser.parse_args()
    session = Session(opts.session, opts)
    status = 0
    try:
        SESSIONS[opts.session](session)
    except Exception as failure:  # any failure, a check's or a broken step's, shows the screen
        kind = "" if isinstance(failure, SessionFailure) else type(failure).__name__ + ": "
        print("FAIL %s: %s%s" % (opts.session, kind, failure))
        print(session.failure_report())
        status = 1
    try:
        session.close()
    except SessionFailure as failure:
        print("FAIL %s: %s" % (opts.session, failure))
        status = 1
    if status == 0:
        print("ok   %s" % opts.session)
    return status


if __name__ == "__main__":
    sys.exit(main())
