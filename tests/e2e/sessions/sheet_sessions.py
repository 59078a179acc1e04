#!/usr/bin/env python3
"""Sessions of roster's class marks sheet in a real terminal (tmux, 80 x 25).

  sheet_sessions.py SESSION --bin DIR --slb FILE --tmux TMUX
"""

import argparse
import os
import pwd
import socket
import sys

from session_harness import CUT_OFFS, Session, SessionFailure, record_bytes, record_values

ROSTER = "Class roster"
SHEET = "Marks sheet: period"
# The sheet at 80 x 25: the first student's row, the first score cell (four columns, the mark
# right-aligned), five columns a cell; the status line.
ROW = 4
CELL_COL = 19
CELL_WIDTH = 5
STATUS_ROW = 25
EMPTY = "   \u00b7"  # what an empty cell shows; a 0 shows "   0"


def student(name, scores=None):
    values = {1: name, 2: b"100", 3: b"0", 4: b"0", 5: b"0", 86: b"Term one", 90: b"0"}
    for field, cut_off in zip(range(91, 103), CUT_OFFS):
        values[field] = cut_off.encode()
    values.update(scores or {})
    return values


def check(condition, what):
    if not condition:
        raise SessionFailure(what)


def cell(s, row, slot_on_screen):
    """The text of a score cell: `row` 0 is the first student shown, `slot_on_screen` 0 the first
    cell column."""
    return s.at(ROW + row, CELL_COL + CELL_WIDTH * slot_on_screen, 4)


def wait_cell(s, row, slot_on_screen, text):
    s.wait_at(ROW + row, CELL_COL + CELL_WIDTH * slot_on_screen, text.rjust(4))


def status(s):
    return s.at(STATUS_ROW, 1, 80).strip()


def wait_status(s, start):
    s.wait_for(lambda: status(s).startswith(start), "the status line starting %r" % start)


def open_sheet(s):
    s.start("roster")
    s.wait_text(ROSTER)
    s.keys("m")
    s.wait_text(SHEET)


def leave_sheet_and_roster(s):
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0")
    s.terminal_usable()


def class_of(s, count):
    """`count` students s01..sNN named "Pupil, NN", in name order as the files sort."""
    names = []
    for n in range(1, count + 1):
        name = "s%02d" % n
        s.write_record(name, student(b"Pupil, %02d" % n))
        names.append(name)
    return names


def sheet_entry(s):
    """One assignment down a class of 28: type the mark, Enter. Counts the keys."""
    names = class_of(s, 28)
    before = {name: record_values(s.read("records/%s.scr" % name)) for name in names}
    keys = 0
    open_sheet(s)
    keys += 1  # m
    marks = {}
    for n, name in enumerate(names):
        mark = str(40 + n)
        s.type(mark)
        s.keys("Enter")
        keys += len(mark) + 1
        marks[name] = mark.encode()
        if n < 18:  # the rows still on the first screen
            wait_cell(s, n, 0, mark)
    s.wait_text("28 students unsaved")
    s.keys("s")
    keys += 1
    wait_status(s, "Saved 28 students.")
    for name in names:
        after = record_values(s.read("records/%s.scr" % name))
        check(after[6] == marks[name], "%s holds its mark: %r" % (name, after[6]))
        check({k: v for k, v in after.items() if k != 6} ==
              {k: v for k, v in before[name].items() if k != 6},
              "%s: nothing but field 6 changed" % name)
    keys += 1  # q back to the list
    per_student = (keys - 3) / 28.0
    print("keys for one assignment of 28 students: %d (%.1f a student and 3)" % (keys, per_student))
    check(keys <= 3 * 28 + 3, "at most 3 keys a student and a constant: %d" % keys)
    s.keys("q")
    s.wait_text(ROSTER)
    check(len(os.listdir(s.path("records/history"))) == 28, "one kept version a student")
    # The same mark in slot P1.1 for two students through markbook, the route without the sheet.
    route = 0
    s.keys("Home")                 # the sheet left its last row chosen
    for n in range(2):
        s.keys("Enter")
        s.wait_text("Press any key to begin")
        s.keys("Space")
        s.wait_text("S Start   H Help   Q Quit")
        s.keys("s")
        s.wait_text("F10 done")
        s.wait_cursor(8, 6)
        s.type("77")
        s.keys("F10")
        s.wait_text("Results:  S Save")
        s.keys("s")
        s.wait_text("Saved   S Save")
        s.keys("q")
        s.wait_text(ROSTER)
        s.keys("Down")
        route += 9
        check(record_values(s.read("records/%s.scr" % names[n]))[6] == b"77", "saved by markbook")
    print("keys a student through markbook for slot P1.1: %d" % (route // 2))
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0")


def sheet_replace(s):
    """Typing replaces a cell's value, as in a spreadsheet; Esc leaves it; Del clears; an empty
    cell and 0 look different; Tab goes to the next slot."""
    s.write_record("ann", student(b"Lee, Ann", {6: b"85", 7: b"0"}))
    open_sheet(s)
    wait_cell(s, 0, 0, "85")
    wait_cell(s, 0, 1, "0")
    check(cell(s, 0, 2) == EMPTY, "an empty cell is not shown as 0: %r" % cell(s, 0, 2))
    s.type("7")
    wait_cell(s, 0, 0, "7")        # not 75: the typed mark replaces the old one
    s.keys("Escape")
    wait_cell(s, 0, 0, "85")
    wait_status(s, "Not changed.")
    s.type("9")
    s.keys("Tab")                  # stores and goes to the next slot
    wait_cell(s, 0, 0, "9")
    s.wait_text(" P1.2 ")
    s.keys("BSpace")               # on an unedited cell: clears it
    s.wait_for(lambda: cell(s, 0, 1) == EMPTY, "the 0 cleared to an empty cell")
    s.keys("s")
    wait_status(s, "Saved 1 student.")
    after = record_values(s.read("records/ann.scr"))
    check(after[6] == b"9" and after[7] == b"", "9 and an empty score saved: %r" % after)
    leave_sheet_and_roster(s)


def sheet_maximum(s):
    """A column's name and mark out of, set in the sheet and kept in columns.txt; a mark above it
    is refused with the reason."""
    s.write_record("ann", student(b"Lee, Ann"))
    s.write_record("bob", student(b"Ng, Bob", {6: b"25"}))
    open_sheet(s)
    s.keys("c")
    s.wait_text("P1.1 name")
    s.type("Quiz 3")
    s.keys("Enter")
    s.wait_text("P1.1 out of")
    s.type("20")
    s.keys("Enter")
    s.wait_text("P1.1 set on")
    s.type("2026-10-01")
    s.keys("Enter")
    wait_status(s, "Column P1.1 is now Quiz 3. 1 mark is above its 20.")
    s.wait_text("P1.1  Quiz 3  set 2026-10-01  out of 20")
    check(s.at(3, CELL_COL, 4) == "Quiz", "the head shows the name: %r" % s.at(3, CELL_COL, 4))
    check(b"P1.1 | Quiz 3 | 2026-10-01 | 20\n" in s.read("columns.txt"), "columns.txt holds it")
    s.type("25")
    s.keys("Enter")
    wait_status(s, "25 is above the 20 that Quiz 3 is out of.")
    wait_cell(s, 0, 0, "25")       # still being typed, to be mended
    s.keys("BSpace", "BSpace")
    s.type("999")                  # three digits: a fourth is refused
    s.type("9")
    wait_status(s, "A mark has at most 3 digits.")
    s.keys("Escape")
    s.wait_for(lambda: cell(s, 0, 0) == EMPTY, "the cell as it was")
    s.type("20")
    s.keys("Enter")
    s.wait_text("1 student unsaved")
    s.keys("s")
    wait_status(s, "Saved 1 student.")
    check(record_values(s.read("records/ann.scr"))[6] == b"20", "20 saved")
    check(record_values(s.read("records/bob.scr"))[6] == b"25", "a mark typed before stays")
    leave_sheet_and_roster(s)


def sheet_fill_undo(s):
    """Fill the empty cells of a column after a confirmation naming how many; undo and redo."""
    s.write_record("ann", student(b"Lee, Ann", {6: b"12"}))
    s.write_record("bob", student(b"Ng, Bob"))
    s.write_record("cid", student(b"Oz, Cid"))
    with open(s.path("columns.txt"), "wb") as out:
        out.write(b"P1.1 | Homework 1 | | 15\n")
    open_sheet(s)
    s.keys("f")
    s.wait_text("Fill the empty cells of Homework 1 with: 15")
    s.keys("Enter")
    wait_status(s, "Fill 2 empty cells of Homework 1 with 15? (y/n)")
    s.keys("y")
    wait_status(s, "Filled 2 cells of Homework 1 with 15")
    wait_cell(s, 0, 0, "12")
    wait_cell(s, 1, 0, "15")
    wait_cell(s, 2, 0, "15")
    s.keys("Down")
    s.type("9")
    s.keys("Enter")
    wait_cell(s, 1, 0, "9")
    s.keys("u")                    # the 9
    wait_cell(s, 1, 0, "15")
    s.keys("u")                    # the whole fill
    s.wait_for(lambda: cell(s, 1, 0) == EMPTY and cell(s, 2, 0) == EMPTY, "the fill undone")
    wait_cell(s, 0, 0, "12")
    s.wait_for(lambda: "unsaved" not in s.screen_text(), "nothing left to save")
    s.keys("u")
    wait_status(s, "Nothing to undo.")
    s.keys("r")
    wait_cell(s, 2, 0, "15")
    s.keys("s")
    wait_status(s, "Saved 2 students.")
    check(record_values(s.read("records/ann.scr"))[6] == b"12", "ann's mark is not filled over")
    check(record_values(s.read("records/cid.scr"))[6] == b"15", "cid is filled")
    leave_sheet_and_roster(s)


def holder_text(pid):
    user = pwd.getpwuid(os.geteuid()).pw_name
    return "markbook of %s (process %d on %s)" % (user, pid, socket.gethostname())


def sheet_in_use(s):
    """A student markbook edits elsewhere is shown in use, names its holder, and is not edited."""
    s.write_record("ann", student(b"Lee, Ann"))
    s.write_record("bob", student(b"Ng, Bob"))
    t = s.second_terminal("b")
    t.start("markbook ann")
    t.wait_text("Press any key to begin")
    t.keys("Space")
    t.wait_text("S Start   H Help   Q Quit")
    holder = holder_text(t.program_pid())
    open_sheet(s)
    s.wait_at(ROW, 75, "inuse")
    s.type("5")                    # refused at the first digit
    wait_status(s, "In use by %s." % holder)
    check(cell(s, 0, 0) == EMPTY, "nothing typed into ann's cell: %r" % cell(s, 0, 0))
    s.keys("Del")                  # nor emptied
    s.keys("Down")
    s.type("60")
    s.keys("Enter")
    wait_cell(s, 1, 0, "60")
    s.keys("s")
    wait_status(s, "Saved 1 student.")
    check(record_values(s.read("records/ann.scr"))[6] == b"", "ann is left alone")
    check(record_values(s.read("records/bob.scr"))[6] == b"60", "bob is saved")
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0")


def as_nobody(s, command):
    for folder in (s.root, s.folder):
        os.chmod(folder, 0o755)
    return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command


def sheet_failed_save(s):
    """A record that cannot be written keeps its edit in the sheet, marked, with the reason; the
    others are saved; once the cause is mended the row saves."""
    for name, student_name in (("ann", b"Lee, Ann"), ("bob", b"Ng, Bob"), ("cid", b"Oz, Cid")):
        s.write_record(name, student(student_name))
        os.chmod(s.path("records/%s.scr" % name), 0o666)
    os.chmod(s.path("records"), 0o777)
    os.chmod(s.path("records/bob.scr"), 0o444)
    bob_before = s.read("records/bob.scr")
    s.start(as_nobody(s, "roster"))
    s.wait_text(ROSTER)
    s.keys("m")
    s.wait_text(SHEET)
    for _ in range(3):
        s.type("70")
        s.keys("Enter")
    s.wait_text("3 students unsaved")
    s.keys("s")
    wait_status(s, "Saved 2; 1 not, marked ! (edits kept): bob")
    s.wait_at(ROW + 1, 2, "!Ng, Bob")
    s.keys("Up")                   # the row says why
    wait_status(s, 'Not saved: cannot save record file "records/bob.scr": Permission denied')
    wait_cell(s, 1, 0, "70")
    check(s.read("records/bob.scr") == bob_before, "bob's file is as it was")
    check(record_values(s.read("records/ann.scr"))[6] == b"70", "ann is saved")
    s.keys("q")
    wait_status(s, "1 student has unsaved marks")
    s.keys("Escape")
    wait_status(s, "Still in the sheet.")
    os.chmod(s.path("records/bob.scr"), 0o666)
    s.keys("s")
    wait_status(s, "Saved 1 student.")
    check(record_values(s.read("records/bob.scr"))[6] == b"70", "bob is saved once it may be")
    leave_sheet_and_roster(s)


def sheet_changed_on_disk(s):
    """A record changed on disk after the sheet loaded it: the row is shown and the teacher
    chooses; saving over it changes only the sheet's slots."""
    s.write_record("ann", student(b"Lee, Ann"))
    open_sheet(s)
    s.type("88")
    s.keys("Enter")
    s.wait_text("1 student unsaved")
    theirs = student(b"Lee, Ann", {7: b"33", 2: b"90", 3: b"10"})
    with open(s.path("records/ann.scr"), "wb") as out:   # a colleague's save meanwhile
        out.write(record_bytes(theirs))
    s.keys("s")
    wait_status(s, "ann changed on disk (weights, P1.2): O save mine over it, D drop mine, L later")
    s.wait_text(" On disk now: P1.1 empty (the sheet's 88)")
    check(record_values(s.read("records/ann.scr"))[6] == b"", "nothing written before the choice")
    s.keys("l")
    wait_status(s, "Saved 0; 1 not, marked ! (edits kept): ann")
    s.wait_at(ROW, 2, "!Lee, Ann")
    s.keys("Down")                 # the row says why once the message has gone
    wait_status(s, "Not saved: changed on disk since the sheet was opened")
    s.keys("s")
    wait_status(s, "ann changed on disk")
    s.keys("o")
    wait_status(s, "Saved 1 student.")
    after = record_values(s.read("records/ann.scr"))
    check(after[6] == b"88" and after[7] == b"33" and after[2] == b"90",
          "the sheet's mark and the colleague's changes both kept: %r" % after)
    wait_cell(s, 0, 1, "33")
    leave_sheet_and_roster(s)


def sheet_quit_unsaved(s):
    """Leaving with unsaved marks asks; Esc stays, L leaves them unsaved."""
    s.write_record("ann", student(b"Lee, Ann"))
    original = s.read("records/ann.scr")
    open_sheet(s)
    s.type("42")
    s.keys("Enter")
    s.keys("q")
    wait_status(s, "1 student has unsaved marks: S save, L leave them unsaved, Esc stay")
    s.keys("Escape")
    wait_status(s, "Still in the sheet.")
    wait_cell(s, 0, 0, "42")
    s.keys("C-c")                  # quitting roster from the sheet asks the same
    wait_status(s, "1 student has unsaved marks: S save, L leave them unsaved, Esc stay")
    s.keys("Escape")
    wait_status(s, "Still in the sheet.")
    s.keys("q")
    wait_status(s, "1 student has unsaved marks")
    s.keys("l")
    s.wait_text(ROSTER)
    wait_status(s, "Left the sheet; 1 student's marks not saved.")
    check(s.read("records/ann.scr") == original, "nothing written")
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0")


def resize_to_at_prompt(s, width, height):
    """The window made `width` x `height`, waiting until the shell's terminal has the size (tmux
    hands a pane a quick resize only after a while)."""
    size = "%dx%d" % (width, height)
    s.resize(width, height)
    s.wait_for(lambda: s.display("#{window_width}x#{window_height}") == size, size)
    for _ in range(50):
        s.shell("clear; stty size")
        try:
            s.wait_for(lambda: "%d %d" % (height, width) in s.screen_text(), "stty's answer",
                       timeout_s=0.4)
            s.shell("clear")
            return
        except SessionFailure:
            continue
    raise SessionFailure("the terminal never took the size %s" % size)


def sheet_at_80x24(s):
    """At 80 x 24 the sheet keeps its frame, heads, keys and status within the 24 rows, and entry
    down a column scrolls past the 18 rows in sight."""
    names = class_of(s, 25)
    resize_to_at_prompt(s, 80, 24)
    open_sheet(s)
    rows = s.wait_stable()[:24]
    check("needs at least" not in "\n".join(rows), "no notice at 80 x 24: %r" % rows)
    check(rows[2].startswith("\u2551 Student") and "To date" in rows[2] and "Final" in rows[2],
          "the heads on row 3: %r" % rows[2])
    check(rows[3][2:11] == "Pupil, 01" and rows[20][2:11] == "Pupil, 18",
          "18 students in sight: %r" % rows[3:21])
    check(rows[21].startswith("\u255a") and "1-18 of 25" in rows[21],
          "the bottom frame on row 22: %r" % rows[21])
    check("F1 help" in rows[22], "the keys on row 23: %r" % rows[22])
    for _ in range(20):
        s.type("7")
        s.keys("Enter")
    s.wait_for(lambda: "20 students unsaved" in s.screen_text(), "20 marks typed")
    rows = s.rows(24)
    check("3-20 of 25" in rows[21] or "4-21 of 25" in rows[21], "scrolled: %r" % rows[21])
    s.keys("s")
    s.wait_for(lambda: s.rows(24)[23].startswith("Saved 20 students."), "the save on row 24")
    check(record_values(s.read("records/%s.scr" % names[19]))[6] == b"7", "the 20th saved")
    check(record_values(s.read("records/%s.scr" % names[20]))[6] == b"", "the 21st untouched")
    s.keys("F1")
    s.wait_text("Keys of the marks sheet")
    s.wait_for(lambda: s.rows(24)[21].startswith("\u255a"), "the help's frame on row 22")
    s.keys("Escape")
    s.wait_text(SHEET)
    s.keys("q")
    s.wait_text(ROSTER)
    s.keys("q")
    check(s.exit_status() == 0, "roster ends with status 0")


SESSIONS = {f.__name__: f for f in (sheet_at_80x24, sheet_entry, sheet_replace, sheet_maximum, sheet_fill_undo,
                                     sheet_in_use, sheet_failed_save, sheet_changed_on_disk,
                                     sheet_quit_unsaved)}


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
