#!/usr/bin/env python3
"""Runs the real markbook binary in a detached tmux pane of 80 x 25 and checks what the terminal
shows and how the program starts, answers keys and ends.

  terminal_e2e.py tmux    --markbook BIN --slb FILE --tmux TMUX [--slbtool BIN]
  terminal_e2e.py refusal --markbook BIN --version X.Y.Z
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import TmuxPane  # noqa: E402

TIMEOUT_S = 15.0

failures = []


def check(condition, what):
    if condition:
        print("ok   " + what)
    else:
        print("FAIL " + what)
        failures.append(what)
    return condition


# ---------------------------------------------------------------------------------------------
# The pane as a grid of cells, from `capture-pane -p -e -N` (SGR state carries across lines).

class Cell:
    __slots__ = ("char", "fg", "bg", "bold")

    def __init__(self, char, fg, bg, bold):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text):
    rows = []
    fg, bg, bold = None, None, False
    for line in text.split("\n"):
        row = []
        pos = 0
        while pos < len(line):
            match = SGR.match(line, pos)
            if match:
                params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg, bold = None, None, False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif p == 39:
                        fg = None
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                        if p == 38:
                            fg = params[i + 2]
                        else:
                            bg = params[i + 2]
                        i += 2
                    i += 1
                pos = match.end()
                continue
            row.append(Cell(line[pos], fg, bg, bold))
            pos += 1
        rows.append(row)
    return rows


def row_text(grid, row):
    """The characters of a 1-based row."""
    if row - 1 >= len(grid):
        return ""
    return "".join(cell.char for cell in grid[row - 1])


# ---------------------------------------------------------------------------------------------

class Tmux(TmuxPane):
    def __init__(self, tmux, root):
        super().__init__(tmux, os.path.join(root, "tmux"), "e2e")

    def start(self, width=80, height=25):
        # A placeholder first, so the options hold before the program under test starts.
        self.new_session(width, height, ["sleep 600"])
        self.plain_options()
        self.run("set", "-g", "default-terminal", "tmux-256color")
        self.resize(width, height)

    def capture(self):
        return super().capture(escapes=True)

    def grid(self):
        return parse_capture(self.capture())

    def stop(self):
        self.kill_server()


def wait_for(predicate, what, timeout_s=TIMEOUT_S):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    check(False, "in time: " + what)
    return None


def stable_capture(tmux, differs_from=None):
    """A capture that has stopped changing (and differs from `differs_from` if given)."""
    last = None
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        now = tmux.capture()
        if now == last and now.strip() and now != differs_from:
            return now
        last = now
        time.sleep(0.1)
    return None


def read_file(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


# ---------------------------------------------------------------------------------------------

def make_class_folder(root, slb):
    folder = os.path.join(root, "class")
    os.makedirs(os.path.join(folder, "records"))
    with open(os.path.join(folder, "drive.bas"), "w", newline="") as f:
        f.write('"records/"\r\n')
    values = ["Ann Example"] + [""] * 101
    lines = []
    for start in range(0, 100, 10):
        lines.append(",".join('"%s"' % v for v in values[start:start + 10]))
    lines.append(",".join('"%s"' % v for v in values[100:102]))
    with open(os.path.join(folder, "records", "ann.scr"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    shutil.copy(slb, os.path.join(folder, "markbook.slb"))
    # A stand-in for roster that notes how it was started and the terminal's modes then.
    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir)
    roster = os.path.join(bin_dir, "roster")
    with open(roster, "w") as f:
        # Written aside and renamed, so the test never reads the log half-written.
        f.write('#!/bin/sh\n{ echo "args:$#:$*"; stty -a; } > "$ROSTER_LOG.part" 2>&1\n'
                'mv "$ROSTER_LOG.part" "$ROSTER_LOG"\nexec sleep 600\n')
    os.chmod(roster, 0o755)
    return folder, bin_dir


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def markbook_command(root, folder, bin_dir, markbook, args=("ann",), env_changes=None):
    q = shell_quote
    # The terminal conventions are unset unless a test sets them.
    env = "env -u LC_ALL -u LC_CTYPE -u NO_COLOR -u ESCDELAY -u MARKBOOK_BELL LANG=C.UTF-8 " \
          "PATH=%s:\"$PATH\" ROSTER_LOG=%s" % (q(bin_dir), q(os.path.join(root, "roster.log")))
    for name, value in sorted((env_changes or {}).items()):
        env += " %s=%s" % (name, q(value))
    run = "sh -c 'echo $$ > %s; exec \"$0\" \"$@\"' %s %s" % (
        os.path.join(root, "markbook.pid"), q(markbook), " ".join(q(a) for a in args))
    # The files the test waits for are written aside and renamed, so none is read half-written.
    rc = os.path.join(root, "rc")
    stty_after = os.path.join(root, "stty_after")
    return ("cd %s && %s %s 2>%s; echo $? > %s.part; mv %s.part %s; stty -a > %s.part 2>&1; "
            "mv %s.part %s; exec sleep 600" % (
                q(folder), env, run, q(os.path.join(root, "err")), q(rc), q(rc), q(rc),
                q(stty_after), q(stty_after), q(stty_after)))


def fresh_run(tmux, root, folder, bin_dir, markbook, env_changes=None):
    for name in ("rc", "err", "stty_after", "roster.log", "markbook.pid"):
        path = os.path.join(root, name)
        if os.path.exists(path):
            os.remove(path)
    tmux.respawn(markbook_command(root, folder, bin_dir, markbook, env_changes=env_changes))


def terminal_restored(stty):
    return stty is not None and re.search(r"(?<!-)\bicanon\b", stty) is not None and \
        re.search(r"(?<!-)\becho\b", stty) is not None


def no_control_characters(grid):
    for row in grid:
        for cell in row:
            code = ord(cell.char)
            if code < 0x20 or 0x7F <= code <= 0x9F:
                return False
    return True


def test_frame_and_keys(tmux, root, folder, bin_dir, markbook, slbtool, slb):
    fresh_run(tmux, root, folder, bin_dir, markbook)
    opening = stable_capture(tmux)
    if not check(opening is not None, "the opening screen appears"):
        print(read_file(os.path.join(root, "err")) or "")
        return
    grid = parse_capture(opening)
    check(no_control_characters(grid), "no control character reaches the terminal")
    check(sum(1 for row in grid for c in row if c.char != " ") > 0, "the opening screen is not blank")
    check(not tmux.cursor()[2], "the cursor is hidden while the opening screen waits")

    if slbtool:
        # The same screen shown by the library tool must look exactly the same.
        tmux.run("new-window", "-d", "-t", "e2e:9", "-c", folder,
                 "env LANG=C.UTF-8 %s show %s 12; sleep 600" % (shell_quote(slbtool),
                                                               shell_quote(slb)))
        time.sleep(0.3)
        shown = None
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            shown = tmux.run("capture-pane", "-p", "-e", "-N", "-t", "e2e:9")
            if shown == opening:
                break
            time.sleep(0.1)
        check(shown == opening, "the opening frame is screen 12 of the library, cell for cell")
        tmux.run("kill-window", "-t", "e2e:9", check_rc=False)

    tmux.keys("Enter")
    menu = stable_capture(tmux, differs_from=opening)
    check(menu is not None, "a key leaves the opening screen for the main menu")

    tmux.keys("s")

    def name_shown():
        g = tmux.grid()
        return row_text(g, 3)[14:25] == "Ann Example" and g

    grid = wait_for(name_shown, "the form shows the student's name at row 3, column 15")
    if grid:
        cell = grid[2][14]
        check((cell.fg, cell.bg) == (15, 4),
              "the name is bright white on blue (fg %s, bg %s)" % (cell.fg, cell.bg))
    check(wait_for(lambda: tmux.cursor() == (8, 6, True), "the cursor waits at row 8, column 6"),
          "the cursor is shown at the first score")

    tmux.keys("8")

    def digit_shown():
        g = tmux.grid()
        return row_text(g, 8)[5] == "8" and tmux.cursor()[:2] == (8, 7)

    check(wait_for(digit_shown, "the typed 8 shows in the score and the cursor moves on"),
          "a typed digit shows in its field")

    # Ctrl-C is a key (the terminal's interrupt character is off): refused, the run goes on.
    tmux.keys("C-c")
    check(wait_for(lambda: "Ctrl-C does not quit" in row_text(tmux.grid(), 24),
                   "the Ctrl-C line on row 24"),
          "Ctrl-C is refused with a line naming the way out")
    check(row_text(tmux.grid(), 8)[5] == "8", "the typed digit is kept after Ctrl-C")
    interrupt_from_outside(root)
    rc = wait_for(lambda: read_file(os.path.join(root, "rc")), "the run ends on SIGINT")
    check(rc is not None and rc.strip() == "130", "SIGINT ends with status 130 (got %r)" % rc)
    check(terminal_restored(wait_for(lambda: read_file(os.path.join(root, "stty_after")),
                                     "stty after the run")),
          "the terminal is back in cooked mode after SIGINT")
    check(read_file(os.path.join(root, "err")) == "", "nothing is printed on stderr for SIGINT")


def test_hand_over(tmux, root, folder, bin_dir, markbook):
    fresh_run(tmux, root, folder, bin_dir, markbook)
    opening = stable_capture(tmux)
    tmux.keys("Enter")
    stable_capture(tmux, differs_from=opening)
    tmux.keys("q")
    log = wait_for(lambda: read_file(os.path.join(root, "roster.log")), "roster is started")
    if log is None:
        print(read_file(os.path.join(root, "err")) or "")
        return
    check(log.startswith("args:0:"), "roster is started without arguments (%r)" % log[:20])
    check(terminal_restored(log), "roster finds the terminal in cooked mode")
    check("Closing MARKBOOK" in (tmux.capture() or ""),
          "the farewell screen stays showing while roster starts")
    check(read_file(os.path.join(root, "err")) == "", "nothing is printed on stderr")


def test_resize_and_terminate(tmux, root, folder, bin_dir, markbook):
    fresh_run(tmux, root, folder, bin_dir, markbook)
    opening = stable_capture(tmux)
    if opening is None:
        check(False, "the opening screen appears")
        return
    tmux.resize(70, 20)
    check(wait_for(lambda: "80 x 25" in tmux.capture(), "the too-small notice"),
          "a terminal made smaller than 80 x 25 shows a notice")
    tmux.keys("x", "Enter")  # typed at the notice: must not reach the program
    time.sleep(0.3)
    tmux.resize(80, 25)
    check(wait_for(lambda: tmux.capture() == opening, "the opening screen comes back"),
          "enlarged again, the screen comes back whole, the keys at the notice discarded")

    pid_text = wait_for(lambda: read_file(os.path.join(root, "markbook.pid")), "the pid")
    if pid_text:
        # A bare SIGCONT (no suspension before it) redraws and must not lose the shell's modes.
        os.kill(int(pid_text), signal.SIGCONT)
        time.sleep(0.2)
        check(wait_for(lambda: tmux.capture() == opening, "the screen after SIGCONT"),
              "after a bare SIGCONT the screen is whole")
        os.kill(int(pid_text), signal.SIGTERM)
        rc = wait_for(lambda: read_file(os.path.join(root, "rc")), "the run ends on SIGTERM")
        check(rc is not None and rc.strip() == "143", "SIGTERM ends with status 143 (got %r)" % rc)
        check(terminal_restored(wait_for(lambda: read_file(os.path.join(root, "stty_after")),
                                         "stty after the run")),
              "the terminal is back in cooked mode after SIGTERM")


def test_suspend(tmux, root, folder, bin_dir, markbook):
    """Ctrl-Z under a shell with job control gives the terminal back; fg takes it again."""
    for name in ("rc", "err", "markbook.pid"):
        if os.path.exists(os.path.join(root, name)):
            os.remove(os.path.join(root, name))
    tmux.respawn("env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 PS1='$ ' sh -i")
    command = markbook_command(root, folder, bin_dir, markbook).split("; stty -a")[0]
    tmux.keys("-l", command)
    tmux.keys("Enter")
    opening = stable_capture(tmux)
    if not check(opening is not None and "markbook" not in opening, "the opening screen appears"):
        return
    tty = tmux.run("display", "-p", "-t", "e2e", "#{pane_tty}").strip()
    tmux.keys("C-z")
    check(wait_for(lambda: "Stopped" in tmux.capture(), "the shell reports the stopped job"),
          "Ctrl-Z stops the program and shows the shell")
    stty = subprocess.run(["stty", "-F", tty, "-a"], stdout=subprocess.PIPE, text=True).stdout
    check(terminal_restored(stty), "while suspended the terminal is in cooked mode")
    tmux.keys("-l", "fg")
    tmux.keys("Enter")
    check(wait_for(lambda: tmux.capture() == opening, "the screen after fg"),
          "resumed with fg, the screen comes back whole")
    interrupt_from_outside(root)
    check(wait_for(lambda: "$ " in tmux.capture(), "the shell prompt after SIGINT"),
          "SIGINT ends the resumed program")
    stty = subprocess.run(["stty", "-F", tty, "-a"], stdout=subprocess.PIPE, text=True).stdout
    check(terminal_restored(stty), "after the resumed run the terminal is in cooked mode")


def open_form(tmux, root, folder, bin_dir, markbook, env_changes=None):
    """Starts markbook and goes on to the form; True once the cursor waits at the first score."""
    fresh_run(tmux, root, folder, bin_dir, markbook, env_changes)
    opening = stable_capture(tmux)
    tmux.keys("Enter")
    stable_capture(tmux, differs_from=opening)
    tmux.keys("s")
    return wait_for(lambda: tmux.cursor() == (8, 6, True), "the form waits at the first score")


def settled_cursor(tmux):
    """The cursor once it has stayed put for 0.3 s."""
    last = None
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        now = tmux.cursor()
        if now == last:
            return now
        last = now
        time.sleep(0.3)
    return last


def interrupt_from_outside(root):
    """Sends SIGINT to markbook, as kill -INT would: Ctrl-C typed is only a key."""
    pid_text = wait_for(lambda: read_file(os.path.join(root, "markbook.pid")), "the pid")
    if pid_text:
        os.kill(int(pid_text), signal.SIGINT)


def end_run(tmux, root):
    interrupt_from_outside(root)
    wait_for(lambda: read_file(os.path.join(root, "rc")), "the run ends on SIGINT")


def send_split_down_arrow(tmux, gap_s=0.06):
    """Sends Down (ESC [ B) with `gap_s` between ESC and the rest; returns the gap achieved."""
    tmux.run("send-keys", "-t", "e2e", "-H", "1b")
    sent = time.monotonic()
    time.sleep(gap_s)
    tmux.run("send-keys", "-t", "e2e", "-H", "5b", "42")
    return time.monotonic() - sent


def test_escape_delay(tmux, root, folder, bin_dir, markbook):
    # Where Enter and then a whole Down arrow take the cursor from the first score.
    if not open_form(tmux, root, folder, bin_dir, markbook):
        return
    tmux.keys("Enter")
    second = wait_for(lambda: tmux.cursor() != (8, 6, True) and tmux.cursor(), "Enter moves on")
    tmux.keys("Down")
    below = wait_for(lambda: tmux.cursor() != second and tmux.cursor(), "Down moves a row")
    end_run(tmux, root)
    if not (second and below):
        return
    # From the second field, a Down arrow whose bytes come 60 ms apart: within ESCDELAY=100 it
    # is still the arrow; after the default 25 ms its Esc goes back a field and "[B" is refused.
    for env_changes, want, what in (
            ({"ESCDELAY": "100"}, below, "under ESCDELAY=100 a split Down arrow is Down"),
            ({}, (8, 6, True), "by default a split Down arrow is Esc (back a field) and strays")):
        for _attempt in range(3):
            if not open_form(tmux, root, folder, bin_dir, markbook, env_changes):
                return
            tmux.keys("Enter")
            wait_for(lambda: tmux.cursor() == second, "Enter moves on to the second field")
            gap = send_split_down_arrow(tmux)
            got = settled_cursor(tmux)
            row8 = row_text(tmux.grid(), 8)
            end_run(tmux, root)
            if gap < 0.095:  # a busier machine may stretch the gap past 100 ms: try again
                break
        check(got == want and "[" not in row8 and "B" not in row8,
              "%s (gap %.0f ms, cursor %s, want %s)" % (what, gap * 1000, got, want))


def test_no_color(tmux, root, folder, bin_dir, markbook):
    fresh_run(tmux, root, folder, bin_dir, markbook, {"NO_COLOR": "1"})
    opening = stable_capture(tmux)
    if not check(opening is not None, "the opening screen appears under NO_COLOR"):
        return
    grid = parse_capture(opening)
    coloured = sum(1 for row in grid for c in row if c.fg is not None or c.bg is not None)
    check(coloured == 0, "NO_COLOR=1 draws no colour (%d coloured cells)" % coloured)
    check(sum(1 for row in grid for c in row if c.char != " ") > 0,
          "the opening screen under NO_COLOR is not blank")
    end_run(tmux, root)
    fresh_run(tmux, root, folder, bin_dir, markbook, {"NO_COLOR": ""})
    grid = parse_capture(stable_capture(tmux) or "")
    check(any(c.bg == 4 for row in grid for c in row), "an empty NO_COLOR keeps the colours")
    end_run(tmux, root)


def test_too_small_at_start(tmux, root, folder, bin_dir, markbook):
    """Started in a terminal too small, markbook shows the notice and waits; the keys typed there
    never reach the form; grown, it starts; q or Esc at the notice goes back to roster."""
    tmux.resize(80, 24)
    fresh_run(tmux, root, folder, bin_dir, markbook)
    check(wait_for(lambda: "markbook needs at least 80 x 25" in tmux.capture(), "the notice"),
          "a start at 80 x 24 shows the notice naming 80 x 25")
    check("Q or Esc quits" in tmux.capture(), "the start notice names the keys that quit")
    check(read_file(os.path.join(root, "rc")) is None, "markbook waits at the notice")
    tmux.keys("x", "Enter")  # typed at the notice: must not reach the program
    time.sleep(0.3)
    tmux.resize(80, 25)
    check(wait_for(lambda: "Press any key to begin" in tmux.capture(), "the opening screen"),
          "grown to 80 x 25, markbook starts on its opening screen")
    opening = stable_capture(tmux)
    time.sleep(0.3)
    check(tmux.capture() == opening, "the keys typed at the notice were discarded")
    end_run(tmux, root)
    for key in ("q", "Escape"):
        tmux.resize(70, 20)
        fresh_run(tmux, root, folder, bin_dir, markbook)
        check(wait_for(lambda: "80 x 25" in tmux.capture(), "the notice at 70 x 20"),
              "a start at 70 x 20 shows the notice")
        tmux.keys(key)
        log = wait_for(lambda: read_file(os.path.join(root, "roster.log")), "roster is started")
        check(log is not None and log.startswith("args:0:") and terminal_restored(log),
              "%s at the notice starts roster on a terminal in cooked mode" % key)
        check(read_file(os.path.join(root, "err")) == "", "nothing on stderr after %s" % key)
        # The stand-in sleeps on; the next run's respawn ends it (Ctrl-C would end the pane).
    tmux.resize(80, 25)


def run_tmux_tests(opts):
    if not opts.tmux or not shutil.which(opts.tmux):
        check(False, "tmux is installed (needed for the terminal test)")
        return
    root = tempfile.mkdtemp(prefix="markbook-e2e-")
    tmux = Tmux(opts.tmux, root)
    try:
        folder, bin_dir = make_class_folder(root, opts.slb)
        tmux.start()
        test_frame_and_keys(tmux, root, folder, bin_dir, opts.markbook, opts.slbtool, opts.slb)
        test_hand_over(tmux, root, folder, bin_dir, opts.markbook)
        test_resize_and_terminate(tmux, root, folder, bin_dir, opts.markbook)
        test_suspend(tmux, root, folder, bin_dir, opts.markbook)
        test_escape_delay(tmux, root, folder, bin_dir, opts.markbook)
        test_no_color(tmux, root, folder, bin_dir, opts.markbook)
        test_too_small_at_start(tmux, root, folder, bin_dir, opts.markbook)
    finally:
        tmux.stop()
        shutil.rmtree(root, ignore_errors=True)


# ---------------------------------------------------------------------------------------------

def run_plain(markbook, args, env_changes=None, stdin=subprocess.DEVNULL):
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env.pop("LC_CTYPE", None)
    env["LANG"] = "C.UTF-8"
    env.update(env_changes or {})
    return subprocess.run([markbook] + args, stdin=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, env=env, timeout=TIMEOUT_S)


def run_refusal_tests(opts):
    result = run_plain(opts.markbook, ["ann"])
    check(result.returncode == 1, "stdin not a terminal: status 1 (got %d)" % result.returncode)
    check(result.stderr.count("\n") == 1 and result.stderr.startswith("markbook: "),
          "stdin not a terminal: one line on stderr (%r)" % result.stderr)

    result = run_plain(opts.markbook, ["--help"])
    check(result.returncode == 0 and "Usage: markbook" in result.stdout,
          "--help prints the usage and exits 0")

    result = run_plain(opts.markbook, ["--version"])
    check(result.returncode == 0 and result.stdout == "markbook %s\n" % opts.version,
          "--version prints the version and exits 0 (%r)" % result.stdout)

    result = run_plain(opts.markbook, ["ann", "bob"])
    check(result.returncode == 2 and "Try 'markbook --help'" in result.stderr and not result.stdout,
          "two arguments are refused on stderr with status 2")

    # Not a refusal of its own: the screen takes C.UTF-8 (said once the terminal is known).
    result = run_plain(opts.markbook, ["ann"], {"LANG": "C"})
    check(result.returncode == 1 and result.stderr == "markbook: standard input is not a terminal\n",
          "LANG=C is no refusal of its own: only the missing terminal is named (%r)" % result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=["tmux", "refusal"])
    parser.add_argument("--markbook", required=True)
    parser.add_argument("--slb")
    parser.add_argument("--tmux")
    parser.add_argument("--slbtool")
    parser.add_argument("--version")
    opts = parser.parse_args()
    if not os.access(opts.markbook, os.X_OK):
        check(False, "markbook is built: " + opts.markbook)
    elif opts.group == "tmux":
        if not check(opts.slb and os.path.exists(opts.slb), "the screen library is built"):
            return 1
        run_tmux_tests(opts)
    else:
        run_refusal_tests(opts)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
