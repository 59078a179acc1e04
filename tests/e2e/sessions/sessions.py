#!/usr/bin/env python3
"""Whole sessions of roster and markbook in a real terminal (tmux, 80 x 25).

  sessions.py SESSION --bin DIR --slb FILE --tmux TMUX

SESSION is one of the names in SESSIONS; each runs on its own tmux socket in its own folder.
"""

import argparse
import os
import signal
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
STUDENT_COL = 24
AVERAGE_COL = 51
GRADE_COL = 60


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
    s.wait_at(2, STUDENT_COL, "Student \u25b2")
    check(list_names(s) == ["Cy Adams", "Dee Okafor", "\u00dcnal, Bob", "Zimmer, Amy"],
          "name order by surname: %r" % list_names(s))
    s.keys("o")
    s.wait_at(2, AVERAGE_COL, "Average \u25b2")
    check(s.at(2, STUDENT_COL, 9) == "Student  ", "only the sorted column carries the mark")
    check(list_names(s) == ["Zimmer, Amy", "Cy Adams", "\u00dcnal, Bob", "Dee Okafor"],
          "average order, highest first, the ungraded last: %r" % list_names(s))
    s.wait_text("Sorted by average, highest first.")
    s.keys("O")
    s.wait_at(2, AVERAGE_COL, "Average \u25bc")
    check(list_names(s) == ["\u00dcnal, Bob", "Cy Adams", "Zimmer, Amy", "Dee Okafor"],
          "average order turned around, the ungraded still last: %r" % list_names(s))
    s.keys("o")
    s.wait_at(2, GRADE_COL, "Grade \u25b2")
    s.keys("o")
    s.wait_at(2, STUDENT_COL, "Student \u25b2")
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


SESSIONS = {f.__name__: f for f in (typical_edit, rejected_weight, help_menus, save_reopen,
                                     suspend_resume, resize, sighup, control_bytes, fatal_error,
                                     sort_keys, find_keys, markbook_beside)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("session", choices=sorted(SESSIONS))
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    parser.add_argument("--tmux", default="tmux")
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
