"""A tmux pane of 80 x 25 running an interactive shell in a fresh class folder, for whole sessions
of the suite's programs: keys in, screen text, cursor and files out. Every wait polls for what it
expects; none sleeps for a fixed time."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from tmux_pane import TmuxPane  # noqa: E402

TIMEOUT_S = 20.0
POLL_S = 0.02

# Values 91 to 102: the cut-offs of A to F.
CUT_OFFS = ["90", "80", "70", "60", "50", "40", "30", "20", "15", "10", "5", "1"]


class SessionFailure(Exception):
    pass


def record_bytes(values):
    """The 11 CRLF lines of a record file, as markbook saves it; `values` maps field -> bytes."""
    fields = [values.get(n, b"") for n in range(1, 103)]
    lines = []
    for start in range(0, 102, 10):
        lines.append(b",".join(b'"' + v + b'"' for v in fields[start:start + 10]))
    return b"".join(line + b"\r\n" for line in lines)


def record_values(data):
    """The quoted values of a record file written in the saved layout."""
    values = {}
    number = 1
    for line in data.split(b"\r\n")[:11]:
        for item in re.findall(rb'"([^"]*)"', line):
            values[number] = item
            number += 1
    return values


class Session:
    def __init__(self, name, opts):
        self.name = name
        self.opts = opts
        self.root = tempfile.mkdtemp(prefix="mb-session-%s-" % name)
        self.folder = os.path.join(self.root, "class")
        os.makedirs(os.path.join(self.folder, "records"))
        with open(os.path.join(self.folder, "drive.bas"), "wb") as out:
            out.write(b'"records/"\r\n')
        shutil.copyfile(opts.slb, os.path.join(self.folder, "markbook.slb"))
        os.chmod(os.path.join(self.folder, "markbook.slb"), 0o644)
        self.socket = os.path.join(self.root, "tmux")
        self.pane = TmuxPane(opts.tmux, self.socket, "s", error=SessionFailure)
        env = {
            "PATH": os.path.abspath(opts.bin) + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": self.root,
            "PS1": "$ ",
            "HISTFILE": "",  # no history written into the session's folder as the shell ends
            "MARKBOOK_DATADIR": os.path.dirname(os.path.abspath(opts.slb)),
        }
        env_args = ["env", "-i"] + ["%s=%s" % item for item in env.items()]
        self.shell_command = [*env_args, "TERM=tmux-256color", "bash", "--norc", "--noprofile"]
        self.pane.new_session(80, 25, self.shell_command, cwd=self.folder)
        self.pane.plain_options()
        self.extra_panes = []
        self.wait_for(lambda: "$" in self.screen_text(), "the shell prompt")

    def second_terminal(self, name):
        """Another 80 x 25 terminal with the same shell in the same class folder (a second
        teacher's window), on a tmux server of its own; a Session-like view of it."""
        other = Session.__new__(Session)
        other.name, other.opts, other.root, other.folder = name, self.opts, self.root, self.folder
        other.socket = os.path.join(self.root, "tmux-%s" % name)
        other.pane = TmuxPane(self.opts.tmux, other.socket, "s", error=SessionFailure)
        other.pane.new_session(80, 25, self.shell_command, cwd=self.folder)
        other.pane.plain_options()
        other.extra_panes = []
        other.files = {"err.txt": "err-%s.txt" % name, "status.txt": "status-%s.txt" % name}
        self.extra_panes.append(other)
        other.wait_for(lambda: "$" in other.screen_text(), "the second shell's prompt")
        return other

    # -- tmux ---------------------------------------------------------------------------------
    def run(self, *args):
        return self.pane.run(*args)

    def close(self):
        for other in self.extra_panes:
            other.pane.kill_server()
        self.pane.kill_server()
        # A program the server's end hung up may still be writing its last file: try again.
        deadline = time.monotonic() + TIMEOUT_S
        while os.path.exists(self.root) and time.monotonic() < deadline:
            subprocess.run(["chmod", "-R", "u+rwx", self.root], capture_output=True)
            shutil.rmtree(self.root, ignore_errors=True)
            if os.path.exists(self.root):
                time.sleep(POLL_S * 5)
        if os.path.exists(self.root):
            raise SessionFailure("the session's folder %s could not be removed" % self.root)

    def failure_report(self):
        """What a failed session leaves to read: each terminal's screen and the program's
        stderr."""
        parts = []
        for view in [self] + self.extra_panes:
            try:
                screen = "\n".join(row.rstrip() for row in view.rows())
            except SessionFailure as failure:
                screen = "(no screen: %s)" % failure
            parts.append("-- the screen of %s:\n%s" % (view.name, screen))
            err = view.path("err.txt")
            if os.path.exists(err):
                with open(err, "rb") as data:
                    text = data.read().decode("utf-8", "replace")
                parts.append("-- stderr of the program in %s:\n%s" % (view.name, text or "(empty)"))
            else:
                parts.append("-- stderr of the program in %s: no program was started" % view.name)
        return "\n".join(parts)

    def keys(self, *names):
        """tmux key names: "Enter", "F10", "Down", "C-z", or plain characters."""
        for key in names:
            self.pane.keys(key)

    def type(self, text):
        self.pane.type(text)

    def shell(self, command):
        self.type(command)
        self.keys("Enter")

    def rows(self, height=25, width=80):
        """The first `height` rows of the pane as text, `width` characters each."""
        text = self.pane.capture()
        rows = text.split("\n")[:height]
        rows += [""] * (height - len(rows))
        return [row.ljust(width) for row in rows]

    def screen_text(self):
        return "\n".join(self.rows())

    def at(self, row, col, length):
        """`length` characters from 1-based row and column."""
        return self.rows()[row - 1][col - 1:col - 1 + length]

    def display(self, fmt):
        return self.pane.display(fmt).strip()

    def cursor(self):
        x, y = self.display("#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def resize(self, width, height):
        self.pane.resize(width, height)

    # -- waiting ------------------------------------------------------------------------------
    def wait_for(self, predicate, what, timeout_s=TIMEOUT_S):
        deadline = time.monotonic() + timeout_s
        while True:
            try:
                if predicate():
                    return
            except (IndexError, ValueError, OSError):
                pass
            if time.monotonic() > deadline:
                raise SessionFailure("timed out waiting for %s; the screen:\n%s"
                                     % (what, self.screen_text()))
            time.sleep(POLL_S)

    def wait_text(self, text, what=None):
        self.wait_for(lambda: text in self.screen_text(), what or repr(text))

    def wait_at(self, row, col, text):
        self.wait_for(lambda: self.at(row, col, len(text)) == text,
                      "%r at row %d, column %d" % (text, row, col))

    def wait_cursor(self, row, col):
        self.wait_for(lambda: self.cursor() == (row, col),
                      "the cursor at row %d, column %d" % (row, col))

    def wait_stable(self):
        """The screen once two captures a poll apart agree (a frame may still be arriving)."""
        previous = None
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            current = self.screen_text()
            if current == previous:
                return self.rows()
            previous = current
            time.sleep(POLL_S * 5)
        raise SessionFailure("the screen never settled")

    # -- programs -----------------------------------------------------------------------------
    def start(self, command, then_status=True):
        """Runs `command` in the class folder with stderr to err.txt and its status to status.txt.
        Without `then_status` the status is recorded only by record_status(), as a job that is
        stopped and resumed with fg must be."""
        for name in ("err.txt", "status.txt"):
            path = self.path(name)
            if os.path.exists(path):
                os.remove(path)
        err, status = self.file_name("err.txt"), self.file_name("status.txt")
        self.shell("clear; %s 2>../%s%s" % (command, err,
                                             "; echo $? >../%s" % status if then_status else ""))

    def record_status(self):
        """Types at the prompt, once the program has ended, the command recording its status."""
        self.wait_for(lambda: self.display("#{alternate_on}") == "0", "the program to end")
        self.shell("echo $? >../%s" % self.file_name("status.txt"))

    def exit_status(self):
        path = self.path("status.txt")
        self.wait_for(lambda: os.path.getsize(path) > 0, "the program to end")
        with open(path) as status:
            return int(status.read().strip())

    def stderr_lines(self):
        with open(self.path("err.txt"), "rb") as err:
            return err.read().decode("utf-8", "replace").splitlines()

    def program_pid(self):
        """The process the shell runs in the foreground (markbook or roster, which exec each other)."""
        shell_pid = self.display("#{pane_pid}")
        result = subprocess.run(["pgrep", "-P", shell_pid], capture_output=True, text=True)
        pids = result.stdout.split()
        if len(pids) != 1:
            raise SessionFailure("expected one program under the shell, found %r" % pids)
        return int(pids[0])

    def file_name(self, name):
        """err.txt and status.txt of this terminal (a second terminal has its own)."""
        return getattr(self, "files", {}).get(name, name)

    def path(self, name):
        """Files of the session: err.txt and status.txt beside the class folder, others inside."""
        if name in ("err.txt", "status.txt", "stty.txt"):
            return os.path.join(self.root, self.file_name(name))
        return os.path.join(self.folder, name)

    def write_record(self, record_name, values):
        with open(self.path("records/%s.scr" % record_name), "wb") as out:
            out.write(record_bytes(values))

    def read(self, name):
        with open(self.path(name), "rb") as data:
            return data.read()

    def terminal_usable(self):
        """True once the program has given the terminal back: main screen, cursor shown, cooked
        mode with echo, and a command typed at the prompt runs."""
        self.wait_for(lambda: self.display("#{alternate_on}") == "0", "the main screen back")
        if self.display("#{cursor_flag}") != "1":
            raise SessionFailure("the cursor was left hidden")
        stty = self.path("stty.txt")
        if os.path.exists(stty):
            os.remove(stty)
        self.shell("stty -a >../stty.txt; echo usable-$((6*7))")
        self.wait_text("usable-42", "a command run at the prompt")
        self.wait_for(lambda: os.path.getsize(stty) > 0, "stty's report")
        with open(stty) as report:
            words = report.read().split()
        for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
            if flag not in words:
                raise SessionFailure("the terminal was left without %s: %s" % (flag, words))
        return True
