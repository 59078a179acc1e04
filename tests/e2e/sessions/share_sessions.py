#!/usr/bin/env python3
"""Two PCs on one class folder of a file server, in a real terminal (tmux, 80 x 25) each: the
folder is served by an sshd on the loopback and mounted twice with sshfs (default caching, as a
school mounts it), one mount a PC.

  share_sessions.py SESSION --bin DIR --slb FILE --tmux TMUX

Each session brings up its own server and mounts and takes them down at its end, failed or not,
and fails if anything is left mounted or running. Where /dev/fuse or sshd is missing it fails in
CI (CI=true) and skips elsewhere, saying why.
"""

import argparse
import os
import socket
import sys
import time

from session_harness import CUT_OFFS, Session, SessionFailure, TmuxPane, record_bytes, \
    record_values

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from loopback_share import LoopbackShare, ShareFailure, missing, skip_or_fail  # noqa: E402

OPENING = "Press any key to begin"
MAIN_MENU = "S Start   H Help   Q Quit"
EDITING = "F10 done"
RESULTS = "Results:  S Save"
SAVED = "Saved   S Save"
CHANGED = "changed on disk"
ROSTER = "Class roster"
SHEET = "Marks sheet: period"
MESSAGE_ROW = 24
LIST_ROW = 4
GRADE_COL = 62
SHEET_STATUS_ROW = 25


def check(condition, what):
    if not condition:
        raise SessionFailure(what)


def student(name, scores=None):
    values = {1: name, 2: b"100", 3: b"0", 4: b"0", 5: b"0", 86: b"Term one", 90: b"0"}
    for field, cut_off in zip(range(91, 103), CUT_OFFS):
        values[field] = cut_off.encode()
    values.update(scores or {})
    return values


class PcTerminal(Session):
    """A terminal of one PC. Its shell waits in a local folder beside the session's files; each
    program runs in the class folder entered by its full path, and the shell comes back after
    it: a shell left in a folder of a mount that died would stay in the dead folder after the
    share is mounted again."""

    def start(self, command, then_status=True):
        for name in ("err.txt", "status.txt"):
            if os.path.exists(self.path(name)):
                os.remove(self.path(name))
        status = "; echo $mb_status >../%s" % self.file_name("status.txt") if then_status else ""
        self.shell("clear; cd %s && %s 2>../%s; mb_status=$?; cd %s%s"
                   % (self.folder, command, self.file_name("err.txt"), self.home, status))



def pc_terminal(s, name, mount):
    """An 80 x 25 terminal whose shell works in `mount`, the class folder as that PC sees it."""
    pc = PcTerminal.__new__(PcTerminal)
    pc.name, pc.opts, pc.root, pc.folder = name, s.opts, s.root, mount
    pc.socket = os.path.join(s.root, "tmux-%s" % name)
    pc.pane = TmuxPane(s.opts.tmux, pc.socket, "s", error=SessionFailure)
    pc.home = os.path.join(s.root, "home-%s" % name)
    os.makedirs(pc.home)
    pc.pane.new_session(80, 25, s.shell_command, cwd=pc.home)
    pc.pane.plain_options()
    pc.extra_panes = []
    pc.files = {"err.txt": "err-%s.txt" % name, "status.txt": "status-%s.txt" % name}
    s.extra_panes.append(pc)
    pc.wait_for(lambda: "$" in pc.screen_text(), "%s's prompt" % name)
    return pc


def holder_of(pc):
    """What a refusal names of the markbook running in `pc`'s terminal."""
    return "process %d on %s" % (pc.program_pid(), socket.gethostname())


def open_form(pc):
    pc.wait_text(OPENING)
    pc.keys("Space")
    pc.wait_text(MAIN_MENU)
    pc.keys("s")
    pc.wait_text(EDITING)
    pc.wait_cursor(8, 6)


def to_results(pc, score):
    open_form(pc)
    pc.type(score)
    pc.keys("F10")
    pc.wait_text(RESULTS)


def message(pc):
    return pc.at(MESSAGE_ROW, 1, 80).strip()


def letter_line(pc):
    """Row 24 as the form shows it with no message: the letter names above the cut-offs."""
    return message(pc).startswith("A    A-")


def a_reason(pc):
    """A message of the program's own on row 24: not the letter names, not "Saving"."""
    text = message(pc)
    return text and not letter_line(pc) and not text.startswith("Saving")


def within(pc, predicate, what, timeout_s):
    """True once `predicate` holds, False after `timeout_s`: for a check to say what it saw."""
    try:
        pc.wait_for(predicate, what, timeout_s=timeout_s)
        return True
    except SessionFailure:
        return False


def quit_roster(pc):
    pc.wait_text(ROSTER)
    pc.keys("q")
    check(pc.exit_status() == 0, "roster on %s ends with status 0" % pc.name)
    pc.terminal_usable()


def hidden_files(s):
    """What is left beside the records of the server's folder: lock, claim or temporary files."""
    return sorted(n for n in os.listdir(os.path.join(s.folder, "records")) if n.startswith("."))


def history_copies(s):
    folder = os.path.join(s.folder, "records", "history")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


# -- the sessions ------------------------------------------------------------------------------
def second_editor(s, a, b):
    """A edits ann; B's markbook on ann is refused and names A's run; B's roster shows ann in use
    and refuses to rename it; once A is done, B may."""
    s.write_record("ann", student(b"Lee, Ann"))
    s.write_record("bob", student(b"Ng, Bob"))
    a.start("markbook ann")
    open_form(a)
    holder = holder_of(a)
    b.start("markbook ann")
    status = b.path("status.txt")
    b.wait_for(lambda: OPENING in b.screen_text() or
               (os.path.exists(status) and os.path.getsize(status) > 0),
               "B's markbook to refuse or open")
    if OPENING in b.screen_text():
        b.keys("Space")            # the record is loaded after the opening screen
    check(b.exit_status() == 1, "the second markbook on ann, across mounts, ends with status 1")
    lines = b.stderr_lines()
    check(len(lines) == 1 and "records/ann.scr" in lines[0] and "in use by" in lines[0]
          and holder in lines[0], "one line naming A's run (%s): %r" % (holder, lines))
    b.terminal_usable()
    b.start("roster")
    b.wait_text(ROSTER)
    b.wait_at(LIST_ROW, GRADE_COL, "in use")
    b.keys("Enter")
    b.wait_for(lambda: "In use" in b.screen_text() and holder in b.screen_text(),
               "the in-use line naming A's run")
    check(ROSTER in b.screen_text(), "roster stays instead of starting a second editor")
    b.keys("r")
    b.wait_for(lambda: "In use" in b.screen_text() or "Rename ann to" in b.screen_text(),
               "rename refused or asked")
    if "Rename ann to" in b.screen_text():
        b.type("ann-lee")
        b.keys("Enter")
    b.wait_for(lambda: "in use" in b.screen_text().lower() and "Renamed" not in b.screen_text(),
               "the rename refused as in use")
    check(os.path.exists(s.path("records/ann.scr")) and
          not os.path.exists(s.path("records/ann-lee.scr")), "ann keeps its name on the server")
    a.type("85")
    a.keys("F10")
    a.wait_text(RESULTS)
    a.keys("s")
    a.wait_text(SAVED)
    check(record_values(s.read("records/ann.scr"))[6] == b"85",
          "A's save works with B's roster beside it")
    a.keys("q")
    quit_roster(a)
    check(hidden_files(s) == [], "A leaves no claim behind: %r" % hidden_files(s))
    b.keys("r")                    # the list knows ann is free once it looks again
    b.wait_text("Rename ann to")
    b.type("ann-lee")
    b.keys("Enter")
    b.wait_text("Renamed ann to ann-lee.")
    check(os.path.exists(s.path("records/ann-lee.scr")), "the free record renames")
    quit_roster(b)


def same_size_change(s, a, b):
    """A has ann loaded; through B's mount the record changes in the same second, to another
    content of the same size: A's S asks first instead of writing over it."""
    s.write_record("ann", student(b"Lee, Ann", {7: b"40"}))
    path = s.path("records/ann.scr")
    loaded = os.stat(path)
    a.start("markbook ann")
    open_form(a)
    theirs = record_bytes(student(b"Lee, Ann", {7: b"93"}))
    check(len(theirs) == loaded.st_size, "the other version has the same size")
    with open(os.path.join(b.folder, "records", "ann.scr"), "r+b") as out:
        out.write(theirs)
    # The same second too, as a save a moment after the load would leave it.
    os.utime(path, ns=(loaded.st_atime_ns, loaded.st_mtime_ns))
    a.type("85")
    a.keys("F10")
    a.wait_text(RESULTS)
    a.keys("s")
    a.wait_for(lambda: CHANGED in a.screen_text() or SAVED in a.screen_text(), "S's answer")
    check(CHANGED in a.screen_text(), "the same-size, same-second change is caught: %r"
          % message(a))
    check(s.read("records/ann.scr") == theirs, "one S does not overwrite B's version")
    a.keys("q")
    a.wait_text(ROSTER)
    check(s.read("records/ann.scr") == theirs, "Q leaves B's version")
    quit_roster(a)


def sheet_status(pc):
    return pc.at(SHEET_STATUS_ROW, 1, 80).strip()


def save_until_done(pc, deadline):
    """S on the sheet, and the answers a teacher gives until it is saved: O to save the sheet's
    slots over a change on disk, S again when the student was in use for a moment."""
    pressed, pressed_at = None, 0.0
    while time.monotonic() < deadline:
        status = sheet_status(pc)
        if status.startswith("Saved 1 student."):
            return
        if status == pressed and time.monotonic() - pressed_at < 1.0:
            time.sleep(0.05)       # the answer to the last key may not be there yet
            continue
        if "changed on disk" in status and "O save mine" in status:
            pc.keys("o")
        elif "not, marked !" in status or status.startswith("Not saved"):
            pc.keys("s")
        else:
            time.sleep(0.05)
            continue
        pressed, pressed_at = status, time.monotonic()
    raise SessionFailure("%s's sheet never saved: %r" % (pc.name, sheet_status(pc)))


def both_save(s, a, b):
    """Each PC's marks sheet gives ann a mark in another slot, and both press S at once: both
    marks end in the record, and every copy in history/ is a whole record."""
    s.write_record("ann", student(b"Lee, Ann"))
    for pc in (a, b):
        pc.start("roster")
        pc.wait_text(ROSTER)
        pc.keys("m")
        pc.wait_text(SHEET)
    a.type("77")                   # P1.1
    a.keys("Enter")
    b.keys("Tab")                  # P1.2
    b.type("64")
    b.keys("Enter")
    for pc in (a, b):
        pc.wait_text("1 student unsaved")
    a.keys("s")
    b.keys("s")
    deadline = time.monotonic() + 30
    save_until_done(a, deadline)
    save_until_done(b, deadline)
    after = record_values(s.read("records/ann.scr"))
    check(after[6] == b"77" and after[7] == b"64",
          "both marks are in the record: P1.1 %r, P1.2 %r" % (after[6], after[7]))
    copies = history_copies(s)
    check(copies, "the replaced versions are kept in history/")
    for name in copies:
        kept = record_values(s.read("records/history/" + name))
        check(kept.get(1) == b"Lee, Ann" and len(kept) == 102,
              "history/%s is a whole record: %r" % (name, kept))
    for pc in (a, b):
        pc.keys("q")
        pc.wait_text(ROSTER)
        quit_roster(pc)


def editor_and_sheet(s, a, b):
    """B's sheet has a mark for ann in P1.2 when A opens ann in markbook and gives P1.1 one; both
    press S at once. The sheet is refused while A holds ann and keeps its mark, marked, for a
    retry; once A is done the retry saves it, and A's mark is in the record too."""
    s.write_record("ann", student(b"Lee, Ann"))
    b.start("roster")
    b.wait_text(ROSTER)
    b.keys("m")
    b.wait_text(SHEET)
    b.keys("Tab")                  # P1.2
    b.type("64")
    b.keys("Enter")
    b.wait_text("1 student unsaved")
    a.start("markbook ann")
    to_results(a, "85")
    a.keys("s")
    b.keys("s")
    a.wait_text(SAVED)
    b.wait_for(lambda: sheet_status(b).startswith("Saved") or "changed on disk" in
               sheet_status(b), "the sheet's answer")
    refused = sheet_status(b)
    check(refused.startswith("Saved 0; 1 not"),
          "the sheet is refused while markbook on the other PC holds ann: %r" % refused)
    b.wait_at(4, 2, "!Lee, Ann")
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "A's mark is saved")
    a.keys("q")
    quit_roster(a)
    b.keys("s")
    save_until_done(b, time.monotonic() + 20)
    after = record_values(s.read("records/ann.scr"))
    check(after[6] == b"85" and after[7] == b"64",
          "both marks are in the record: P1.1 %r, P1.2 %r" % (after[6], after[7]))
    for name in history_copies(s):
        kept = record_values(s.read("records/history/" + name))
        check(kept.get(1) == b"Lee, Ann" and len(kept) == 102,
              "history/%s is a whole record: %r" % (name, kept))
    b.keys("q")
    b.wait_text(ROSTER)
    quit_roster(b)


def server_restart(s, share, a, b):
    """The server goes away while A edits: S fails and the session stays; once the server is
    back and both PCs have mounted the folder again at the same path, S works, the screens
    still paint, and B sees the saved mark."""
    s.write_record("ann", student(b"Lee, Ann"))
    before = s.read("records/ann.scr")
    a.start("markbook ann")
    to_results(a, "85")
    share.stop_server()
    a.keys("s")
    a.wait_for(lambda: a_reason(a), "S to fail with a reason")
    failed = message(a)
    check(RESULTS in a.screen_text(), "the session stays after a failed save: %r" % failed)
    check(s.read("records/ann.scr") == before, "the record is the old one")
    share.restart()
    a.keys("s")
    check(within(a, lambda: SAVED in a.screen_text(), "S after the remount", 15),
          "S works after the remount (it said %r; then %r)" % (failed, message(a)))
    a.wait_for(lambda: "Saving" not in a.screen_text(), "the saving line replaced")
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "the mark reached the server")
    a.keys("q")                    # markbook paints its way back to roster
    a.wait_text(ROSTER)
    b.start("roster")
    b.wait_text(ROSTER)
    b.wait_at(LIST_ROW, 46, "     85")
    quit_roster(b)
    quit_roster(a)
    check(hidden_files(s) == [], "no claim left behind: %r" % hidden_files(s))


def frozen_server(s, share, a, b):
    """The server stops answering but keeps the connection: S comes back within its time bound
    with a reason, the session stays, and once the server answers again S works."""
    s.write_record("ann", student(b"Lee, Ann"))
    before = s.read("records/ann.scr")
    a.start("markbook ann")
    to_results(a, "85")
    share.freeze()
    try:
        a.keys("s")
        check(within(a, lambda: a_reason(a), "S to give up in time", 40),
              "a save that cannot finish is reported in time: row 24 %r" % message(a))
        check(RESULTS in a.screen_text() and SAVED not in a.screen_text(),
              "the session stays after a save that could not finish: %r" % message(a))
    finally:
        share.thaw()
    kept = s.read("records/ann.scr")
    check(kept == before or record_values(kept)[6] == b"85", "the record is the old or the new")
    a.keys("s")
    a.wait_text(SAVED)
    check(record_values(s.read("records/ann.scr"))[6] == b"85", "S works once the server answers")
    a.keys("q")
    quit_roster(a)


def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().strip()
    except OSError:
        return ""


def frozen_quit(s, share, a, b):
    """Q twice while a save is still out on a frozen server: markbook warns first, then paints its
    closing screen and hands over to roster as soon as the server answers again. Until then the
    kernel holds the hand-over back (a thread waiting on a FUSE server cannot be ended), so the
    record is never left half-saved by a quit."""
    s.write_record("ann", student(b"Lee, Ann"))
    before = s.read("records/ann.scr")
    a.start("MARKBOOK_SAVE_WAIT=1 markbook ann")
    to_results(a, "85")
    pid = a.program_pid()
    share.freeze()
    try:
        a.keys("s")
        check(within(a, lambda: a_reason(a), "S to give up in time", 30),
              "a save that cannot finish is reported in time: row 24 %r" % message(a))
        a.keys("q")
        check(within(a, lambda: "Q again" in message(a), "the first Q to warn", 10),
              "the first Q under a save still out warns: row 24 %r" % message(a))
        a.keys("q")
        a.wait_text("Back to the roster")
    finally:
        share.thaw()
    check(within(a, lambda: process_name(pid) == "roster", "the hand-over to roster", 20),
          "once the server answers, the hand-over goes on: the process is %r" % process_name(pid))
    quit_roster(a)
    kept = s.read("records/ann.scr")
    check(kept == before or record_values(kept)[6] == b"85", "the record is the old or the new")

SESSIONS = {
    "share_second_editor": second_editor,
    "share_same_size_change": same_size_change,
    "share_both_save": both_save,
    "share_editor_and_sheet": editor_and_sheet,
    "share_server_restart": server_restart,
    "share_frozen_server": frozen_server,
    "share_frozen_quit": frozen_quit,
}
NEEDS_SHARE_OBJECT = {"share_server_restart", "share_frozen_server", "share_frozen_quit"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("session", choices=sorted(SESSIONS))
    parser.add_argument("--bin", required=True)
    parser.add_argument("--slb", required=True)
    parser.add_argument("--tmux", default="tmux")
    parser.add_argument("--no-cache", action="store_true", help="mount with -o cache=no")
    opts = parser.parse_args()
    why = missing()
    if why:
        return skip_or_fail(why, opts.session)
    session = Session(opts.session, opts)
    share = LoopbackShare(os.path.join(session.root, "ssh"), session.folder,
                          [os.path.join(session.root, "pc1"), os.path.join(session.root, "pc2")],
                          cache=not opts.no_cache)
    status = 0
    try:
        share.start()
        a = pc_terminal(session, "pc1", share.mounts[0])
        b = pc_terminal(session, "pc2", share.mounts[1])
        if opts.session in NEEDS_SHARE_OBJECT:
            SESSIONS[opts.session](session, share, a, b)
        else:
            SESSIONS[opts.session](session, a, b)
    except Exception as failure:  # any failure, a check's or a broken step's, shows the screens
        kind = "" if isinstance(failure, (SessionFailure, ShareFailure)) else \
            type(failure).__name__ + ": "
        print("FAIL %s: %s%s" % (opts.session, kind, failure))
        print(session.failure_report())
        print("-- sshd: %s" % share.log("sshd.log"))
        status = 1
    # The terminals first, so that no program keeps a mount busy; then the share; then files.
    for view in session.extra_panes:
        view.pane.kill_server()
    try:
        share.close()
    except ShareFailure as failure:
        print("FAIL %s: %s" % (opts.session, failure))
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
